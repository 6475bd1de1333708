/*
 * Turns each remote procedure of a tracker into a CommandResult. The call goes through TRemote,
 * and resultOf records the status, a possible retry and the reply's fault text. Results are built
 * as JSON either in Raw form, under the procedure's own names, or in Named form with degrees,
 * names, hexadecimal flags and units. ResultObject flattens a result into the printed object. A
 * ResultMemo lets a reply identical to the last one reuse the objects already built, which GetPos,
 * GetSun and GetAdc use for a monitor that asks often.
 */
#include "commands/RemoteCommands.h"

#include "commands/ResultJson.h"
#include "common/Clock.h"
#include "common/Util.h"
#include "common/WholeFile.h"
#include "link/Link.h"
#include "params/IROM.h"
#include "readouts/ModeTexts.h"
#include "readouts/RemoteLevelText.h"
#include "readouts/SignalTexts.h"
#include "rpc/CallLost.h"
#include "rpc/RPC.h"

#include <QFile>
#include <QJsonArray>
#include <array>

using namespace ResultJson;
using namespace Qt::StringLiterals; // keys without a conversion from UTF-8 each time

namespace Cmd {

namespace {
// A value beside its name, as modes, submodes, weekdays and log levels are shown.
QJsonObject numbered(uint32_t number, const QString& name) {
    return {{u"number"_s, qint64(number)}, {u"name"_s, name}};
}

QJsonObject axes(const QJsonValue& pa, const QJsonValue& sa) {
    return {{u"pa"_s, pa}, {u"sa"_s, sa}};
}

// The word as hexadecimal text with the names AxisFlagNames gives for its set bits.
QJsonObject flagWord(uint32_t word) {
    return {{u"value"_s, hexWord(word)}, {u"set"_s, QJsonArray::fromStringList(AxisFlagNames(word))}};
}

// The weekday goes beside the date text, since IsoDateTime does not use dw.
QJsonObject clock(const TRTC& t) {
    return {{u"datetime"_s, IsoDateTime(t)}, {u"weekday"_s, numbered(t.dw, WeekdayName(t.dw))}};
}

// Levels outside RemoteLevelNames give "unknown".
QString levelName(uint32_t level) {
    return RemoteLevelNames().value(int(level), QStringLiteral("unknown"));
}

TRTC rtcOf(const QDateTime& t) {
    // Qt's Sunday 7 gives 7 % 7 + 1 = 1, its Monday 1 gives 2; a year ending in 31 gives yy 31.
    const QDate d = t.date();
    const QTime tm = t.time();
    // The year's last two digits; the day of week 1 Sunday .. 7 Saturday (Qt: Monday 1 .. Sunday 7).
    return TRTC{uint32_t(d.year() % 100),
                uint32_t(d.month()),
                uint32_t(d.day()),
                uint32_t(tm.hour()),
                uint32_t(tm.minute()),
                uint32_t(tm.second()),
                uint32_t(d.dayOfWeek() % 7 + 1)};
}

// The tracker's clock minus the PC's, in seconds; none when the tracker's date does not exist.
std::optional<qint64> offsetFrom(const TRTC& t, const QDateTime& pc) {
    // yy is taken modulo 100 as 20yy; a date that does not exist, such as month 13 or 30 February,
    // leaves `at` invalid.
    const QDateTime at(QDate(2000 + int(t.yy % 100), int(t.mm), int(t.dd)),
                       QTime(int(t.ho), int(t.mi), int(t.se)));
    if (!at.isValid()) return std::nullopt;
    // Positive when the tracker is ahead of the PC.
    return pc.secsTo(at);
}
QJsonValue offsetJson(const std::optional<qint64>& offset) {
    // No offset becomes a JSON null.
    return offset ? QJsonValue(*offset) : QJsonValue();
}

// A result word that is not 0 where 0 means done.
QString refusedUnless0(const char* procedure, const char* field, qint64 value, const QString& meaning = {}) {
    // Zero gives an empty refusal; otherwise, for example, ("SetPos", "err", 1) gives "SetPos
    // answered err 1", with the meaning in parentheses when one is given.
    if (value == 0) return {};
    return QStringLiteral("%1 answered %2 %3")
               .arg(QLatin1String(procedure), QLatin1String(field))
               .arg(value) +
           (meaning.isEmpty() ? QString() : QStringLiteral(" (") + meaning + u')');
}
} // namespace

QJsonObject ResultObject(const CommandResult& r) {
    // Works on a copy, so the moving overload can take its results.
    return ResultObject(CommandResult(r));
}

QJsonObject ResultObject(CommandResult&& r, ResultMemo& memo) {
    // The same results (shared with the memo, so compared at once) give the same object.
    if (!r.plainOk() || r.results != memo.results) return ResultObject(std::move(r));
    // The first plain result matching the memo builds `finished` once; later ones return it
    // unchanged until remembered clears it on a new reply.
    if (memo.finished.isEmpty()) memo.finished = ResultObject(std::move(r));
    return memo.finished;
}

QJsonObject ResultObject(CommandResult&& r) {
    // A failure outside the exchange hides every other field: only status "error" and the message
    // remain.
    if (!r.error.isEmpty()) return {{u"status"_s, "error"}, {u"error"_s, r.error}};
    QJsonObject all = std::move(r.results); // not shared: the keys below go in without a copy
    if (!r.refusal.isEmpty()) all.insert("refused", r.refusal);
    if (r.retried) all.insert("retried", true);
    if (!r.note.isEmpty()) all.insert("note", r.note);
    if (!r.reason.isEmpty()) all.insert("reason", r.reason);
    // Inserted last, so "status" replaces any key of that name the results hold.
    all.insert(u"status"_s, TUtil::StatusStr(r.status));
    return all;
}

QString ModeName(uint32_t mode) {
    // Modes without an entry in ModeItems give "unknown".
    return ModeItems.value(int(mode), QStringLiteral("unknown"));
}
QString SubModeName(uint32_t subm) {
    return SubItems.value(int(subm), QStringLiteral("unknown"));
}

QString WeekdayName(uint32_t dw) {
    static const QStringList days{u"Sunday"_s, "Monday", "Tuesday", "Wednesday",
                                  "Thursday",  "Friday", "Saturday"};
    // dw runs 1 for Sunday to 7 for Saturday, as rtcOf writes it; 0 or above 7 gives "unknown".
    return dw >= 1 && dw <= 7 ? days[int(dw) - 1] : QStringLiteral("unknown");
}

// An index without a label gives an empty key.
QString SignalKey(int index) {
    // The window's label in lower case, words joined by "_": "Current PA" is current_pa.
    return SignalLabels.value(index).toLower().replace(u' ', u'_').replace(u'-', u'_');
}

// get-adc's "units" in a scaling: {"signals": "V"} when one unit serves all, else per signal.
static QJsonObject SignalUnits(ESig mode) {
    // Signals with an empty unit are left out, so a conversion without units gives an empty
    // object.
    QJsonObject units;
    for (int i = 0; i < 8; ++i)
        if (const QString unit = SignalUnit(mode, i); !unit.isEmpty())
            units.insert(QStringLiteral("signals.") + SignalKey(i), unit);
    // When all eight have a unit and signal 0's equals signal 7's, one "signals" key replaces the
    // eight per-signal keys.
    if (units.size() == 8 && SignalUnit(mode, 0) == SignalUnit(mode, 7)) // one unit for all
        units = {{u"signals"_s, SignalUnit(mode, 0)}};
    return units;
}

QString LostText(const TCIF& link) {
    // An empty reason leaves just "connection lost".
    const QString& reason = link.LostReason();
    return QStringLiteral("connection lost") + (reason.isEmpty() ? QString() : " (" + reason + u')');
}

QString ExchangeFault(EStatus st) {
    // Statuses without their own text here fall back to StatusStr.
    switch (st) {
    case rtimeout:
        return QStringLiteral("no answer (rtimeout)");
    case chkserr:
        return QStringLiteral("bad checksum (chkserr)");
    case bcerror:
        return QStringLiteral("reply too short (bcerror)");
    case cmderror:
        return QStringLiteral("call not carried out (cmderror)");
    case verserror:
        return QStringLiteral("version not served (verserror)");
    default:
        return TUtil::StatusStr(st);
    }
}

QString IsoDateTime(const TRTC& t) {
    // Years below 100 count as two digits: yy 7 prints 2007; larger values print as they are.
    const uint32_t year = t.yy < 100 ? 2000 + t.yy : t.yy;
    return QString::asprintf("%04u-%02u-%02uT%02u:%02u:%02u", year, t.mm, t.dd, t.ho, t.mi, t.se);
}

namespace {
// A result for the exchange of `proc` that `r` has just made.
CommandResult resultOf(const TRemote& r, ERPCt proc, EStatus st) {
    CommandResult c;
    c.procedure = proc;
    c.status = st;
    // Marked only for a good exchange that TRemote resent and whose sent call changes the tracker;
    // the note then gives RetriedValueNote's text.
    c.retried = st == ok && r.Retried() && ChangesTracker(r.Sent());
    if (c.retried) c.note = RetriedValueNote(r.Sent());
    // The reply's fault text is read only for cmderror and verserror.
    if (st == cmderror || st == verserror) c.reason = r.ReplyFault();
    return c;
}
// The named results that `make` makes, or the memo's when this reply is the one they were made
// of (shape: what of the call, besides the reply, shapes them).
template <typename Make>
QJsonObject remembered(const TRemote& r, const CommandResult& c, ResultMemo* memo, char shape, Make make) {
    // Without a memo, or after a failed exchange, the results are made fresh and the memo stays as
    // it was.
    if (!memo || c.status != ok) return make();
    const std::span<const uint8_t> bytes = r.Results();
    // The memo's reply is the shape byte followed by the result bytes; it matches only when the
    // length and every byte agree. GetAdc passes the conversion as shape, so equal bytes read
    // under another conversion are no match.
    const bool same = memo->reply.size() == qsizetype(bytes.size()) + 1 && memo->reply.at(0) == shape &&
                      std::equal(bytes.begin(), bytes.end(), memo->reply.constBegin() + 1,
                                 [](uint8_t a, char b) { return a == uint8_t(b); });
    if (!same) {
        // On a new reply the key, the results and the cleared `finished` object are all replaced,
        // so ResultObject with this memo builds its object again.
        memo->reply = QByteArray(1, shape) +
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        memo->results = make();
        memo->finished = QJsonObject();
    }
    return memo->results;
}

QJsonObject clockResults(ResultForm form, const TRTC& t) {
    // Raw keeps the clock as dati gives it; Named gives ISO text and the weekday.
    return form == ResultForm::Raw ? QJsonObject{{u"dati"_s, dati(t)}} : clock(t);
}
} // namespace

CommandResult WhoAmI(TRemote& r, ResultForm form) {
    uint32_t v = 0;
    QString s;
    // Results are filled whatever the status; callers go by failed().
    CommandResult c = resultOf(r, fWhoAmI, r.WhoAmI(v, s));
    // Named: v 257 shows as "0x101", v 255 as "0xFF".
    if (form == ResultForm::Raw)
        c.results = {{u"v"_s, qint64(v)}, {u"s"_s, s}};
    else // the version as the main window shows it: hexadecimal without leading zeros
        c.results = {{u"version"_s, QStringLiteral("0x") + QString::number(v, 16).toUpper()},
                     {u"identity"_s, s}};
    return c;
}

CommandResult GetRom(TRemote& r, ResultForm form, const QString& outFile) {
    TIROM b{};
    uint32_t romstatus = 0;
    CommandResult c = resultOf(r, fGetROMP, r.GetROMP(b, romstatus));
    c.results = {{u"irom"_s, hex(&b, IROMSize)}, {u"romstatus"_s, qint64(romstatus)}};
    // A write fault goes into `error`, which ResultObject prints in place of everything else; only
    // Named form adds "file", and only after a good write.
    if (!outFile.isEmpty()) {
        if (const QString why =
                WholeFile::Replace(outFile, QByteArray(reinterpret_cast<const char*>(&b), IROMSize));
            !why.isEmpty())
            c.error = QStringLiteral("cannot write ") + outFile + QStringLiteral(": ") + why;
        else if (form == ResultForm::Named)
            c.results.insert("file", outFile);
    }
    return c;
}

CommandResult PutRom(TRemote& r, const TIROM& block) {
    return resultOf(r, fSetROMP, r.SetROMP(block));
}

CommandResult Flash(TRemote& r, ResultForm form, uint32_t op) {
    uint32_t error = 0;
    CommandResult c = resultOf(r, fROMPrw, r.ROMPrw(op, error));
    c.results = {{u"error"_s, qint64(error)}};
    // op 0 is read, 1 write, 2 erase; any other op gives an empty operation name.
    if (form == ResultForm::Named)
        c.results.insert("operation", QStringList{u"read"_s, "write", "erase"}.value(int(op)));
    // A nonzero error word is the tracker's refusal.
    c.refusal = refusedUnless0("ROMPrw", "error", error);
    return c;
}

CommandResult GetTime(TRemote& r, ResultForm form, const IClock& pc) {
    TRTC t{};
    CommandResult c = resultOf(r, fGetDateTime, r.GetDateTime(t));
    c.results = clockResults(form, t);
    if (form == ResultForm::Named) {
        // offset is null when the tracker's date does not exist; the units give it in seconds.
        c.results.insert("offset", offsetJson(offsetFrom(t, pc.now())));
        c.results.insert(UnitsKey, QJsonObject{{u"offset"_s, "s"}});
    }
    return c;
}

CommandResult SetTime(TRemote& r, ResultForm form, const TRTC& t) {
    CommandResult c = resultOf(r, fSetDateTime, r.SetDateTime(t));
    c.results = clockResults(form, t);
    return c;
}

CommandResult SetTimeNow(TRemote& r, ResultForm form, const IClock& pc, std::optional<int> ifOffBy) {
    // Without a threshold the clock is set without reading it first.
    if (!ifOffBy) return SetTime(r, form, rtcOf(pc.now()));
    TRTC was{};
    CommandResult read = resultOf(r, fGetDateTime, r.GetDateTime(was));
    // A failed read returns that result and nothing is set.
    if (read.failed()) return read;
    // A date that does not exist is off by any amount.
    const std::optional<qint64> offset = offsetFrom(was, pc.now());
    // With ifOffBy 2, an offset of -3 s sets the clock and one of 2 s does not.
    const bool off = !offset || std::abs(*offset) > *ifOffBy;
    CommandResult c = off ? SetTime(r, form, rtcOf(pc.now())) : read;
    // When close enough, the read's own result is returned with its clock results cleared, so only
    // offset and set remain, plus the units in Named form.
    if (!off) c.results = {};
    // The offset is the one read before any set, not after it.
    c.results.insert("offset", offsetJson(offset));
    c.results.insert("set", off);
    if (form == ResultForm::Named) c.results.insert(UnitsKey, QJsonObject{{u"offset"_s, "s"}});
    return c;
}

CommandResult GetMode(TRemote& r, ResultForm form) {
    Emode m{};
    Esubm s{};
    CommandResult c = resultOf(r, fGetMode, r.GetMode(m, s));
    if (form == ResultForm::Raw)
        c.results = {{u"mode"_s, int(m)}, {u"subm"_s, int(s)}};
    else
        c.results = {{u"mode"_s, numbered(m, ModeName(m))}, {u"submode"_s, numbered(s, SubModeName(s))}};
    return c;
}

CommandResult SetMode(TRemote& r, ResultForm form, uint32_t mode) {
    uint32_t err = 0;
    CommandResult c = resultOf(r, fSetMode, r.SetMode(mode, err));
    c.results = {{u"err"_s, qint64(err)}};
    if (form == ResultForm::Named) c.results.insert("mode", numbered(mode, ModeName(mode)));
    // SetModeResultText supplies the meaning shown in parentheses.
    c.refusal = refusedUnless0("SetMode", "err", err, SetModeResultText(err));
    return c;
}

CommandResult SetPos(TRemote& r, ResultForm form, Ecosys cosys, float paDeg, float saDeg) {
    uint32_t err = 0;
    // Degrees are sent as radians; the results echo the degrees asked for.
    CommandResult c = resultOf(r, fSetPos, r.SetPos(cosys, DegToRad(paDeg), DegToRad(saDeg), err));
    c.results = {{u"err"_s, qint64(err)}};
    if (form == ResultForm::Named) {
        c.results.insert("system", cosys == ASTRO ? QStringLiteral("astro") : QStringLiteral("tracker"));
        c.results.insert("target", axes(number(paDeg), number(saDeg)));
        c.results.insert(UnitsKey, QJsonObject{{u"target"_s, u"deg"_s}});
    }
    c.refusal = refusedUnless0("SetPos", "err", err);
    return c;
}

QJsonObject PositionResults(uint32_t mode, uint32_t subm, const std::array<float, 4>& targetDeg,
                            const std::array<float, 4>& currentDeg, const Int4& raw, uint32_t flags) {
    // Built once: a park's monitor makes this object for every tracker every few seconds.
    static const QJsonObject units{{u"target"_s, u"deg"_s},
                                   {u"current"_s, u"deg"_s},
                                   {u"encoder"_s, u"counts"_s},
                                   {u"hall"_s, u"counts"_s}};
    // Indices 0 and 1 are the astro axes, 2 and 3 the tracker's.
    const auto place = [](const std::array<float, 4>& v) {
        return QJsonObject{{u"astro"_s, axes(number(v[0]), number(v[1]))},
                           {u"tracker"_s, axes(number(v[2]), number(v[3]))}};
    };
    // raw's first two values are encoder counts, its last two hall counts.
    return {{u"mode"_s, numbered(mode, ModeName(mode))},
            {u"submode"_s, numbered(subm, SubModeName(subm))},
            {u"target"_s, place(targetDeg)},
            {u"current"_s, place(currentDeg)},
            {u"encoder"_s, axes(raw[0], raw[1])},
            {u"hall"_s, axes(raw[2], raw[3])},
            {u"flags"_s, flagWord(flags)},
            {UnitsKey, units}};
}

CommandResult GetPos(TRemote& r, ResultForm form, ResultMemo* memo) {
    Emode m{};
    Esubm s{};
    Single4 trg{}, pos{};
    Int4 raw{};
    uint32_t flg = 0;
    CommandResult c = resultOf(r, fGetPos, r.GetPos(m, s, trg, pos, raw, flg));
    // Raw returns radians as read and uses no memo.
    if (form == ResultForm::Raw) {
        c.results = {{u"mode"_s, int(m)},
                     {u"subm"_s, int(s)},
                     {u"trg"_s, floats(trg, 4)},
                     {u"pos"_s, floats(pos, 4)},
                     {u"raw"_s, QJsonArray{raw[0], raw[1], raw[2], raw[3]}},
                     {u"flg"_s, qint64(flg)}};
        return c;
    }
    // The lambda runs only when the memo does not match; with shape 0 the reply bytes alone
    // decide.
    c.results = remembered(r, c, memo, 0, [&] {
        std::array<float, 4> target{}, current{};
        for (size_t i = 0; i < 4; ++i) {
            target[i] = static_cast<float>(RadToDeg(trg[i]));
            current[i] = static_cast<float>(RadToDeg(pos[i]));
        }
        return PositionResults(m, s, target, current, raw, flg);
    });
    return c;
}

QJsonObject SunResults(const std::array<float, 4>& q) {
    // The sum as "Sun-Sensor" forms it: in double precision, held as a float.
    const float sum = static_cast<float>(double(q[0]) + double(q[1]) + double(q[2]) + double(q[3]));
    return {{u"q0"_s, number(q[0])},
            {u"q1"_s, number(q[1])},
            {u"q2"_s, number(q[2])},
            {u"q3"_s, number(q[3])},
            {u"sum"_s, number(sum)}};
}

CommandResult GetSun(TRemote& r, ResultForm form, ResultMemo* memo) {
    std::array<float, 4> q{};
    CommandResult c = resultOf(r, fGetSun, r.GetSun(q));
    c.results = form == ResultForm::Raw ? QJsonObject{{u"q"_s, floats(q.data(), 4)}}
                                        : remembered(r, c, memo, 0, [&] { return SunResults(q); });
    return c;
}

CommandResult GetMem(TRemote& r, ResultForm form, uint32_t adr, uint32_t size) {
    uint32_t bytes = 0;
    CommandResult c = resultOf(r, fGetMem, r.GetMem(adr, size, bytes));
    if (form == ResultForm::Raw) {
        c.results = {{u"bytes"_s, qint64(bytes)}};
        return c;
    }
    // Sizes below 4 mask the upper bytes: size 2 with 0x12345678 gives 0x5678 and a hex width of
    // 4; size 0 gives 0.
    const uint32_t value = size < 4 ? bytes & ((1u << (8 * size)) - 1) : bytes;
    c.results = {{u"address"_s, hexWord(adr)},
                 {u"size"_s, qint64(size)},
                 {u"value"_s, qint64(value)},
                 {u"hex"_s, hexWord(value, int(2 * size))}};
    return c;
}

CommandResult SetMem(TRemote& r, ResultForm form, uint32_t adr0, int32_t code0, int32_t value0) {
    uint32_t adr = adr0;
    int32_t n = code0, bytes = value0;
    // adr, n and bytes go out as the request and come back as the controller's answer.
    CommandResult c = resultOf(r, fSetMem, r.SetMem(adr, n, bytes));
    if (form == ResultForm::Raw)
        c.results = {{u"adr"_s, qint64(adr)}, {u"n"_s, n}, {u"bytes"_s, bytes}};
    else // the controller's own answer: the address, the size code and the value it holds now
        c.results = {{u"address"_s, hexWord(adr)},
                     {u"code"_s, n},
                     {u"value"_s, bytes},
                     {u"hex"_s, hexWord(uint32_t(bytes))}};
    // A changed size code is reported before a changed address; when both match there is no
    // refusal.
    if (n != code0)
        c.refusal = QStringLiteral("SetMem answered size code %1 for %2").arg(n).arg(code0);
    else if (adr != adr0)
        c.refusal = QStringLiteral("SetMem answered address %1 for %2").arg(hexWord(adr), hexWord(adr0));
    return c;
}

CommandResult FindZero(TRemote& r, ResultForm form, int32_t search) {
    int32_t ercode = 0;
    CommandResult c = resultOf(r, fFindZero, r.FindZero(search, ercode));
    c.results = {{u"ercode"_s, ercode}};
    if (form == ResultForm::Named) {
        // The searches as the boxes of "Positions and Modes" name them; other bits have no name.
        QStringList set;
        const std::pair<uint32_t, QString> bits[] = {{PAccwsearch, PAZeroItems[0]},
                                                     {PAcwsearch, PAZeroItems[1]},
                                                     {SAccwsearch, SAZeroItems[0]},
                                                     {SAcwsearch, SAZeroItems[1]}};
        for (const auto& [bit, name] : bits)
            if (uint32_t(search) & bit) set << name;
        c.results.insert("search", QJsonObject{{u"value"_s, hexWord(uint32_t(search))},
                                               {u"set"_s, QJsonArray::fromStringList(set)}});
    }
    c.refusal = refusedUnless0("FindZero", "ercode", ercode);
    return c;
}

CommandResult ChkAxis(TRemote& r, ResultForm form) {
    uint32_t s = 0;
    CommandResult c = resultOf(r, fChkAxis, r.ChkAxis(s));
    // Raw gives the number; Named gives hexadecimal text and the names of the set bits.
    c.results = {
        {u"axisstatus"_s, form == ResultForm::Raw ? QJsonValue(qint64(s)) : QJsonValue(flagWord(s))}};
    return c;
}

CommandResult GetLog(TRemote& r, ResultForm form, int32_t n) {
    QString s;
    CommandResult c = resultOf(r, fGetLog, r.GetLog(n, s));
    // The same text under "s" in Raw form, under "text" in Named form.
    c.results = {{form == ResultForm::Raw ? "s" : "text", s}};
    return c;
}

CommandResult RunMotors(TRemote& r, int32_t flag, int32_t pa, int32_t sa) {
    // No results: the status and the retry marks alone.
    return resultOf(r, fRunMot, r.RunMotors(flag, pa, sa));
}

CommandResult GetAdc(TRemote& r, ResultForm form, ESig mode, ResultMemo* memo) {
    std::array<float, 8> sigs{};
    CommandResult c = resultOf(r, fGetADC, r.GetADC(mode, sigs));
    if (form == ResultForm::Raw) {
        c.results = {{u"sigs"_s, floats(sigs.data(), 8)}};
        return c;
    }
    // The keys and units are built once: a park's monitor asks every tracker every few seconds.
    static const std::array<QString, 8> keys = [] {
        std::array<QString, 8> k;
        for (int i = 0; i < 8; ++i)
            k[size_t(i)] = SignalKey(i);
        return k;
    }();
    static const std::array<QJsonObject, 3> unitsOf = [] {
        std::array<QJsonObject, 3> all;
        for (int m = 0; m < 3; ++m)
            all[size_t(m)] = SignalUnits(ESig(m));
        return all;
    }();
    static const QStringList conversions{u"raw"_s, u"volts"_s, u"physical"_s};
    // char(mode) as the shape keeps the replies of different conversions apart in the memo.
    c.results = remembered(r, c, memo, char(mode), [&] {
        // The keys in place already: each value replaces one, and the object does not grow key by
        // key ("signals" is a word of Qt's own).
        static const QJsonObject unread = [] {
            QJsonObject all;
            for (const QString& key : keys)
                all.insert(key, 0);
            return all;
        }();
        QJsonObject values = unread;
        for (int i = 0; i < 8; ++i)
            values.insert(keys[size_t(i)], number(sigs[size_t(i)]));
        // Modes above ePHYS build their units on every call instead of taking them from unitsOf.
        const bool known = mode <= ePHYS;
        return QJsonObject{{u"conversion"_s, conversions.value(int(mode))},
                           {u"signals"_s, values},
                           {UnitsKey, known ? unitsOf[size_t(mode)] : SignalUnits(mode)}};
    });
    return c;
}

CommandResult SetLogLevel(TRemote& r, ResultForm form, TRemoteLevel level) {
    TRemoteLevel was{};
    // `was` is the level in force before this call.
    CommandResult c = resultOf(r, fSetLogMode, r.SetLogMode(level, was));
    if (form == ResultForm::Raw)
        c.results = {{u"logwas"_s, int(was)}};
    else
        c.results = {{u"level"_s, numbered(level, levelName(level))},
                     {u"previous"_s, numbered(was, levelName(was))}};
    return c;
}

} // namespace Cmd
