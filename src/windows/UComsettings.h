#pragma once
// "ComPort-Setting": choose the serial port and its line settings; the choice is
// stored and the link switched to it at once. A device path or a gateway's URL may
// be typed into the list. The list shows each adapter's description, the port in
// use, the ports that opened lately and a chosen port that did not open.

#include "windows/LazyWindow.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class TParams;
class IOperatorDialogs;

class TFComsettings : public LazyWindow {
    Q_OBJECT
public:
    TFComsettings(TParams& params, IOperatorDialogs& dialogs);

    // Switches the link to the named port (the link's ResetLink); bound once the link exists.
    std::function<void(const QString&)> resetLink;
    // The port the link has open now; empty while none is open. Bound once the link exists.
    std::function<QString()> openPort = [] { return QString(); };
    // The system's port names; replaceable so the list can be shown with any set of ports.
    std::function<QStringList()> systemPorts;
    // What the system says of a port's adapter ("FT232R USB UART (FTDI)"); empty when nothing.
    std::function<QString(const QString&)> portDescription;

    // A list item's description (the port window's popup shows it beside the name).
    static constexpr int DescriptionRole = Qt::UserRole + 1;
    // The baud rates offered (any other positive whole number may be typed).
    static const QStringList BaudRates;
    // The ports offered while the system reports none: on Windows the designed COM1 to
    // COM15; elsewhere none (those names mean nothing there).
    static QStringList DesignedPorts();
    // The system's serial ports, in the order it reports them.
    static QStringList ReportedPorts();

    QComboBox* cbCOMno{};
    QLabel* lbPortInfo{}; // the chosen port's description, or a hint when there is no port
    QComboBox* cbBaudRate{};
    QComboBox* cbDataBits{};
    QComboBox* cbParity{};
    QComboBox* cbStopBits{};
    QComboBox* cbFlowControl{};
    QLabel* lbLineNote{};     // why the line settings are greyed (a raw TCP port)
    QLabel* lbSettingsNote{}; // stored texts that name no setting
    QPushButton* okButton{};

    void okButtonClick();

protected:
    void build() override;
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void fillPorts();
    void fillLineSettings();
    // The chosen port's description, and the line settings greyed where the gateway keeps its own.
    void showPortInfo();

    // One line setting: its box and the "iCom" value it stands for.
    struct Field {
        QComboBox* box;
        QString value;
        QString shown; // what the box showed when the window opened
    };
    QList<Field> m_fields;
    QStringList m_listed; // the list's base: the system's names (at first the designed ones)
    TParams& m_params;
    IOperatorDialogs& m_dialogs;
};
