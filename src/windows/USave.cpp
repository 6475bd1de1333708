#include "windows/USave.h"

#include "recording/Durations.h"
#include "recording/Files.h"
#include "settings/AT91Ini.h"
#include "windows/PathField.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QValidator>
#include <utility>

namespace {

// Takes a label only as the store does: a character that a file name cannot hold is
// not even typed in.
class LabelValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        const QString refusal = TParams::LabelRefusal(input);
        if (refusal.isEmpty()) return Acceptable;
        m_refusal = refusal;
        return Invalid;
    }
    // Why the last text was refused.
    QString takeRefusal() const { return std::exchange(m_refusal, QString()); }

private:
    mutable QString m_refusal;
};

QString labelRule() {
    return QCoreApplication::translate("TFSave", "at most %1 characters that a file name can hold")
        .arg(TParams::MaxLabelLength);
}

} // namespace

TFSave::TFSave(TParams& params, TMyIO& myio, QAction& save1, IOperatorDialogs& dialogs)
    : m_params(params), m_myio(myio), m_save1(save1), m_dialogs(dialogs, this), m_hintTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("FSave"));
    setWindowTitle(tr("Save-Parameters"));
    FormCreate();
}

void TFSave::build() {
    auto make = [this](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    Label3 = make(new QLabel(tr("Label"), this), "Label3");
    edLabel = make(new QLineEdit(QStringLiteral("edLabel"), this), "edLabel");
    // No more than the store takes, and nothing it refuses, so what the field shows is
    // the label in use; a refused key is said beside the field, without a message box.
    edLabel->setMaxLength(TParams::MaxLabelLength);
    auto* validator = new LabelValidator(edLabel);
    edLabel->setValidator(validator);
    lbLabelHint = make(new QLabel(labelRule(), this), "lbLabelHint");
    lbLabelHint->setEnabled(false); // drawn dim while it only says the rule
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(6000);
    connect(m_hintTimer, &QTimer::timeout, this, [this] { showHint(QString()); });
    connect(edLabel, &QLineEdit::inputRejected, this, [this, validator] {
        const QString refusal = validator->takeRefusal();
        showHint(!refusal.isEmpty() ? refusal
                                    : tr("a label holds at most %1 characters").arg(TParams::MaxLabelLength));
    });
    RecBox = make(new QCheckBox(tr("recording on"), this), "RecBox");
    RecBox->setChecked(true);
    Label1 = make(new QLabel(tr("Duration [minutes]"), this), "Label1");
    DauerCombo = make(new QComboBox(this), "DauerCombo");
    for (const char* text : DurationTexts)
        DauerCombo->addItem(QCoreApplication::translate("Durations", text));
    DauerCombo->setCurrentIndex(DefaultDurationIndex);
    Label2 = make(new QLabel(tr("Current path:"), this), "Label2");
    edSave = make(new PathField(this), "edSave");
    edSave->setText(QStringLiteral("edSave"));
    edSave->setEnabled(false);
    edSave->setMinimumWidth(360);
    SaveOk = make(new QPushButton(tr("ok"), this), "SaveOk");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(edLabel, 0, 1);
    grid->addWidget(RecBox, 0, 2);
    grid->addWidget(lbLabelHint, 1, 1, 1, 2);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(DauerCombo, 2, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(edSave, 3, 1, 1, 2);
    grid->addWidget(SaveOk, 4, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // A change of state runs the handler, from a click or from code alike.
    connect(RecBox, &QCheckBox::toggled, this, &TFSave::RecBoxClick);
    connect(edLabel, &QLineEdit::textChanged, this, &TFSave::edLabelChange);
    connect(DauerCombo, &QComboBox::activated, this, &TFSave::DauerComboChange); // the operator's choice only
    connect(SaveOk, &QPushButton::clicked, this, &TFSave::SaveOkClick);
    Nachfueren();
}

void TFSave::FormCreate() {
    // A stored index outside the list selects the default duration.
    pMinutes = DurationMinutes[DurationIndexOrDefault(m_params.Duration())];
    // Recording on ("recording on" checked): a file with a generated name when none is open.
    if (!m_myio.LogOpen()) {
        const IOperatorDialogs::OwnedBy owned(m_dialogs.all(), this);
        m_myio.OpenFiles(false);
    }
    m_save1.setChecked(true);
}

void TFSave::Nachfueren() {
    const uint32_t index = DurationIndexOrDefault(m_params.Duration());
    pMinutes = DurationMinutes[index];
    if (!isBuilt()) return; // made from these when first shown
    RecBox->setChecked(m_myio.LogStatus.open);
    DauerCombo->setCurrentIndex(int(index));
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
    LazyWindow::showEvent(e);
    FormShow();
}

void TFSave::FormShow() {
    edSave->setText(m_params.MyPath() + m_myio.LogStatus.curname);
}

void TFSave::RecBoxClick() {
    // A file that cannot be opened is reported over this window.
    const IOperatorDialogs::OwnedBy owned(m_dialogs.all(), this);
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
        // The field is filled with the label in use at every start: that is no change to store.
        if (text != m_params.MyLabel()) m_params.SetLabel(text);
        return;
    }
    // Only a text set from outside the keyboard gets here (typed keys are refused as they
    // come): the field goes back to the label in use (which stores it again, as any change does).
    showHint(refusal);
    edLabel->setText(m_params.MyLabel());
}

void TFSave::showHint(const QString& refusal) {
    lbLabelHint->setText(refusal.isEmpty() ? labelRule() : refusal);
    lbLabelHint->setEnabled(!refusal.isEmpty());
    if (refusal.isEmpty())
        m_hintTimer->stop();
    else
        m_hintTimer->start(); // says it for a while, then the rule again
}

void TFSave::SaveOkClick() {
    hide();
}

void TFSave::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && !qobject_cast<QAbstractButton*>(focusWidget())) {
        SaveOk->click();
        return;
    }
    QWidget::keyPressEvent(e);
}
