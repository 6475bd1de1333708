/*
 * Simulates a tracker controller with two axes (PA and SA) in radians, a RAM and a flash copy of
 * the parameter block, a byte-addressed memory, a settable clock and an event log. Time comes only
 * from the injected millisecond clock. The commands that touch the axes first call advance, which
 * moves them by the time elapsed since the previous call, so motion happens only when the model is
 * asked. In SUN and CLOCK modes the targets follow SolarPosition; otherwise they come from setPos,
 * a motor run or a zero search, and positions are clamped to the RAM block's limits.
 */
#include "TrackerModel.h"

#include "SolarPosition.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr double TwoPi = 2 * std::numbers::pi;
// With 9380 counts per turn, a range end of 2345 counts is 2345 * 2π / 9380 ≈ 1.571 rad.
constexpr double CountsPerRad = 9380.0 / TwoPi;
// Indexed by the numeric mode and sub-mode values.
const char* const ModeNames[] = {"INIT", "SUN", "CLOCK", "REMOTE", "TEST"};
const char* const SubNames[] = {"DAY", "EVENING", "NEARZERO", "WAITZERO", "REWIND", "MORNING"};

// Both the RAM and the flash copy start from this block, and romRw op 2 puts the flash back to it.
TIROM defaultBlock() {
    Gears g;
    FillGears(g);
    TIROM b;
    FillIROMDefaults(b, g);
    return b;
}
} // namespace

// The model's time counts from the first reading of the clock, not from its construction: a
// caller may start its clock after making the model, and an unstarted clock reads nonsense.
static std::function<qint64()> fromFirstReading(std::function<qint64()> clock) {
    // The first call fixes the origin and returns 0; clock readings of 5000 and then 5250 give 0
    // and then 250.
    return [clock = std::move(clock), origin = qint64(0), started = false]() mutable {
        const qint64 t = clock();
        if (!started) {
            started = true;
            origin = t;
        }
        return t - origin;
    };
}

TrackerModel::TrackerModel(std::function<qint64()> monotonicMs, const QDateTime& startTime)
    : m_ms(fromFirstReading(std::move(monotonicMs))), m_rtcBase(startTime), m_ram(defaultBlock()), m_flash(m_ram) {
    // A recognisable word at the start of the memory area: the program number.
    uint32_t adr = 0x20000000, word = 0x23456789;
    // Stored low byte first: 0x20000000 holds 0x89 and 0x20000003 holds 0x23, so
    // getMem(0x20000000, 4) reads the word back.
    for (int i = 0; i < 4; ++i) m_mem[adr + i] = uint8_t(word >> (8 * i));
}

QDateTime TrackerModel::now() const { return m_rtcBase.addMSecs(m_ms() - m_rtcSetAt); }

void TrackerModel::event(const QByteArray& text) {
    // An entry reads like "0007 14:03:21 mode SUN", and the serial keeps counting across log
    // clears. The last slot takes the marker, keeping the entry's first five characters (serial
    // and space). Later events are still printed but not stored.
    const QByteArray entry = QByteArray::number(++m_logNumber).rightJustified(4, '0') + ' ' +
                             now().toString("HH:mm:ss").toLatin1() + ' ' + text;
    // Entries keep their index until the log is cleared: a full log keeps its first entries
    // and says once that it is full.
    if (m_log.size() < MaxLogEntries - 1) m_log.append(entry);
    else if (m_log.size() == MaxLogEntries - 1) m_log.append(entry.left(5) + "log full - later events are not kept");
    if (printLine && m_logLevel >= eSHORT) printLine("event: " + text);
}

double TrackerModel::limit(int axis, int end) const { return m_ram.range[axis][end] / CountsPerRad; }

