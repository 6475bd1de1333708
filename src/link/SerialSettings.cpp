/*
 * Maps the stored setting texts onto QSerialPort values, taking the starting value for any text it
 * does not know. The text getters go back through those values, so they show the settings in
 * force, not the stored text. Described and Summary build on the text getters.
 */
#include "link/SerialSettings.h"

SerialSettings SerialSettings::Missing() {
    SerialSettings s;
    // CustomBaudRate keeps its 0, so "Custom" would fall back to 57600.
    s.Port = s.BaudRate = s.StopBits = s.DataBits = s.Parity = s.FlowControl = QString();
    return s;
}

qint32 SerialSettings::baudRate() const {
    // "Custom" with CustomBaudRate 0 or less gives 57600.
    if (BaudRate == QLatin1String("Custom")) return CustomBaudRate > 0 ? CustomBaudRate : 57600;
    bool okNum = false;
    const int rate = BaudRate.toInt(&okNum);
    // "abc", "" or "-9600" all give 57600.
    return okNum && rate > 0 ? rate : 57600;
}

QSerialPort::DataBits SerialSettings::dataBits() const {
    if (DataBits == QLatin1String("5")) return QSerialPort::Data5;
    if (DataBits == QLatin1String("6")) return QSerialPort::Data6;
    if (DataBits == QLatin1String("7")) return QSerialPort::Data7;
    // Any other text, empty included, counts as 8.
    return QSerialPort::Data8;
}

QSerialPort::Parity SerialSettings::parity() const {
    if (Parity == QLatin1String("Odd")) return QSerialPort::OddParity;
    if (Parity == QLatin1String("Even")) return QSerialPort::EvenParity;
    if (Parity == QLatin1String("Mark")) return QSerialPort::MarkParity;
    if (Parity == QLatin1String("Space")) return QSerialPort::SpaceParity;
    return QSerialPort::NoParity;
}

QSerialPort::StopBits SerialSettings::stopBits() const {
    // "1.5" and any other text give one stop bit.
    return StopBits == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

QSerialPort::FlowControl SerialSettings::flowControl() const {
    if (FlowControl == QLatin1String("Hardware")) return QSerialPort::HardwareControl;
    if (FlowControl == QLatin1String("Software")) return QSerialPort::SoftwareControl;
    // "Custom" counts as unknown and gives no flow control.
    return QSerialPort::NoFlowControl;
}

// Through baudRate: "Custom" with 115200 shows "115200", and "abc" shows "57600".
QString SerialSettings::baudText() const { return QString::number(baudRate()); }

// QSerialPort::Data8 has the value 8, so the number is the bit count.
QString SerialSettings::dataText() const { return QString::number(int(dataBits())); }

QString SerialSettings::parityText() const {
    switch (parity()) {
    case QSerialPort::OddParity: return QStringLiteral("Odd");
    case QSerialPort::EvenParity: return QStringLiteral("Even");
    case QSerialPort::MarkParity: return QStringLiteral("Mark");
    case QSerialPort::SpaceParity: return QStringLiteral("Space");
    default: return QStringLiteral("None");
    }
}

QString SerialSettings::stopText() const {
    return stopBits() == QSerialPort::TwoStop ? QStringLiteral("2") : QStringLiteral("1");
}

QString SerialSettings::flowText() const {
    switch (flowControl()) {
    case QSerialPort::HardwareControl: return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl: return QStringLiteral("Software");
    default: return QStringLiteral("None");
    }
}

QString SerialSettings::Described(const QString& port) const {
    return QStringLiteral("com:%1 baud:%2 data:%3 parity:%4 stop:%5")
        .arg(port, baudText(), dataText(), parityText(), stopText());
}

QString SerialSettings::Summary() const {
    // Only the first letter of parity is used: 57600, Data8, NoParity and OneStop give "57600
    // 8N1".
    QString s = baudText() + u' ' + dataText() + parityText().front() + stopText();
    if (flowControl() == QSerialPort::HardwareControl) s += QStringLiteral(" RTS/CTS");
    if (flowControl() == QSerialPort::SoftwareControl) s += QStringLiteral(" XON/XOFF");
    return s;
}
