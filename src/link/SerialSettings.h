#pragma once
// The port settings as the store keeps them (texts in the "iCom" key) and how
// they become line settings.
//
// Rule for texts that name no setting: such a value (and a missing one) is
// taken as the starting setting of that field (57600 baud, 8 data bits, no
// parity, 1 stop bit, no flow control); the store is left as it is.
// "BaudRate" may be any positive whole number; "Custom" takes the integer
// "CustomBaudRate" (a missing or non-positive one counts as unknown).
// "1.5" stop bits and the flow control "Custom" have no equivalent here
// and count as unknown.

#include <QSerialPort>
#include <QString>

struct SerialSettings {
    QString Port = QStringLiteral("COM1");
    QString BaudRate = QStringLiteral("57600");
    QString StopBits = QStringLiteral("1");
    QString DataBits = QStringLiteral("8");
    QString Parity = QStringLiteral("None");
    QString FlowControl = QStringLiteral("None");
    int CustomBaudRate = 0;

    // The set as read from a store that holds none of its values: every text empty.
    static SerialSettings Missing();

    qint32 baudRate() const;
    QSerialPort::DataBits dataBits() const;
    QSerialPort::Parity parity() const;
    QSerialPort::StopBits stopBits() const;
    QSerialPort::FlowControl flowControl() const;

    // The settings in force, in the store's words: "57600", "8", "None", "1", "None".
    QString baudText() const;
    QString dataText() const;
    QString parityText() const;
    QString stopText() const;
    QString flowText() const;

    // "com:PORT baud:57600 data:8 parity:None stop:1", the settings in force.
    QString Described(const QString& port) const;
    // Short form for a status display: "57600 8N1", flow control added when there is one.
    QString Summary() const;
};