void TrackerModel::advance() {
    const Esubm sub = submode();
    // A negative m_loggedSubmode means no sub-mode has been recorded yet, so the first call logs
    // nothing.
    if (m_loggedSubmode >= 0 && sub != m_loggedSubmode) event(QByteArray("sub-mode ") + SubNames[sub]);
    m_loggedSubmode = sub;
    const qint64 t = m_ms();
    // dt is the time since the previous advance, whoever called it: calls at 1000 ms and 1250 ms
    // let an axis move at most Speed * 0.25.
    const double dt = (t - m_last) / 1000.0;
    m_last = t;
    SunPlace sunAt{0, -1};
    if (m_mode == SUN || m_mode == CLOCK) sunAt = SolarPosition(now(), m_ram.site[0], m_ram.site[1]);
    for (int a = 0; a < 2; ++a) {
        Axis& ax = m_axis[a];
        const char* name = a == 0 ? "PA" : "SA";
        // A search holds the axis still for SearchMs. When it ends, the axis sits at 0, and the
        // zero-found and position-valid flags replace the search bits.
        if (ax.searchUntil >= 0) {
            if (t >= ax.searchUntil) {
                ax.searchUntil = -1;
                ax.pos = ax.target = 0;
                ax.flags = PAzerofound | PAposvalid;
                event(QByteArray("zero found ") + name);
            }
            ax.moving = ax.searchUntil >= 0;
            continue;
        }
        if (ax.running) {
            ax.pos += ax.rate * dt;
        } else {
            if (m_mode == SUN || m_mode == CLOCK) {
                const bool up = sunAt.elevation > m_ram.lowelev;
                const double astro = a == 0 ? sunAt.azimuth : sunAt.elevation;
                // While the sun is above lowelev, the target is its direction minus the axis
                // offset, which gives axis coordinates. Below lowelev the target is 0.
                ax.target = up ? astro - m_ram.aofs[a] / CountsPerRad : 0.0;
            }
            if (m_mode != INIT) {
                // The axis moves at most Speed * dt and lands exactly on a closer target, so it
                // never overshoots; in INIT the axes hold still.
                const double step = Speed * dt;
                const double diff = ax.target - ax.pos;
                ax.pos += std::fabs(diff) <= step ? diff : std::copysign(step, diff);
            }
        }
        const double lo = limit(a, 0), hi = limit(a, 1);
        // A motor run stops at a limit and is logged; a move toward a target is only clamped.
        if (ax.pos < lo || ax.pos > hi) {
            ax.pos = std::clamp(ax.pos, lo, hi);
            if (ax.running) {
                ax.running = false;
                event(QByteArray("limit reached ") + name);
            }
        }
        // Within 1e-6 rad of the target, an axis counts as arrived.
        ax.moving = ax.running || std::fabs(ax.target - ax.pos) > 1e-6;
    }
}

// Gives 1 when the RAM block differs from the flash block in any byte.
uint32_t TrackerModel::romStatus() const { return std::memcmp(&m_ram, &m_flash, sizeof m_ram) == 0 ? 0 : 1; }

// Op 0 reloads RAM from flash, op 1 stores RAM to flash, and op 2 resets flash (not RAM) to
// defaults. Any other op returns 1 and changes nothing.
uint32_t TrackerModel::romRw(uint32_t op) {
    switch (op) {
    case 0: m_ram = m_flash; return 0;
    case 1: m_flash = m_ram; return 0;
    case 2: m_flash = defaultBlock(); return 0;
    default: return 1;
    }
}

void TrackerModel::setDateTime(const TRTC& t) {
    // Only the last two digits of the year count, as 20yy: yy 125 gives 2025.
    const QDate d(2000 + int(t.yy % 100), int(t.mm), int(t.dd));
    const QTime tm(int(t.ho), int(t.mi), int(t.se));
    if (!d.isValid() || !tm.isValid()) { // a nonsense date leaves the clock running as it was
        event("clock not set: no such date " + QByteArray::number(t.dd) + '.' + QByteArray::number(t.mm) + '.' +
              QByteArray::number(t.yy % 100));
        return;
    }
    m_rtcBase = QDateTime(d, tm);
    m_rtcSetAt = m_ms();
    m_dwSet = t.dw; // the day of week runs on from what was sent, right or not
    event("clock set " + m_rtcBase.toString("yy.MM.dd HH:mm:ss").toLatin1());
}

