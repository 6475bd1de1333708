#include "Link.h"

#include "../common/Util.h"
#include "../recording/Files.h"
#include "../rpc/RPC.h"
#include "../settings/AT91Ini.h"
#include "PortError.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#endif

TCIF::TCIF(TUtil& util, TParams& params, QObject* parent)
    : QObject(parent), m_util(util), m_params(params) {
    ReadTimer.setInterval(100);
    ReadTimer.setTimerType(Qt::PreciseTimer);
    m_remote = std::make_unique<TRemote>(*this, m_util);
    rx.onText = [this](uint8_t c) { SaveCh(char16_t(c)); };
    connect(&iCom, &QSerialPort::errorOccurred, this, &TCIF::onPortError);
}

TCIF::~TCIF() { iCom.close(); }

void TCIF::FormCreate() {
    LoadSettings();
    if (!OpenPort(settings.Port)) {
        reportOpenFailure();
        if (showPortSelection) showPortSelection();
    }
}

void TCIF::LoadSettings() {
    const QString key = QString::fromLatin1(ComKey);
    m_params.regist.Access = KEY_READ;
    const bool existed = m_params.regist.OpenKey(key, false);
    m_params.regist.CloseKey();
    m_params.RegOpen(existed ? KEY_READ : KEY_ALL_ACCESS, key, true);
    if (existed)
        settings = SerialSettings::load(m_params.regist);
    else
        settings.store(m_params.regist);
    m_params.regist.CloseKey();
}

bool TCIF::OpenPort(const QString& name) {
    connect(&iCom, &QSerialPort::readyRead, this, &TCIF::iComRxChar, Qt::UniqueConnection);
    iCom.close();
    iCom.setPortName(name);
    iCom.setBaudRate(settings.baudRate());
    iCom.setDataBits(settings.dataBits());
    iCom.setParity(settings.parity());
    iCom.setStopBits(settings.stopBits());
    iCom.setFlowControl(settings.flowControl());
    if (!iCom.open(QIODevice::ReadWrite)) {
        setLinkState(LinkState::NotOpen);
        return false;
    }
    // DTR and RTS off where the device has them; a pseudo-terminal has neither.
    iCom.setDataTerminalReady(false);
    if (settings.flowControl() != QSerialPort::HardwareControl) iCom.setRequestToSend(false);
    iCom.clearError();
    setLinkState(LinkState::Open);
    return true;
}

void TCIF::setLinkState(LinkState state) {
    m_state = state;
    emit linkStateChanged(state);
}

void TCIF::reportOpenFailure() {
    QString reason = QStringLiteral("reason: ") + iCom.errorString();
#ifdef Q_OS_UNIX
    if (iCom.error() == QSerialPort::PermissionError) {
        const QString device = iCom.portName().startsWith(u'/') ? iCom.portName()
                                                                 : QStringLiteral("/dev/") + iCom.portName();
        QString group = QStringLiteral("that owns ") + device;
        struct stat st {};
        if (::stat(QFile::encodeName(device).constData(), &st) == 0)
            if (const struct group* g = ::getgrgid(st.st_gid))
                group = QStringLiteral("\"%1\" that owns %2").arg(QString::fromLocal8Bit(g->gr_name), device);
        reason += QStringLiteral(" - access needs membership of the group %1 (sudo usermod -aG GROUP $USER, "
                                 "then log in again)")
                      .arg(group);
    }
#endif
    m_util.Show(reason);
}

void TCIF::resetReceiveSide() {
    rx.Reset();
    cline.cc = 0;
    cline.lc = 0;
}

bool TCIF::ResetLink(const QString& portstr) {
    iCom.close(); // OpenPort below takes the new name
    settings.Port = portstr;
    resetReceiveSide();

    m_params.RegOpen(KEY_READ, QString::fromLatin1(ComKey), true);
    const SerialSettings stored = SerialSettings::load(m_params.regist);
    m_params.regist.CloseKey();

    if (OpenPort(portstr)) {
        m_util.Show(QStringLiteral("Serial: ") + QString::asprintf("com:%s baud:%s data:%s parity:%s stop:%s",
                                                                   qUtf8Printable(stored.Port),
                                                                   qUtf8Printable(stored.BaudRate),
                                                                   qUtf8Printable(stored.DataBits),
                                                                   qUtf8Printable(stored.Parity),
                                                                   qUtf8Printable(stored.StopBits)));
        return true;
    }
    m_util.Show(QStringLiteral("error while opening serial interface"));
    reportOpenFailure();
    return false;
}

void TCIF::FormClose() {
    iCom.close();
    ReadTimer.stop();
    setLinkState(LinkState::NotOpen);
}

void TCIF::onPortError(QSerialPort::SerialPortError error) {
    // A device that went away (an adapter unplugged, the far end of a pseudo-terminal closed)
    // shows as a resource error, or as a read error that would repeat on every event: close
    // the port, so later writes fail as not open and nothing spins.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !iCom.isOpen()) return;
    const QString reason = iCom.errorString();
    iCom.close();
    resetReceiveSide();
    m_util.Show(QStringLiteral("serial interface lost (") + reason + QStringLiteral(") - port closed"));
    setLinkState(LinkState::Lost);
}

bool TCIF::SendData(const TPack& Pack) {
    uint8_t frame[MaxFrameSize(Maxbc + 1)];
    const size_t n = EncodeFrame(Pack.user, std::min<size_t>(Pack.bc, Maxbc + 1), frame);
    m_util.ShowRaw(Extensive, QStringLiteral(" Send raw:"), static_cast<uint16_t>(n), frame);
    if (!iCom.isOpen()) throw EPortNotOpen();
    iCom.write(reinterpret_cast<const char*>(frame), static_cast<qint64>(n));
    iCom.flush();
    return true;
}

void TCIF::WriteRaw(const QByteArray& bytes) {
    if (!iCom.isOpen()) throw EPortNotOpen();
    iCom.write(bytes);
    iCom.flush();
}

void TCIF::iComRxChar() {
    uint8_t buf[128];
    while (iCom.isOpen()) {
        const qint64 n = iCom.read(reinterpret_cast<char*>(buf), sizeof buf);
        if (n <= 0) break;
        Receive(buf, static_cast<size_t>(n));
    }
}

void TCIF::Receive(const uint8_t* data, size_t n) { rx.Feed(data, n); }

void TCIF::SaveCh(char16_t c) {
    const bool lineEnd = (c == 13 && cline.lc != 10) || (c == 10 && cline.lc != 13);
    if (lineEnd) {
        cline.lb[cline.cc] = 0;
        const QString line = TUtil::CharsToStr(cline.lb, Maxlb + 1);
        m_util.Show(line);
        if (MyIO) MyIO->Line2File(line);
        cline.cc = 0;
    } else if (c != 13 && c != 10 && cline.cc < Maxlb) {
        cline.lb[cline.cc++] = c;
    }
    cline.lc = c;
}
