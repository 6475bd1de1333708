/*
 * TUtil gathers the helpers that the windows share. It writes to the terminal with a time stamp,
 * cut to a given length and filtered by the local log level, and can fold a run of identical log
 * texts into one count. It names exchange statuses and dumps bytes and packets in hexadecimal. It
 * reads operator fields as floats or 32-bit integers and fits them into a range, telling the
 * operator through the dialogs. It also turns the PC's clock into the tracker's TRTC record.
 */
#include "common/Util.h"

#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/Terminal.h"
#include "common/VisibleText.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <limits>

TUtil::TUtil(IOperatorDialogs& dialogs, const IClock& clock, std::function<TErrSeverty()> logLevel)
    : m_dialogs(dialogs), m_clock(clock), m_logLevel(std::move(logLevel)) {}

void TUtil::Show(const QString& s) {
    if (!MyMemo) return;
    // Keep the terminal short: at more than 500 lines drop the 11 oldest.
    if (MyMemo->lineCount() > MaxLines - 1)
        for (int i = 0; i < 11; ++i)
            MyMemo->deleteFirstLine();
    // A line from the tracker may hold control characters: shown, they cannot move the cursor
    // or start a line of their own.
    MyMemo->appendLine(VisibleText(s));
}

// With folding on, a text equal to the last one is only counted. For "A", "A", "A", "B" this shows
// A, then "A (repeated 2 times)", then B. With folding off, every line is shown, and any run still
// open is closed first.
void TUtil::LogMsg(TErrSeverty ers, const QString& s) {
    if (ers > m_logLevel() || !MyMemo) return;
    const QDateTime now = m_clock.now();
    if (m_folding == 0) {
        EndRepeats(); // the count first, where the run ended
        Show(TimeStamp(now) + s);
        return;
    }
    if (!m_runText.isEmpty() && s == m_runText) {
        ++m_runRepeats;
        // A long run still shows now and then that it goes on.
        if (m_runShown.secsTo(now) >= RepeatSummarySeconds) showRepeats(now);
        return;
    }
    showRepeats(now);
    Show(TimeStamp(now) + s);
    m_runText = s;
    m_runShown = now;
}

void TUtil::showRepeats(const QDateTime& now) {
    if (m_runRepeats > 0 && MyMemo)
        Show(TimeStamp(now) + m_runText +
             QStringLiteral(" (repeated %1 %2)")
                 .arg(m_runRepeats)
                 .arg(QLatin1String(m_runRepeats == 1 ? "time" : "times")));
    // Reset even when nothing was shown, so the next interval starts from now.
    m_runRepeats = 0;
    m_runShown = now;
}

void TUtil::EndRepeats() {
    // Clearing m_runText means the same text is shown again next time, not counted.
    if (m_runText.isEmpty()) return;
    showRepeats(m_clock.now());
    m_runText.clear();
}

void TUtil::logPlain(TErrSeverty ers, const QString& s) {
    if (ers > m_logLevel() || !MyMemo) return;
    // Plain lines skip folding, but they close a run so that its count comes before them.
    EndRepeats();
    Show(TimeStamp(m_clock.now()) + s);
}

void TUtil::NoteAction(const QString& what) {
    if (ActionSink) ActionSink(QLatin1String(ActionLead) + what);
}

QString TUtil::StatusStr(EStatus st) {
    return StatusStr(static_cast<int>(st));
}

QString TUtil::StatusStr(int st) {
    // Literals: every exchange counts itself by this name, with no text made for it.
    static const QString texts[] = {
        QStringLiteral("ok"),       QStringLiteral("argerr"),    QStringLiteral("chkserr"),
        QStringLiteral("cmderror"), QStringLiteral("verserror"), QStringLiteral("iderror"),
        QStringLiteral("bcerror"),  QStringLiteral("rtimeout"),  QStringLiteral("rpending")};
    // Guards the array index for any int, including values cast from outside EStatus.
    if (st < 0 || st > rpending) return QStringLiteral("invalid");
    return texts[st];
}

static QString hexByte(unsigned v) {
    return QString::asprintf(" %2X", v);
}

QString TUtil::BadStringMessage(const QString& name) {
    return QCoreApplication::translate("TUtil", "Bad string in %1").arg(name);
}

QString TUtil::TooSmallMessage(const QString& name) {
    return QCoreApplication::translate("TUtil", "%1 is too small - fixed").arg(name);
}

QString TUtil::TooLargeMessage(const QString& name) {
    return QCoreApplication::translate("TUtil", "%1 is too large - fixed").arg(name);
}

// Moves z into [low, high] and tells the operator when it had to.
template <typename T>
static uint32_t fitRange(IOperatorDialogs& dialogs, const QString& msg, T low, T high, T& z) {
    // Returns 1 when z had to be moved, 0 when it was in range; the readers below return 2 for
    // unreadable text. Callers thus get 0, 1 or 2.
    if (z < low) {
        dialogs.showMessage(TUtil::TooSmallMessage(msg));
        z = low;
        return 1;
    }
    if (z > high) {
        dialogs.showMessage(TUtil::TooLargeMessage(msg));
        z = high;
        return 1;
    }
    return 0;
}

void TUtil::ShowRaw(TErrSeverty level, const QString& lead, uint16_t n, const uint8_t* bb) {
    if (level > m_logLevel()) return; // dumps are costly to format: skip them when filtered out
    QString line = lead;
    // Sixteen bytes to a line, with a wider gap after the eighth; a last partial line is flushed
    // after the loop.
    for (int i = 0; i < n; ++i) {
        line += hexByte(bb[i]);
        if (i % 16 == 7) line += QStringLiteral("   ");
        if (i % 16 == 15) {
            logPlain(level, line);
            line.clear();
        }
    }
    if (!line.isEmpty()) logPlain(level, line);
}

