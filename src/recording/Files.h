#pragma once
// The recorder: writes the tracker's text lines, time-stamped, into log files
// and starts a new file when a line arrives after the chosen duration.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>

class TParams;
class IClock;
class IOperatorDialogs;

struct TFStatus {
    bool open = false;
    QDateTime created; // invalid while no file is open
    QString curname;   // name without directory and ".log"
};

class TMyIO {
public:
    TMyIO(const TParams& params, const IClock& clock, IOperatorDialogs& dialogs);
    ~TMyIO();

    TFStatus LogStatus;

    // Minutes a file may run before the next line starts a new one.
    std::function<uint32_t()> minutes = [] { return 120u; };
    // Told when a recording file has been opened or closed (FilePath(), LogOpen()).
    std::function<void()> fileChanged;
    // Told when a file has been opened (chosen, generated or by rotation), before any line
    // goes into it: what it writes then is the file's first line.
    std::function<void()> fileStarted;
    // Told after a write error has stopped the recording (the reason, for example
    // "No space left on device"). The operator has been told already.
    std::function<void(const QString& reason)> recordingStopped;

    bool LogOpen() const { return LogStatus.open; }
    void SetLogOpen(bool on);
    QString Dateiname() const { return LogStatus.curname; }
    void SetDateiname(const QString& s);

    QString CreatePathName() const;
    void OpenFiles(bool e);
    void CloseFiles();
    void ChkDuration();
    void ChkDuration(const QDateTime& now);
    void Line2File(const QString& s);

    // The full name of the current (or last attempted) file.
    QString FilePath() const;
    // Why the last recording stopped by itself (a write error); empty once a file is
    // opened or closed again.
    QString StopReason() const { return m_stopReason; }

private:
    void stopAfterWriteError(const QString& name, const QString& reason);

    const TParams& m_params;
    const IClock& m_clock;
    IOperatorDialogs& m_dialogs;
    QFile m_file;
    QDateTime m_stampTime;
    QByteArray m_stamp;
    QString m_stopReason;
};
