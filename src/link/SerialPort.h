#pragma once
// The port on a serial device (a USB adapter, a COM port, a pseudo-terminal).

#include "link/Port.h"

#include <QSerialPort>
#include <optional>

class SerialPort final : public Port {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    bool open(const PortName& name, const SerialSettings& settings) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    bool write(const char* data, qint64 n) override;
    qint64 bytesToWrite() const override { return m_port.bytesToWrite(); }
    qint64 read(char* data, qint64 n) override;
    void pollInput() override;
    QString errorString() const override { return InOperatorsWords(m_port.errorString()); }
    QString openFailureHint() const override;
    QString identity() const override;

    // The system's text of a port error, after the operator's words where the system's alone
    // would puzzle ("the device is not a serial port (Inappropriate ioctl for device)").
    static QString InOperatorsWords(const QString& system);
    // The reason of a port lost while open, from the system's text.
    static QString LossInOperatorsWords(const QString& system);

private:
    void onError(QSerialPort::SerialPortError error);
    // Hands what it can of the bytes to the system at once (none when the system holds an
    // earlier write's); the number handed, or -1 when the device refused them.
    qint64 writeDirect(const char* data, qint64 n);
    // True when the device holds received bytes that the port has not read yet.
    bool inputWaits() const;

    QSerialPort m_port;
    QString m_name;                            // as given: the port object shortens "/dev/..." names
    mutable std::optional<QString> m_identity; // looked up once, while the port is open
};