void TUtil::ShowPack(TErrSeverty level, const QString& lead, const TPack& h) {
    if (level > m_logLevel()) return;
    logPlain(level, lead + QStringLiteral(" bc:") + QString::number(h.bc));
    // The record as it lies in memory: the little-endian count, then the data bytes.
    uint8_t rec[4 + Maxbc + 1];
    // The dump is capped at 101 bytes. For bc = 3 that is 7 bytes (4 of count, 3 of data); for bc
    // = 500 it is 101. The checksum shown sums only the bytes dumped, count bytes included.
    for (int k = 0; k < 4; ++k)
        rec[k] = static_cast<uint8_t>(h.bc >> (8 * k));
    std::copy(std::begin(h.user), std::end(h.user), rec + 4);
    const uint64_t total = std::min<uint64_t>(uint64_t(h.bc) + 4, 101);

    QString line;
    unsigned sum = 0;
    for (uint64_t i = 0; i < total; ++i) {
        line += hexByte(rec[i]);
        if (i % 8 == 7) line += QStringLiteral("  ");
        sum = (sum + rec[i]) & 0xFF;
        if (i % 16 == 15) {
            logPlain(level, line);
            line.clear();
        }
    }
    logPlain(level, line + QString::asprintf(" chs:%2X", 256 - sum));
}

uint32_t TUtil::GetSingle(const QString& s, const QString& msg, float low, float high, float& z) {
    bool okRead = false;
    const double d = QLocale().toDouble(s.trimmed(), &okRead);
    // Rejecting values beyond the float range keeps the cast below from overflowing; z is set to 0
    // and 2 returned.
    if (!okRead || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        m_dialogs.showMessage(BadStringMessage(msg));
        z = 0;
        return 2;
    }
    z = static_cast<float>(d);
    return fitRange(m_dialogs, msg, low, high, z);
}

// Accepts leading spaces, a sign, and a hex prefix of "$", "0x" or "x". Any other character fails,
// trailing spaces and non-ASCII digits too. Hex takes all 32 bits, and a sign negates them ("-$1"
// gives 0xFFFFFFFF). Decimal must fit int32: "-2147483648" works, "2147483648" fails.
bool TUtil::ParseInt32(const QString& s, uint32_t& bits) {
    int i = 0;
    const int n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int base = 10;
    if (i < n && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (s[i] == u'x' || s[i] == u'X')) {
        base = 16;
        ++i;
    }
    if (i >= n) return false;
    uint64_t mag = 0;
    for (; i < n; ++i) {
        const int digit = QChar(s[i]).isDigit() && s[i].unicode() < 128 ? s[i].unicode() - '0'
                          : (base == 16 && s[i].toLower() >= u'a' && s[i].toLower() <= u'f')
                              ? s[i].toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0 || digit >= base) return false;
        mag = mag * base + digit;
        // Checked after each digit, so mag never grows past 32 bits times the base and the 64-bit
        // value cannot wrap.
        if (mag > 0xFFFFFFFFull) return false;
    }
    if (base == 10) {
        // Decimal texts are signed 32-bit numbers.
        if (!negative && mag > 0x7FFFFFFFull) return false;
        if (negative && mag > 0x80000000ull) return false;
    }
    bits = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(mag)) : static_cast<uint32_t>(mag);
    return true;
}

// Reads a 32-bit integer text into z (as T) and fits it into [low, high].
template <typename T>
static uint32_t getInteger(IOperatorDialogs& dialogs, const QString& s, const QString& msg, T low, T high,
                           T& z) {
    uint32_t bits = 0;
    if (!TUtil::ParseInt32(s, bits)) {
        dialogs.showMessage(TUtil::BadStringMessage(msg));
        z = 0;
        return 2;
    }
    // The bits are read as T: for GetCard "-1" becomes 4294967295, and for GetInt "$FFFFFFFF"
    // becomes -1, before the range is fitted.
    z = static_cast<T>(bits);
    return fitRange(dialogs, msg, low, high, z);
}

uint32_t TUtil::GetInt(const QString& s, const QString& msg, int32_t low, int32_t high, int32_t& z) {
    return getInteger(m_dialogs, s, msg, low, high, z);
}

uint32_t TUtil::GetCard(const QString& s, const QString& msg, uint32_t low, uint32_t high, uint32_t& z) {
    return getInteger(m_dialogs, s, msg, low, high, z);
}

// Stops at the first zero character or at size, whichever comes first.
QString TUtil::CharsToStr(const char16_t* chars, int size) {
    int len = 0;
    while (len < size && chars[len] != 0)
        ++len;
    return QString(reinterpret_cast<const QChar*>(chars), len);
}

QString TUtil::TimeStamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yy.MM.dd HH:mm:ss "));
}

// Fills dati from the PC's clock, keeps a copy in lastnow and returns the stamp. For 2024, yy is
// 24. Qt's weekdays map as Monday 1 → 2 and Sunday 7 → 1, so 1 means Sunday.
QString TUtil::Jetzt(TRTC& dati) {
    const QDateTime t = m_clock.now();
    const QDate d = t.date();
    const QTime tm = t.time();
    dati.yy = static_cast<uint32_t>(d.year() % 100);
    dati.mm = static_cast<uint32_t>(d.month());
    dati.dd = static_cast<uint32_t>(d.day());
    dati.ho = static_cast<uint32_t>(tm.hour());
    dati.mi = static_cast<uint32_t>(tm.minute());
    dati.se = static_cast<uint32_t>(tm.second());
    dati.dw = static_cast<uint32_t>(d.dayOfWeek() % 7 + 1); // Qt: Monday 1 .. Sunday 7
    lastnow = dati;
    return TimeStamp(t);
}
