#pragma once
#include <QDateTime>
#include <QTimeZone>

// The PC's local clock; tests substitute one they can move.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime now() const = 0;
};

// Local time to the second. The time zone rules are consulted once per second,
// not per call, and the result carries its fixed offset from UTC, so that
// comparing and formatting it is plain arithmetic: a fast text stream reads the
// clock for every recorded line.
class SystemClock final : public IClock {
public:
    QDateTime now() const override {
        const qint64 sec = QDateTime::currentSecsSinceEpoch();
        if (sec != m_second) {
            m_second = sec;
            const int offset = QDateTime::fromSecsSinceEpoch(sec).offsetFromUtc();
            m_local = QDateTime::fromSecsSinceEpoch(sec, QTimeZone(offset));
        }
        return m_local;
    }

private:
    mutable qint64 m_second = -1;
    mutable QDateTime m_local;
};
