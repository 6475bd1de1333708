#pragma once
// A kernel pseudo-terminal: the program opens the device end with QSerialPort,
// the test plays the tracker on the controlling end.

#include <QByteArray>
#include <QString>

class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    QString devicePath() const { return m_path; }
    int masterFd() const { return m_master; }
    void write(const QByteArray& bytes) const;
    // Bytes that the program wrote, waiting up to timeoutMs for the first of them.
    QByteArray readAvailable(int timeoutMs = 0) const;
    // Closes the controlling end: the device is gone for the program.
    void closeMaster();
    // Closes the device end kept open by the test, so the controlling end sees a hang-up when the
    // program closes it too.
    void closeSlave();
    // The line's baud rate as the program set it on the device end (0 when unknown).
    int baudRate() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
