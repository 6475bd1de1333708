#include "link/SerialPort.h"

#include <QFile>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

SerialPort::SerialPort(QObject* parent) : Port(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &Port::readyRead);
    connect(&m_port, &QSerialPort::bytesWritten, this, &Port::bytesWritten);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort() {
    m_port.close();
}

bool SerialPort::open(const PortName& name, const SerialSettings& settings) {
    m_port.close();
    m_name = name.device;
    m_port.setPortName(m_name);
    m_port.setBaudRate(settings.baudRate());
    m_port.setDataBits(settings.dataBits());
    m_port.setParity(settings.parity());
    m_port.setStopBits(settings.stopBits());
    m_port.setFlowControl(settings.flowControl());
    m_identity.reset();
    if (!m_port.open(QIODevice::ReadWrite)) return false;
    // DTR and RTS off where the device has them; a pseudo-terminal has neither.
    m_port.setDataTerminalReady(false);
    if (settings.flowControl() != QSerialPort::HardwareControl) m_port.setRequestToSend(false);
    // What waited in the input queue was sent before we listened: no call may take it as its reply.
    m_port.clear(QSerialPort::Input);
    m_port.clearError();
    return true;
}

QString SerialPort::identity() const {
    // Asked when first needed: the system's list of ports takes tens of milliseconds to read.
    if (!m_identity && m_port.isOpen()) {
        const QSerialPortInfo info(m_port);
        m_identity = info.hasVendorIdentifier() || !info.serialNumber().isEmpty()
                         ? QStringLiteral("%1:%2 %3")
                               .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                               .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
                               .arg(info.serialNumber())
                               .trimmed()
                         : QString();
    }
    return m_identity.value_or(QString());
}

void SerialPort::close() {
    m_port.close();
}

bool SerialPort::write(const char* data, qint64 n) {
    // Straight to the device when nothing waits before these bytes: a call costs one system
    // call, and it has left this program when write() returns. What the device does not take
    // at once (or refuses) goes through the port's own buffer, which reports errors as usual.
    const qint64 direct = writeDirect(data, n);
    if (direct == n) return true;
    const qint64 rest = n - std::max<qint64>(direct, 0);
    if (m_port.write(data + (n - rest), rest) != rest) return false;
    m_port.flush();
    return m_port.isOpen(); // a write error that lost the device closed the port
}

qint64 SerialPort::writeDirect(const char* data, qint64 n) {
#ifdef Q_OS_UNIX
    if (!m_port.isOpen() || m_port.bytesToWrite() > 0 || m_port.handle() < 0) return 0;
    qint64 done = 0;
    while (done < n) {
        const ssize_t k = ::write(m_port.handle(), data + done, size_t(n - done));
        if (k > 0) {
            done += k;
        } else if (k < 0 && errno == EINTR) {
            continue;
        } else {
            return done > 0 || errno == EAGAIN || errno == EWOULDBLOCK ? done : -1;
        }
    }
    return done;
#else
    Q_UNUSED(data);
    Q_UNUSED(n);
    return 0;
#endif
}

qint64 SerialPort::read(char* data, qint64 n) { return m_port.isOpen() ? m_port.read(data, n) : -1; }

bool SerialPort::inputWaits() const {
#ifdef Q_OS_UNIX
    pollfd p{int(m_port.handle()), POLLIN, 0};
    return p.fd >= 0 && ::poll(&p, 1, 0) > 0; // an error or a hang-up is for the port to read too
#else
    return true;
#endif
}

void SerialPort::pollInput() {
    // Time-out 0: the look never blocks. Running the event loop instead would also run other
    // handlers (a click, a poll) between this look and the call it prepares. The port is asked
    // only when the device holds something: its look with nothing waiting costs an error text.
    for (int i = 0; i < 64 && m_port.isOpen() && inputWaits() && m_port.waitForReadyRead(0); ++i) {
    }
    if (m_port.error() == QSerialPort::TimeoutError) m_port.clearError(); // "nothing waiting" is no error
}

QString SerialPort::openFailureHint() const {
#ifdef Q_OS_UNIX
    if (m_port.error() != QSerialPort::PermissionError) return {};
    const QString device = m_name.startsWith(u'/') ? m_name : QStringLiteral("/dev/") + m_name;
    QString group = QStringLiteral("that owns ") + device;
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) == 0)
        if (const struct group* g = ::getgrgid(st.st_gid))
            group = QStringLiteral("\"%1\" that owns %2").arg(QString::fromLocal8Bit(g->gr_name), device);
    return QStringLiteral(" - access needs membership of the group %1 (sudo usermod -aG GROUP $USER, "
                          "then log in again)")
        .arg(group);
#else
    return {};
#endif
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    // A device that went away shows as a resource error, or as a read error that would repeat
    // on every event: close the port, so later writes fail as not open and nothing spins.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !m_port.isOpen()) return;
    const QString reason = LossInOperatorsWords(m_port.errorString());
    if (m_port.bytesAvailable() > 0) emit readyRead(); // what arrived before the loss is read first
    m_port.close();
    emit lost(reason);
}

QString SerialPort::LossInOperatorsWords(const QString& system) {
    // Whatever the system's last word on a port that worked (an ioctl that no longer fits the
    // device, an I/O error, or none at all), the device went away: it is not "not a serial port".
    const QString words = QStringLiteral("the device went away - unplugged, or its other end closed");
    if (system.trimmed().isEmpty() || system.contains(QLatin1String("Unknown error"), Qt::CaseInsensitive))
        return words;
    return QStringLiteral("%1: %2").arg(words, system);
}

QString SerialPort::InOperatorsWords(const QString& system) {
    static const struct {
        const char* system;
        const char* words;
    } known[] = {
        {"Inappropriate ioctl for device", "the device is not a serial port"},
        {"Input/output error", "the device stopped answering (unplugged?)"},
        {"No such file or directory", "there is no such device"},
        {"No such device", "the device is gone (unplugged?)"},
    };
    for (const auto& k : known)
        if (system.contains(QLatin1String(k.system), Qt::CaseInsensitive))
            return QStringLiteral("%1 (%2)").arg(QLatin1String(k.words), system);
    return system;
}