TRTC TrackerModel::dateTime() const {
    const QDateTime t = now();
    // Qt numbers Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Monday gives 2.
    uint32_t dw = uint32_t(t.date().dayOfWeek() % 7 + 1); // 1 Sunday .. 7 Saturday
    // A sent day of 1 to 7 advances by the days since the set date: Tuesday (3) plus five days
    // gives (2 + 5 + 7) % 7 + 1 = 1, Sunday. The + 7 keeps the result positive when the date goes
    // back. A negative m_dwSet keeps Qt's own day.
    if (m_dwSet >= 1 && m_dwSet <= 7)
        dw = uint32_t((m_dwSet - 1 + m_rtcBase.date().daysTo(t.date()) % 7 + 7) % 7 + 1);
    else if (m_dwSet >= 0)
        dw = uint32_t(m_dwSet); // no day of week: it stays as it was sent
    return {uint32_t(t.date().year() % 100), uint32_t(t.date().month()), uint32_t(t.date().day()),
            uint32_t(t.time().hour()), uint32_t(t.time().minute()), uint32_t(t.time().second()), dw};
}

uint32_t TrackerModel::setMode(uint32_t mode) {
    // Gives 2 for a mode above 4 and 1 for INIT while already in INIT. Otherwise the axes are
    // first brought up to now under the old mode, and any motor run stops.
    if (mode > 4) return 2;
    if (mode == INIT && m_mode == INIT) return 1;
    advance();
    m_mode = mode;
    for (Axis& ax : m_axis) ax.running = false;
    event(QByteArray("mode ") + ModeNames[mode]);
    return 0;
}

Esubm TrackerModel::submode() const {
    const int h = now().time().hour();
    if (h >= 6 && h < 8) return MORNING;
    if (h >= 8 && h < 18) return DAY;
    if (h >= 18 && h < 20) return EVENING;
    if (h >= 20 && h < 22) return NEARZERO;
    if (h >= 22) return WAITZERO;
    return REWIND;
}

uint32_t TrackerModel::setPos(uint32_t cosys, float p1, float p2) {
    // Only REMOTE and mode 4 (TEST) take positions; every other mode gets 3.
    if (m_mode != REMOTE && m_mode != 4) return 3;
    advance();
    double t[2] = {p1, p2};
    // ASTRO positions include the axis offset, which is taken off here; any other coordinate
    // system is used as axis coordinates.
    if (cosys == ASTRO)
        for (int a = 0; a < 2; ++a) t[a] -= m_ram.aofs[a] / CountsPerRad;
    uint32_t err = 0;
    for (int a = 0; a < 2; ++a) {
        const double lo = limit(a, 0), hi = limit(a, 1);
        // An out-of-range target is clamped and still applied, and the call returns 1; a PA target
        // past the upper limit drives PA to that limit.
        if (t[a] < lo || t[a] > hi) {
            err = 1;
            t[a] = std::clamp(t[a], lo, hi);
            event(QByteArray("target beyond range ") + (a == 0 ? "PA" : "SA"));
        }
        m_axis[a].target = t[a];
        // A new target ends any motor run.
        m_axis[a].running = false;
    }
    return err;
}

TrackerModel::PosReport TrackerModel::position() {
    advance();
    PosReport r{};
    for (int a = 0; a < 2; ++a) {
        const double aofs = m_ram.aofs[a] / CountsPerRad;
        // Slots 0-1 are astronomical (axis plus offset) and slots 2-3 are axis coordinates. Raw is
        // the position in counts, and its second pair is three times the first.
        r.trg[a] = float(m_axis[a].target + aofs);
        r.trg[2 + a] = float(m_axis[a].target);
        r.pos[a] = float(m_axis[a].pos + aofs);
        r.pos[2 + a] = float(m_axis[a].pos);
        r.raw[a] = int32_t(std::lround(m_axis[a].pos * CountsPerRad));
        r.raw[2 + a] = 3 * r.raw[a];
    }
    r.flg = axisStatus();
    return r;
}

