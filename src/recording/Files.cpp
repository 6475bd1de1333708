#include "recording/Files.h"

#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "settings/AT91Ini.h"

#include <QFileInfo>

TMyIO::TMyIO(const TParams& params, const IClock& clock, IOperatorDialogs& dialogs)
    : m_params(params), m_clock(clock), m_dialogs(dialogs) {}

TMyIO::~TMyIO() {
    CloseFiles();
}

void TMyIO::SetLogOpen(bool on) {
    if (on)
        OpenFiles(false);
    else
        CloseFiles();
}

void TMyIO::SetDateiname(const QString& s) {
    const QString name = QFileInfo(s).fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    LogStatus.curname = ext.isEmpty() ? s : s.left(s.indexOf(ext));
}

QString TMyIO::CreatePathName() const {
    return m_params.MyPath() + m_clock.now().toString(QStringLiteral("yyyyMMdd_HHmmss_")) +
           m_params.MyLabel();
}

QString TMyIO::FilePath() const {
    return m_params.MyPath() + LogStatus.curname + QStringLiteral(".log");
}

void TMyIO::OpenFiles(bool e) {
    const QString chosen = LogStatus.curname; // closing the current file clears the name
    CloseFiles();
    m_stopReason.clear();
    LogStatus.created = m_clock.now();
    LogStatus.curname = e ? chosen : QFileInfo(CreatePathName()).fileName();
    const QString name = FilePath();

    // An existing file is continued, never emptied: a recording is never destroyed.
    QFile probe(name);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_dialogs.showMessage(QStringLiteral("logfile ") + name + QStringLiteral(" could not be created"));
        return;
    }
    probe.close();
    m_file.setFileName(name);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_dialogs.showMessage(QStringLiteral("logfile ") + name + QStringLiteral(" could not be opened"));
        return;
    }
    LogStatus.open = true;
    if (fileChanged) fileChanged();
    if (fileStarted) fileStarted();
}

void TMyIO::CloseFiles() {
    if (!LogStatus.open) return;
    m_stopReason.clear();
    m_file.close();
    LogStatus.open = false;
    LogStatus.created = QDateTime();
    LogStatus.curname.clear();
    if (fileChanged) fileChanged();
}

void TMyIO::ChkDuration() {
    ChkDuration(m_clock.now());
}

void TMyIO::ChkDuration(const QDateTime& now) {
    // Whole minutes, truncated toward zero; a clock set back gives a huge count.
    const qint64 ms = LogStatus.created.msecsTo(now);
    const auto elapsed = static_cast<uint32_t>(static_cast<int32_t>(ms / 60000));
    if (LogStatus.open && elapsed > minutes()) {
        LogStatus.created = now;
        OpenFiles(false);
    }
}

void TMyIO::Line2File(const QString& s) {
    if (!LogStatus.open) return;
    const QDateTime now = m_clock.now(); // one clock reading per line: reading it is not free
    ChkDuration(now);
    if (now != m_stampTime) { // lines of the same second share their time stamp
        m_stampTime = now;
        m_stamp = now.toString(QStringLiteral("dd.MM.yy HH:mm:ss, ")).toLatin1();
    }
    const QByteArray line = m_stamp + s.toLatin1() + "\r\n";
    if (!LogStatus.open) return; // a rotation that failed has told the operator already
    qint64 written = m_file.write(line);
    if (written >= 0 && written < line.size()) {
        // A short write (a disk that filled up under it) tells no reason; writing the rest does.
        const qint64 more = m_file.write(line.constData() + written, line.size() - written);
        if (more > 0) written += more;
    }
    if (written == line.size()) return;
    const QString reason = m_file.error() == QFileDevice::NoError
                               ? QStringLiteral("the line was written only in part")
                               : m_file.errorString();
    // A line cut short is taken back: the file ends with its last whole line.
    if (written > 0) m_file.resize(m_file.size() - written);
    stopAfterWriteError(FilePath(), reason);
}

void TMyIO::stopAfterWriteError(const QString& name, const QString& reason) {
    // Recording stops before the operator is told: lines that arrive while the message
    // box is open find no file and are dropped, so the same failure is told once.
    m_file.close();
    LogStatus = TFStatus();
    m_stopReason = reason;
    if (fileChanged) fileChanged();
    m_dialogs.showMessage(QStringLiteral("write error log file ") + name + QStringLiteral(": ") + reason +
                          QStringLiteral(" - recording stopped"));
    if (recordingStopped) recordingStopped(reason);
}
