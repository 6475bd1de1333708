#include "windows/UComsettings.h"

#include "common/OperatorDialogs.h"
#include "settings/AT91Ini.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>

static QStringList reportedPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << info.portName();
    return names;
}

TFComsettings::TFComsettings(TParams& params, IOperatorDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), systemPorts(reportedPorts), m_params(params), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FComsettings"));
    setWindowTitle(QStringLiteral("ComPort-Setting"));
    cbCOMno = new QComboBox(this);
    cbCOMno->setObjectName(QStringLiteral("cbCOMno"));
    cbCOMno->setEditable(true); // a device path can be typed in
    cbCOMno->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for a device path; a longer one widens the window.
    cbCOMno->setMinimumContentsLength(32);
    cbCOMno->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int i = 1; i <= 15; ++i) cbCOMno->addItem(QStringLiteral("COM%1").arg(i));
    cbCOMno->setCurrentIndex(-1);
    okButton = new QPushButton(QStringLiteral("ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(cbCOMno);
    row->addWidget(okButton);
    row->setSizeConstraint(QLayout::SetFixedSize);
    connect(okButton, &QPushButton::clicked, this, &TFComsettings::okButtonClick);
}

void TFComsettings::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TFComsettings::FormShow() {
    const QStringList names = systemPorts();
    if (!names.isEmpty()) { // else the list keeps what it had
        cbCOMno->clear();
        cbCOMno->addItems(names);
    }
    // The port in use is always there and chosen, also a typed path the system does not list.
    const QString stored = m_params.Port();
    if (stored.isEmpty()) {
        cbCOMno->setCurrentIndex(-1);
        return;
    }
    int index = cbCOMno->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        cbCOMno->addItem(stored);
        index = cbCOMno->count() - 1;
    }
    cbCOMno->setCurrentIndex(index);
}

void TFComsettings::okButtonClick() {
    // A listed name, or a device path typed into the list.
    const QString name = cbCOMno->currentText().trimmed();
    if (name.isEmpty()) {
        m_dialogs.showMessage(QStringLiteral("no port selected"));
        return;
    }
    m_params.SetPort(name);
    if (resetLink) resetLink(name);
    hide();
}
