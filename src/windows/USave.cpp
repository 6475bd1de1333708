#include "windows/USave.h"

#include "recording/Durations.h"
#include "recording/Files.h"
#include "common/OperatorDialogs.h"
#include "settings/AT91Ini.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFSave::TFSave(TParams& params, TMyIO& myio, QAction& save1, IOperatorDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_params(params), m_myio(myio), m_save1(save1), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FSave"));
    setWindowTitle(QStringLiteral("Save-Parameters"));
    auto make = [this](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    Label3 = make(new QLabel(QStringLiteral("Label"), this), "Label3");
    edLabel = make(new QLineEdit(QStringLiteral("edLabel"), this), "edLabel");
    // No more than the store takes, so what the field shows is the label in use.
    edLabel->setMaxLength(TParams::MaxLabelLength);
    RecBox = make(new QCheckBox(QStringLiteral("recording on"), this), "RecBox");
    RecBox->setChecked(true);
    Label1 = make(new QLabel(QStringLiteral("Duration [minutes]"), this), "Label1");
    DauerCombo = make(new QComboBox(this), "DauerCombo");
    for (const char* text : DurationTexts) DauerCombo->addItem(QString::fromLatin1(text));
    DauerCombo->setCurrentIndex(DefaultDurationIndex);
    Label2 = make(new QLabel(QStringLiteral("Current path:"), this), "Label2");
    edSave = make(new QLineEdit(QStringLiteral("edSave"), this), "edSave");
    edSave->setEnabled(false);
    edSave->setMinimumWidth(360);
    SaveOk = make(new QPushButton(QStringLiteral("ok"), this), "SaveOk");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(edLabel, 0, 1);
    grid->addWidget(RecBox, 0, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(DauerCombo, 1, 1);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(edSave, 2, 1, 1, 2);
    grid->addWidget(SaveOk, 3, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // A change of state runs the handler, from a click or from code alike.
    connect(RecBox, &QCheckBox::toggled, this, &TFSave::RecBoxClick);
    connect(edLabel, &QLineEdit::textChanged, this, &TFSave::edLabelChange);
    connect(DauerCombo, &QComboBox::activated, this, &TFSave::DauerComboChange); // the operator's choice only
    connect(SaveOk, &QPushButton::clicked, this, &TFSave::SaveOkClick);
    FormCreate();
}

void TFSave::FormCreate() {
    Nachfueren();
    RecBox->setChecked(true);
    m_save1.setChecked(RecBox->isChecked());
}

void TFSave::Nachfueren() {
    RecBox->setChecked(m_myio.LogStatus.open);
    // A stored index outside the list selects the default duration.
    const uint32_t index = DurationIndexOrDefault(m_params.Duration());
    DauerCombo->setCurrentIndex(int(index));
    pMinutes = DurationMinutes[index];
    edLabel->setText(m_params.MyLabel());
    edSave->setText(m_params.MyPath() + m_myio.LogStatus.curname);
}

void TFSave::ShowSave() {
    Nachfueren();
    show();
    raise();
    activateWindow();
}

void TFSave::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TFSave::FormShow() { edSave->setText(m_params.MyPath() + m_myio.LogStatus.curname); }

void TFSave::RecBoxClick() {
    if (RecBox->isChecked()) {
        m_myio.OpenFiles(false);
        edSave->setText(m_params.MyPath() + m_myio.LogStatus.curname);
    } else {
        m_myio.CloseFiles();
        edSave->setText(m_params.MyPath());
    }
    m_save1.setChecked(RecBox->isChecked());
}

void TFSave::DauerComboChange(int index) {
    if (index < 0) return;
    m_params.SetDuration(uint32_t(index));
    pMinutes = DurationMinutes[index];
}

void TFSave::edLabelChange(const QString& text) {
    const QString refusal = TParams::LabelRefusal(text);
    if (refusal.isEmpty()) {
        m_params.SetLabel(text);
        return;
    }
    // The field goes back to the label in use (which stores it again, as any change does).
    m_dialogs.showMessage(refusal);
    edLabel->setText(m_params.MyLabel());
}

void TFSave::SaveOkClick() { hide(); }
