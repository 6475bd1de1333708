#include "recording/Files.h"

#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/VisibleText.h"
#include "common/WholeFile.h"
#include "settings/AT91Ini.h"

#include <QCoreApplication>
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
        m_dialogs.showMessage(
            QCoreApplication::translate("TMyIO", "logfile %1 could not be created").arg(name));
        return;
    }
    probe.close();
    m_file.setFileName(name);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_dialogs.showMessage(
            QCoreApplication::translate("TMyIO", "logfile %1 could not be opened").arg(name));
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
    // The tracker's control characters made visible: its text cannot start a line of its own.
    const QByteArray line = m_stamp + VisibleText(s).toLatin1() + "\r\n";
    if (!LogStatus.open) return; // a rotation that failed has told the operator already
    // A line cut short is taken back: the file ends with its last whole line.
    if (const QString reason = WholeFile::AppendLine(m_file, line); !reason.isEmpty())
        stopAfterWriteError(FilePath(), reason);
}

void TMyIO::stopAfterWriteError(const QString& name, const QString& reason) {
    // Recording stops before the operator is told: lines that arrive while the message
    // box is open find no file and are dropped, so the same failure is told once.
    m_file.close();
    LogStatus = TFStatus();
    m_stopReason = reason;
    if (fileChanged) fileChanged();
    m_dialogs.showMessage(
        QCoreApplication::translate("TMyIO", "write error log file %1: %2 - recording stopped")
            .arg(name, reason));
    if (recordingStopped) recordingStopped(reason);
}
