#pragma once
// "ComPort-Setting": choose the serial port; the choice is stored and the link
// switched to it at once. A device path may be typed into the list.

#include <QWidget>
#include <functional>

class QComboBox;
class QPushButton;
class TParams;
class IOperatorDialogs;

class TFComsettings : public QWidget {
    Q_OBJECT
public:
    TFComsettings(TParams& params, IOperatorDialogs& dialogs, QWidget* parent = nullptr);

    // Switches the link to the named port (the link's ResetLink); bound once the link exists.
    std::function<void(const QString&)> resetLink;
    // The system's port names; replaceable so the list can be shown with any set of ports.
    std::function<QStringList()> systemPorts;

    QComboBox* cbCOMno;
    QPushButton* okButton;

    void okButtonClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    TParams& m_params;
    IOperatorDialogs& m_dialogs;
};