std::array<float, 4> TrackerModel::sun() {
    advance();
    const SunPlace s = SolarPosition(now(), m_ram.site[0], m_ram.site[1]);
    // Brightness: full above the low elevation, fading to nothing at the horizon.
    const double light = std::clamp(s.elevation / std::max(1e-3, double(m_ram.lowelev)), 0.0, 1.0);
    // Elevation is divided by lowelev, floored at 1e-3 rad, and clamped to 0..1: lowelev 0.1 with
    // elevation 0.05 gives light 0.5, and anything at or below the horizon gives 0.
    const double total = 4.0 * light;
    // The pointing error as the sensor sees it; the Sun window recovers it as d * sun2rad - sofs.
    const double k = m_ram.sun2rad != 0 ? double(m_ram.sun2rad) : 0.0434;
    // The sensor sits on the tracker: it sees the sun against the astronomical pointing.
    double dPA = (s.azimuth - (m_axis[0].pos + m_ram.aofs[0] / CountsPerRad) + m_ram.sofs[0]) / k;
    // k falls back to 0.0434 when sun2rad is 0, so these divisions stay finite.
    double dSA = (s.elevation - (m_axis[1].pos + m_ram.aofs[1] / CountsPerRad) + m_ram.sofs[1]) / k;
    dPA = std::clamp(dPA, -1.0, 1.0);
    dSA = std::clamp(dSA, -1.0, 1.0);
    // The pointing error shifts light between opposite quadrants: total 4, dPA 0.5 and dSA 0 give
    // 1.5, 1.5, 0.5 and 0.5, which still sum to 4.
    const double a = dPA * total, b = dSA * total;
    return {float(std::max(0.0, (total + a + b) / 4)), float(std::max(0.0, (total + a - b) / 4)),
            float(std::max(0.0, (total - a - b) / 4)), float(std::max(0.0, (total - a + b) / 4))};
}

// Addresses never written read 0.
uint8_t TrackerModel::peek(uint32_t adr) const { return m_mem.value(adr, 0); }

uint32_t TrackerModel::getMem(uint32_t adr, uint32_t n) const {
    // Sizes other than 1, 2 or 4 read 0, and bytes combine low byte first.
    if (n != 1 && n != 2 && n != 4) return 0;
    uint32_t v = 0;
    for (uint32_t i = 0; i < n; ++i) v |= uint32_t(peek(adr + i)) << (8 * i);
    return v;
}

