#pragma once
// Small services used everywhere: the terminal and its time-stamped log, status
// texts, hex dumps, field parsers with range correction, and the PC clock.

#include "common/AT91def.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

class ITerminal;
class IOperatorDialogs;
class IClock;

class TUtil {
public:
    // logLevel answers the local log level at the moment a message is logged.
    TUtil(IOperatorDialogs& dialogs, const IClock& clock, std::function<TErrSeverty()> logLevel);

    ITerminal* MyMemo = nullptr; // bound by the main window; nothing is shown while unbound
    TRTC lastnow{};

    // The terminal keeps at most this many lines.
    static constexpr int MaxLines = 501;

    void Show(const QString& s);
    // Inside a RepeatFolding scope (a background poll's exchanges), a line identical to the last
    // logged one (a tracker that stopped answering repeats its error at every poll) is not shown
    // again but counted; the count is shown as one line, "<text> (repeated N times)", when
    // another line is logged, when EndRepeats() is called, and at least once a minute while the
    // repeats go on. Outside such a scope every line shows.
    void LogMsg(TErrSeverty ers, const QString& s);
    // Shows the count of a run of repeated lines now, and ends the run: the next such line
    // is shown again (a poll that got its answer calls it).
    void EndRepeats();
    static constexpr int RepeatSummarySeconds = 60;

    // The program's own actions on the tracker (identify, a block sent, a flash write, the
    // clock set, a mode or target sent ...), said once each after the exchange: the root
    // binds this to the recorder, so the recording tells what was done to the tracker and
    // when. Unbound, nothing is noted.
    std::function<void(const QString&)> ActionSink;
    void NoteAction(const QString& what);
    // What every action line in the recording starts with.
    static constexpr const char* ActionLead = "[KorvaCfg2] ";

    // While one lives, repeated log lines fold (see LogMsg). util may be null: no folding.
    class RepeatFolding {
    public:
        explicit RepeatFolding(TUtil* util) : m_u(util) {
            if (m_u) ++m_u->m_folding;
        }
        ~RepeatFolding() {
            if (m_u) --m_u->m_folding;
        }
        RepeatFolding(const RepeatFolding&) = delete;
        RepeatFolding& operator=(const RepeatFolding&) = delete;

    private:
        TUtil* m_u;
    };

    static QString StatusStr(EStatus st);
    static QString StatusStr(int st);
    void ShowRaw(TErrSeverty level, const QString& lead, uint16_t n, const uint8_t* bb);
    void ShowPack(TErrSeverty level, const QString& lead, const TPack& h);

    // Result codes: 0 read and in range, 1 replaced by the nearer limit, 2 unreadable (z = 0).
    // msg names the field in the message the operator is shown (in the operator's language:
    // "Bad string in Latitude", "Latitude is too large - fixed").
    uint32_t GetSingle(const QString& s, const QString& msg, float low, float high, float& z);
    uint32_t GetInt(const QString& s, const QString& msg, int32_t low, int32_t high, int32_t& z);
    uint32_t GetCard(const QString& s, const QString& msg, uint32_t low, uint32_t high, uint32_t& z);

    // The readers' messages about the field `name`.
    static QString BadStringMessage(const QString& name);
    static QString TooSmallMessage(const QString& name);
    static QString TooLargeMessage(const QString& name);

    static QString CharsToStr(const char16_t* chars, int size);
    QString Jetzt(TRTC& dati);

    // "yy.mm.dd hh:nn:ss " for the given moment.
    static QString TimeStamp(const QDateTime& t);
    // Reads a signed 32-bit integer: decimal, or hexadecimal after "$", "x", "X", "0x", "0X".
    // Hexadecimal texts take any 32-bit pattern. Returns false when the text cannot be read.
    static bool ParseInt32(const QString& s, uint32_t& bits);

    TErrSeverty logLevel() const { return m_logLevel(); }

private:
    // A dump's lines: shown as they are, never folded.
    void logPlain(TErrSeverty ers, const QString& s);
    void showRepeats(const QDateTime& now);

    IOperatorDialogs& m_dialogs;
    const IClock& m_clock;
    std::function<TErrSeverty()> m_logLevel;
    // The run of identical logged lines: its text (empty: none), when it was last shown, and
    // how often it came since without being shown.
    QString m_runText;
    QDateTime m_runShown;
    int m_runRepeats = 0;
    int m_folding = 0; // RepeatFolding scopes alive
};
