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
    void LogMsg(TErrSeverty ers, const QString& s);
    static QString StatusStr(EStatus st);
    static QString StatusStr(int st);
    void ShowRaw(TErrSeverty level, const QString& lead, uint16_t n, const uint8_t* bb);
    void ShowPack(TErrSeverty level, const QString& lead, const TPack& h);

    // Result codes: 0 read and in range, 1 replaced by the nearer limit, 2 unreadable (z = 0).
    uint32_t GetSingle(const QString& s, const QString& msg, float low, float high, float& z);
    uint32_t GetInt(const QString& s, const QString& msg, int32_t low, int32_t high, int32_t& z);
    uint32_t GetCard(const QString& s, const QString& msg, uint32_t low, uint32_t high, uint32_t& z);

    static QString CharsToStr(const char16_t* chars, int size);
    QString Jetzt(TRTC& dati);

    // "yy.mm.dd hh:nn:ss " for the given moment.
    static QString TimeStamp(const QDateTime& t);
    // Reads a signed 32-bit integer: decimal, or hexadecimal after "$", "x", "X", "0x", "0X".
    // Hexadecimal texts take any 32-bit pattern. Returns false when the text cannot be read.
    static bool ParseInt32(const QString& s, uint32_t& bits);

    TErrSeverty logLevel() const { return m_logLevel(); }

private:
    IOperatorDialogs& m_dialogs;
    const IClock& m_clock;
    std::function<TErrSeverty()> m_logLevel;
};