void TrackerModel::setMem(uint32_t& adr, int32_t& n, int32_t& value) {
    // A positive n writes the low size bytes of value and then reads them back, while a negative n
    // only reads. A bad size, including 0, returns n and value as 0. For example, n = 2 with value
    // 0x1234ABCD writes CD AB and returns 0xABCD.
    const int32_t size = n < 0 ? -n : n;
    if (size != 1 && size != 2 && size != 4) {
        n = 0;
        value = 0;
        return;
    }
    if (n > 0)
        for (int i = 0; i < size; ++i) m_mem[adr + uint32_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
    value = int32_t(getMem(adr, uint32_t(size)));
}

int32_t TrackerModel::findZero(int32_t search) {
    advance();
    int32_t result = -1;
    for (int a = 0; a < 2; ++a) {
        // Byte 0 of search carries PA's direction bits and byte 1 carries SA's. The call returns
        // -1 when neither axis has any, and 0 once a search starts.
        const uint32_t bits = (uint32_t(search) >> (8 * a)) & (PAccwsearch | PAcwsearch);
        if (!bits) continue;
        Axis& ax = m_axis[a];
        ax.running = false;
        ax.searchUntil = m_ms() + SearchMs;
        ax.flags = bits;
        result = 0;
    }
    return result;
}

// PA flags are in the low byte and SA flags in the next, the same layout findZero reads its
// request from.
uint32_t TrackerModel::axisStatus() const { return m_axis[0].flags | (m_axis[1].flags << 8); }

QByteArray TrackerModel::logEntry(int32_t n) {
    // -1 clears the stored entries but not the serial counter; an index outside the stored entries
    // gives an empty text.
    if (n == -1) {
        m_log.clear();
        return "log cleared";
    }
    return n >= 0 && n < m_log.size() ? m_log[n] : QByteArray();
}

void TrackerModel::runMotors(int32_t flag, int32_t pa, int32_t sa) {
    advance();
    const int32_t rates[2] = {pa, sa};
    for (int a = 0; a < 2; ++a) {
        // An axis runs only with a non-zero flag and a non-zero rate, given in counts per second.
        // A stopped axis takes its current position as its target, so it stays put rather than
        // driving back.
        m_axis[a].running = flag != 0 && rates[a] != 0;
        m_axis[a].rate = rates[a] / CountsPerRad;
        if (!m_axis[a].running) m_axis[a].target = m_axis[a].pos;
    }
}

std::array<float, 8> TrackerModel::adc(uint32_t sigmode) {
    const std::array<float, 4> q = sun();
    // secs makes the first two signals waver slowly, over roughly 7 s and 60 s.
    const double secs = m_ms() / 1000.0;
    // Physical values and the divider each signal sees before the 3.3 V converter.
    const double phys[8] = {24.0 + 0.2 * std::sin(secs / 7), 31.5 + 0.5 * std::sin(secs / 60),
                            m_axis[0].moving ? 1.2 : 0.05, m_axis[1].moving ? 1.1 : 0.05,
                            q[0], q[1], q[2], q[3]};
    const double perVolt[8] = {11.0, 100.0, 2.0, 2.0, 1.0 / 3.3, 1.0 / 3.3, 1.0 / 3.3, 1.0 / 3.3};
    const double offset[8] = {0, -50.0, 0, 0, 0, 0, 0, 0}; // temperature: 0.5 V at 0 degrees
    std::array<float, 8> out{};
    for (int i = 0; i < 8; ++i) {
        // Volts is (value - offset) / divider, clamped to 0..3.3 V, and raw scales it to 0..4095.
        // For example, 24 / 11 = 2.182 V, which gives raw round(2.182 / 3.3 * 4095) = 2707.
        const double volts = std::clamp((phys[i] - offset[i]) / perVolt[i], 0.0, 3.3);
        const double raw = std::round(volts / 3.3 * 4095);
        out[i] = float(sigmode == eRAW ? raw : sigmode == eVOLT ? volts : phys[i]);
    }
    return out;
}

uint32_t TrackerModel::setLogLevel(uint32_t level) {
    const uint32_t was = m_logLevel;
    // A level above eEXTENSIVE leaves the level unchanged; the old level is returned either way.
    if (level <= eEXTENSIVE) m_logLevel = level;
    return was;
}

QByteArray TrackerModel::statusLine() {
    advance();
    // Angles print in degrees with two decimals and flags as at least four hex digits; the min
    // keeps the index inside ModeNames.
    return QByteArray("status ") + now().toString("HH:mm:ss").toLatin1() +
           QByteArray(" mode:") + ModeNames[std::min<uint32_t>(m_mode, 4)] + " sub:" + SubNames[submode()] +
           QByteArray(" PA:") + QByteArray::number(m_axis[0].pos * 180 / std::numbers::pi, 'f', 2) +
           QByteArray(" SA:") + QByteArray::number(m_axis[1].pos * 180 / std::numbers::pi, 'f', 2) +
           QByteArray(" flags:") + QByteArray::number(axisStatus(), 16).rightJustified(4, '0');
}
