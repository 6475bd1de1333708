#include "Ser2Net.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <unistd.h>

Ser2Net::Ser2Net(const QString& devicePath) : m_device(devicePath) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

Ser2Net::~Ser2Net() {
    if (!isRunning()) return;
    m_process.terminate();
    // ser2net ends at once on SIGTERM, except while it retries an accepter whose port it could
    // not take: then only a second signal ends it.
    if (!m_process.waitForFinished(3000)) kill();
}

QString Ser2Net::program() {
    QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return found;
}

QString Ser2Net::rawUrl() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_rawPort); }
QString Ser2Net::rfc2217Url() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_rfc2217Port); }
QString Ser2Net::configPath() const { return m_dir.filePath(QStringLiteral("ser2net.yaml")); }

QString Ser2Net::config() const {
    QFile f(configPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// -d: stay in the foreground and log to standard output, not to the system log;
// -u: no UUCP lock file in /var/lock (named after the device, it would outlive a killed ser2net);
// -c: this configuration and not /etc/ser2net/ser2net.yaml. No -P: no pid file, QProcess knows the pid.
QStringList Ser2Net::arguments() const { return {QStringLiteral("-d"), QStringLiteral("-u"), QStringLiteral("-c"), configPath()}; }

QByteArray Ser2Net::output() const {
    m_output += m_process.readAll();
    return m_output;
}

bool Ser2Net::pickPorts() {
    // Two ports the system has free now, held together so that they differ.
    QTcpServer raw, rfc2217;
    if (!raw.listen(QHostAddress::LocalHost, 0) || !rfc2217.listen(QHostAddress::LocalHost, 0)) {
        m_error = QStringLiteral("no free port on 127.0.0.1: ") + raw.errorString() + rfc2217.errorString();
        return false;
    }
    m_rawPort = raw.serverPort();
    m_rfc2217Port = rfc2217.serverPort();
    return true;
}

void Ser2Net::writeConfig() {
    // The connector's string is split at commas and spaces, so the path is written as it is
    // (start() refuses a path with such characters). ser2net 4 sends no banner unless one is set.
    const QString connector = QStringLiteral("serialdev,%1,57600n81,local").arg(m_device);
    const QString tcp = m_lowLatency ? QStringLiteral("tcp(nodelay)") : QStringLiteral("tcp");
    const QString options = m_lowLatency ? QStringLiteral("  options:\n    chardelay: false\n") : QString();
    const QString text = QStringLiteral("%YAML 1.1\n"
                                        "---\n"
                                        "connection: &raw\n"
                                        "  accepter: %4,127.0.0.1,%1\n"
                                        "  connector: %3\n"
                                        "%5"
                                        "connection: &rfc2217\n"
                                        "  accepter: telnet(rfc2217),%4,127.0.0.1,%2\n"
                                        "  connector: %3\n"
                                        "%5")
                             .arg(m_rawPort)
                             .arg(m_rfc2217Port)
                             .arg(connector, tcp, options);
    QFile f(configPath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

bool Ser2Net::listensOn(quint16 port) const {
    // A listening socket of this ser2net process on 127.0.0.1:port. Looked up in /proc rather
    // than by connecting: a test connection would open the device and could take the tracker's
    // bytes, and it would hold the accepter's one place for a moment.
    const QString local = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    QString inode;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 9 && f[1] == local.toLatin1() && f[3] == "0A") inode = QString::fromLatin1(f[9]);
    }
    if (inode.isEmpty()) return false;
    const QString socket = QStringLiteral("socket:[%1]").arg(inode);
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(m_process.processId()));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        char target[64] = {};
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        if (n > 0 && QLatin1StringView(target, n) == socket) return true;
    }
    return false;
}

bool Ser2Net::startOnce(int timeoutMs) {
    m_output.clear();
    m_process.start(program(), arguments());
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("ser2net did not start: ") + m_process.errorString();
        return false;
    }
    const auto portRefused = [this] { return output().contains("Unable to startup network port"); };
    (void)QTest::qWaitFor([&] { return !isRunning() || portRefused() || (listensOn(m_rawPort) && listensOn(m_rfc2217Port)); },
                    timeoutMs);
    if (isRunning() && listensOn(m_rawPort) && listensOn(m_rfc2217Port)) return true;
    m_error = QStringLiteral("ser2net %1 did not listen on 127.0.0.1:%2 and 127.0.0.1:%3 within %4 ms; it printed: %5")
                  .arg(arguments().join(' '))
                  .arg(m_rawPort)
                  .arg(m_rfc2217Port)
                  .arg(timeoutMs)
                  .arg(QString::fromLocal8Bit(output()));
    kill();
    return false;
}

bool Ser2Net::start(int timeoutMs) {
    m_error.clear();
    if (isRunning()) return true;
    if (program().isEmpty()) {
        m_error = QStringLiteral("ser2net is not installed (Debian package ser2net; scripts/install-deps.sh installs it)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory: ") + m_dir.errorString();
        return false;
    }
    static const QRegularExpression unsafe(QStringLiteral(R"([,\s"'#\\])"));
    if (m_device.isEmpty() || m_device.contains(unsafe)) {
        m_error = QStringLiteral("\"%1\" cannot stand in ser2net's connector (empty, or a comma, space, quote, # or "
                                 "backslash in it)")
                      .arg(m_device);
        return false;
    }
    if (m_rawPort != 0) { // started before: the same ports again, as a gateway that comes back
        writeConfig();
        return startOnce(timeoutMs);
    }
    // Another program may take a chosen port before ser2net does: then new ports.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!pickPorts()) return false;
        writeConfig();
        if (startOnce(timeoutMs)) return true;
        if (!m_output.contains("Unable to startup network port")) break;
    }
    m_rawPort = m_rfc2217Port = 0;
    return false;
}

void Ser2Net::kill() {
    if (!isRunning()) return;
    m_process.kill();
    m_process.waitForFinished(3000);
}

bool Ser2Net::restart(int timeoutMs) {
    kill();
    return start(timeoutMs);
}
