/*
 * Builds the tracker's motion-control window and links each button to one call on ctx.Remote. Each
 * command reports on meShow, while the AutoRefresh loop reads positions into meRefresh through
 * readPositions. The mode and sub-mode radio groups are state shared between the operator and the
 * code: showModes selects items from what the controller reports, and ModeGroupClick sends a mode
 * only when the operator clicks one. Two StaleReadouts watch the position fields and the flag
 * fields, and each one is marked fresh only after a successful read of its values. All handlers
 * use the widgets created in build, so build must run first.
 */
#include "windows/UMode.h"

#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "params/IROM.h"
#include "readouts/ModeTexts.h"
#include "rpc/RPC.h"
#include "windows/AutoRefresh.h"
#include "windows/StaleReadouts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Gives the widget its object name and returns the same pointer, so it can be created, named and
// stored in one expression.
template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// Wide enough for "%8.3f" of any angle, no wider.
QLineEdit* numberField(QLineEdit* e) {
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 16);
    return e;
}

QLineEdit* readOnlyField(const char* name) {
    // Naming, the fixed number width and read-only all apply to each display field built here.
    auto* e = numberField(named(new QLineEdit, name));
    e->setReadOnly(true);
    return e;
}

// A group of two read-only fields, PA above SA.
QGroupBox* pairBox(const QString& caption, const char* name, QLineEdit* pa, QLineEdit* sa) {
    auto* box = named(new QGroupBox(caption), name);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("PA")), 0, 0);
    grid->addWidget(pa, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("SA")), 1, 0);
    grid->addWidget(sa, 1, 1);
    return box;
}

// Each radio button gets its index in items as its id, so the group's ids equal the mode or
// sub-mode numbers. The QButtonGroup is returned through `group` and parented to owner, because it
// is not a widget and the box does not own it.
QGroupBox* radioGroup(const QString& caption, const char* name, const QStringList& items,
                      QButtonGroup*& group, QObject* owner) {
    auto* box = named(new QGroupBox(caption), name);
    auto* column = new QVBoxLayout(box);
    group = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i]);
        group->addButton(b, i);
        column->addWidget(b);
    }
    // The stretch keeps the buttons packed at the top when the box is taller than its list.
    column->addStretch();
    return box;
}

// The end of an action note: the status, and the controller's answer only when it answered.
QString outcome(EStatus st, int32_t err) {
    // For example, st == ok with err 3 gives "status:" plus StatusStr(ok) plus " err:3". On any
    // other status the err part is left out, because err was never answered.
    return QStringLiteral("status:") + TUtil::StatusStr(st) +
           (st == ok ? QStringLiteral(" err:%1").arg(err) : QString());
}

// Selects the item `index`, or none when the list has no such item.
void selectItem(QButtonGroup* group, int index) {
    // button() returns null for an id the group lacks, such as a negative number or one past the
    // list, and then the current selection is cleared instead.
    if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
        return;
    }
    group->setExclusive(false); // an exclusive group cannot uncheck its last button
    if (QAbstractButton* checked = group->checkedButton()) checked->setChecked(false);
    // Exclusivity comes back at once, so later operator clicks still select only one item.
    group->setExclusive(true);
}
} // namespace

// The object name stays fixed while the title is translated.
TFMode::TFMode(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FMode"), tr("Positions and Modes")) {}

void TFMode::build() {
    // The modes and sub-modes by the tracker's own names.
    ModeGroup = radioGroup(tr("Mode"), "ModeGroup", ModeItems, m_modes, this);
    SubGroup = radioGroup(tr("Sub-Mode"), "SubGroup", SubItems, m_subs, this);
    SubGroup->setEnabled(false); // display only
    // Buttons that give a procedure's name (GetMode, GetPos, ChkAxis) keep it in every language.
    GetModeButton = named(new QPushButton(QStringLiteral("GetMode")), "GetModeButton");

    SetPosBox = named(new QGroupBox(tr("Go to Position")), "SetPosBox");
    // The target fields start at "0" so that SetTarget always has text to parse.
    edPA = numberField(named(new QLineEdit(QStringLiteral("0")), "edPA"));
    edSA = numberField(named(new QLineEdit(QStringLiteral("0")), "edSA"));
    AstroBox = named(new QCheckBox(tr("Astro")), "AstroBox");
    GoToPosButton = named(new QPushButton(tr("SetTarget")), "GoToPosButton");
    {
        auto* grid = new QGridLayout(SetPosBox);
        auto* paLabel = new QLabel(QStringLiteral("PA"));
        auto* saLabel = new QLabel(QStringLiteral("SA"));
        for (QWidget* w : std::initializer_list<QWidget*>{paLabel, saLabel, edPA, edSA})
            w->setToolTip(tr("in Degrees"));
        grid->addWidget(paLabel, 0, 0);
        grid->addWidget(edPA, 0, 1);
        grid->addWidget(AstroBox, 0, 2);
        grid->addWidget(saLabel, 1, 0);
        grid->addWidget(edSA, 1, 1);
        grid->addWidget(GoToPosButton, 1, 2);
        // The spare column takes the extra width, which keeps the fields and buttons to the left.
        grid->setColumnStretch(3, 1);
    }

    edTAPA = readOnlyField("edTAPA");
    edTASA = readOnlyField("edTASA");
    edTTPA = readOnlyField("edTTPA");
    edTTSA = readOnlyField("edTTSA");
    edCAPA = readOnlyField("edCAPA");
    edCASA = readOnlyField("edCASA");
    edCTPA = readOnlyField("edCTPA");
    edCTSA = readOnlyField("edCTSA");
    edePA = readOnlyField("edePA");
    edeSA = readOnlyField("edeSA");
    edhPA = readOnlyField("edhPA");
    edhSA = readOnlyField("edhSA");
    edflg = readOnlyField("edflg");
    GetPosButton = named(new QPushButton(QStringLiteral("GetPos")), "GetPosButton");
    auto* positions = new QHBoxLayout;
    // These pairs match the index order GetPos uses in readPositions: target astro, target
    // tracker, current astro and current tracker, then encoder and hall counts.
    positions->addWidget(pairBox(tr("Target Astron"), "TABox", edTAPA, edTASA));
    positions->addWidget(pairBox(tr("Targ Tracker"), "TTBox", edTTPA, edTTSA));
    positions->addWidget(pairBox(tr("current Astro"), "CABox", edCAPA, edCASA));
    positions->addWidget(pairBox(tr("cur.Tracker"), "CTBox", edCTPA, edCTSA));
    positions->addWidget(pairBox(tr("Encoders"), "EGroupBox", edePA, edeSA));
    positions->addWidget(pairBox(tr("Hallsensors"), "HGroupBox", edhPA, edhSA));

    auto* ZeroBox = named(new QGroupBox(QStringLiteral("FindZero")), "ZeroBox");
    PABox = named(new QComboBox, "PABox");
    // GoButtonClick combines the two boxes' current indices into one FindZero code.
    PABox->addItems(PAZeroItems);
    SABox = named(new QComboBox, "SABox");
    SABox->addItems(SAZeroItems);
    GoButton = named(new QPushButton(tr("Go")), "GoButton");
    CheckButton = named(new QPushButton(QStringLiteral("ChkAxis")), "CheckButton");
    {
        auto* row = new QHBoxLayout(ZeroBox);
        row->addWidget(PABox);
        row->addWidget(SABox);
        row->addWidget(GoButton);
        row->addWidget(CheckButton);
    }

    auto* RunMotors = named(new QGroupBox(tr("Run Motors")), "RunMotors");
    edPAmot = numberField(named(new QLineEdit(QStringLiteral("0")), "edPAmot"));
    edSAmot = numberField(named(new QLineEdit(QStringLiteral("0")), "edSAmot"));
    RunButton = named(new QPushButton(tr("Run")), "RunButton");
    ResetButton = named(new QPushButton(tr("Reset")), "ResetButton");
    QFont bold = ResetButton->font();
    bold.setBold(true);
    ResetButton->setFont(bold);
    ResetButton->setToolTip(tr("stops motors"));
    {
        auto* row = new QHBoxLayout(RunMotors);
        row->addWidget(new QLabel(QStringLiteral("PA")));
        row->addWidget(edPAmot);
        row->addWidget(new QLabel(QStringLiteral("SA")));
        row->addWidget(edSAmot);
        row->addStretch();
        row->addWidget(RunButton);
        row->addWidget(ResetButton);
    }

    meShow = named(new QLineEdit, "meShow");
    meShow->setReadOnly(true);
    // The live refresh reports on a line of its own: the last command's outcome stays readable.
    meRefresh = named(new QLineEdit, "meRefresh");
    meRefresh->setReadOnly(true);
    meRefresh->setPlaceholderText(tr("auto: not reading"));
    // The reader always wraps readPositions' status, so each refresh sends a GetPos and reports a
    // status.
    Auto = new AutoRefresh(
        *this, ctx, [this] { return std::optional<EStatus>(readPositions(meRefresh)); }, meRefresh);
    lbFlags = named(new QLabel, "lbFlags");
    lbFlags->setToolTip(tr("the axis flags set in the word beside"));
    lbStale = named(new QLabel, "lbStale");
    // The twelve position fields share lbStale, which shows their age once they can no longer be
    // refreshed.
    m_stalePositions = new StaleReadouts(
        ctx.clock, ctx.link,
        {edTAPA, edTASA, edTTPA, edTTSA, edCAPA, edCASA, edCTPA, edCTSA, edePA, edeSA, edhPA, edhSA}, lbStale,
        this);
    // The flags have no age label of their own. They get their own tracker because ChkAxis
    // refreshes them without the positions.
    m_staleFlags = new StaleReadouts(ctx.clock, ctx.link, {edflg, lbFlags}, nullptr, this);

    auto* top = new QHBoxLayout;
    top->addWidget(ModeGroup);
    top->addWidget(SubGroup);
    auto* right = new QVBoxLayout;
    right->addWidget(SetPosBox);
    auto* modeButtons = new QHBoxLayout;
    modeButtons->addWidget(GetModeButton);
    modeButtons->addStretch();
    right->addLayout(modeButtons);
    right->addStretch();
    // A stretch factor of 1 gives the spare width to the target and GetMode column.
    top->addLayout(right, 1);

    auto* flags = new QHBoxLayout;
    flags->addWidget(new QLabel(tr("flags")));
    flags->addWidget(edflg);
    flags->addWidget(lbFlags, 1);
    auto* reads = new QHBoxLayout;
    reads->addWidget(GetPosButton);
    reads->addWidget(Auto);
    reads->addWidget(meRefresh, 1);

    auto* commands = new QHBoxLayout;
    commands->addWidget(ZeroBox);
    commands->addWidget(RunMotors, 1);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(positions);
    all->addWidget(lbStale);
    all->addLayout(flags);
    all->addLayout(reads);
    all->addLayout(commands);
    all->addWidget(meShow);

    onClick(GetModeButton, &TFMode::GetModeButtonClick);
    onClick(GoToPosButton, &TFMode::GoToPosButtonClick);
    onClick(GetPosButton, &TFMode::GetPosButtonClick);
    onClick(GoButton, &TFMode::GoButtonClick);
    onClick(CheckButton, &TFMode::CheckButtonClick);
    onClick(RunButton, &TFMode::RunButtonClick);
    onClick(ResetButton, &TFMode::ResetButtonClick);
    setMainButton(GetPosButton); // Enter reads; modes, targets and motors take a click
    setStatusLine(meShow);
    // Clicks only: selecting a mode read back from the controller sends nothing.
    resize(sizeHint()); // the designed size, until the view record says otherwise

    // Only idClicked is connected. User clicks emit it, but setChecked does not, so showModes'
    // selections never reach ModeGroupClick.
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int mode) { guarded([this, mode] { ModeGroupClick(mode); }); });
}

// The enum values are used directly as button ids. A number beyond the list leaves the group with
// nothing selected, and UnknownModeNote supplies the text the status line adds for such a number.
QString TFMode::showModes(Emode mode, Esubm subm) {
    selectItem(m_modes, mode);
    selectItem(m_subs, subm);
    return UnknownModeNote(mode, subm);
}

// On a failed exchange, note is left untouched, so callers that start with an empty note add
// nothing.
EStatus TFMode::readBackModes(QString& note) {
    Emode mode{};
    Esubm subm{};
    const EStatus st = ctx.Remote.GetMode(mode, subm);
    // After a failed exchange the answer is not the controller's: the groups keep what they show.
    if (st == ok) note = showModes(mode, subm);
    return st;
}

void TFMode::GetModeButtonClick() {
    QString note;
    const EStatus st = readBackModes(note);
    // On success the note from showModes follows the stamped text. On failure only the status is
    // shown.
    meShow->setText(st == ok ? Stamped(tr(" modes updated")) + note
                             : tr("GetMode failed status:%1").arg(TUtil::StatusStr(st)));
}

// The note names the mode from ModeItems, or "?" for an id beyond the list.
void TFMode::ModeGroupClick(int mode) {
    uint32_t err = 0;
    const EStatus st = ctx.Remote.SetMode(uint32_t(mode), err);
    ctx.Util.NoteAction(QStringLiteral("SetMode %1 (%2) - ")
                            .arg(mode)
                            .arg(mode < ModeItems.size() ? ModeItems[mode] : QStringLiteral("?")) +
                        outcome(st, int32_t(err)));
    // err means something only when the controller answered.
    QString text = st == ok ? ShownModeText(SetModeResultText(err))
                            : tr("SetMode failed status:%1").arg(TUtil::StatusStr(st));
    // After SetMode, the groups are read back so they show the mode the controller actually holds,
    // not merely the item clicked. If the controller refused, its current mode is selected again.
    QString note;
    const EStatus back = readBackModes(note);
    text += back == ok ? note : tr(" - GetMode failed status:%1").arg(TUtil::StatusStr(back));
    meShow->setText(text);
}

void TFMode::GoToPosButtonClick() {
    // An empty field stops here with a message box, and nothing is sent.
    if (edPA->text().isEmpty()) {
        ctx.dialogs.showMessage(tr("PA-field is empty!"));
        return;
    }
    if (edSA->text().isEmpty()) {
        ctx.dialogs.showMessage(tr("SA-field is empty!"));
        return;
    }
    const Ecosys cosys = AstroBox->isChecked() ? ASTRO : TRACKER;
    const TIROM block = ctx.eeprom(); // as it stands now, while the message boxes below are open
    // Parses one axis within its travel range and shows the value that will be sent.
    const auto parseAxis = [&](QLineEdit* field, const QString& rangeError, int axis, float& value) {
        // Axis 0 is PA and axis 1 is SA. Each axis's travel range comes from the EEPROM block
        // copied above.
        const AxisRange range = AxisRangeDeg(block, axis);
        // GetSingle returns nonzero when the text fails to parse or falls outside the range.
        const uint32_t k = ctx.Util.GetSingle(field->text(), rangeError, range.low, range.high, value);
        value = ShownTarget(value, range);
        field->setText(DegreesText(value));
        return k;
    };
    // Both axes are always parsed, so every faulty field is named at once.
    float pa = 0, sa = 0;
    const uint32_t kp = parseAxis(edPA, tr("PA out of range"), 0, pa);
    const uint32_t ks = parseAxis(edSA, tr("SA out of range"), 1, sa);
    if (kp != 0 || ks != 0) {
        meShow->setText(Stamped(tr(" error(s) in arguments - SetPos not sent")));
        return;
    }
    uint32_t err = 0;
    // The fields hold degrees and SetPos takes radians. The action note logs the degrees with
    // three decimals.
    const EStatus st = ctx.Remote.SetPos(cosys, DegToRad(pa), DegToRad(sa), err);
    ctx.Util.NoteAction(QStringLiteral("SetPos %1 PA %2 SA %3 degrees - ")
                            .arg(cosys == ASTRO ? QStringLiteral("astro") : QStringLiteral("tracker"))
                            .arg(double(pa), 0, 'f', 3)
                            .arg(double(sa), 0, 'f', 3) +
                        outcome(st, int32_t(err)));
    // Both the status and err are shown whatever the status is.
    meShow->setText(
        Stamped(tr(" SetPos sent - status:%1 err-returned:%2").arg(TUtil::StatusStr(st)).arg(int32_t(err))));
}

void TFMode::GetPosButtonClick() {
    readPositions(meShow);
}

void TFMode::showFlags(const QString& word, uint32_t flags) {
    edflg->setText(word);
    const QStringList names = ShownAxisFlagNames(flags);
    // An empty list of names is shown as "no flag set" rather than as a blank label.
    lbFlags->setText(names.isEmpty() ? tr("no flag set") : names.join(QStringLiteral(", ")));
}

EStatus TFMode::readPositions(QLineEdit* line) {
    Emode mode{};
    Esubm subm{};
    Single4 trg{}, pos{};
    Int4 raw{};
    uint32_t flg = 0;
    const EStatus st = ctx.Remote.GetPos(mode, subm, trg, pos, raw, flg);
    // On failure the fields keep their old values and the stale trackers are not refreshed, so
    // lbStale can show how old those values are.
    if (st != ok) {
        line->setText(tr("GetPos failed status:%1").arg(TUtil::StatusStr(st)));
        return st;
    }
    // Index 0 and 1 are astro PA and SA, and 2 and 3 are tracker PA and SA. In raw, the encoders'
    // PA and SA come before the hall sensors'.
    QLineEdit* const targets[4] = {edTAPA, edTASA, edTTPA, edTTSA};
    QLineEdit* const current[4] = {edCAPA, edCASA, edCTPA, edCTSA};
    QLineEdit* const counts[4] = {edePA, edeSA, edhPA, edhSA};
    for (int i = 0; i < 4; ++i) {
        targets[i]->setText(AngleText(trg[i]));
        current[i]->setText(AngleText(pos[i]));
        counts[i]->setText(CountText(raw[i]));
    }
    showFlags(FlagsText(flg), flg);
    m_stalePositions->fresh();
    m_staleFlags->fresh();
    // GetPos also reports mode and sub-mode, so each position read updates the radio groups as
    // well.
    line->setText(Stamped(tr(" GetPos done - status:ok")) + showModes(mode, subm));
    return st;
}

void TFMode::GoButtonClick() {
    // A code of 0 means neither axis was given anything to find, and then nothing is sent.
    const int32_t se = FindZeroCode(PABox->currentIndex(), SABox->currentIndex());
    if (se == 0) {
        meShow->setText(tr("Findzero - nothing selected - nothing sent"));
        return;
    }
    int32_t err = 0;
    const EStatus st = ctx.Remote.FindZero(se, err);
    // value() gives an empty string for an index outside the list. The code is logged in uppercase
    // hex, so se = 18 appears as "$12".
    ctx.Util.NoteAction(QStringLiteral("FindZero %1, %2 ($%3) - ")
                            .arg(PAZeroItems.value(PABox->currentIndex()),
                                 SAZeroItems.value(SABox->currentIndex()),
                                 QString::number(se, 16).toUpper()) +
                        outcome(st, err));
    meShow->setText(FindZeroText(se, err, st));
}

void TFMode::CheckButtonClick() {
    uint32_t word = 0;
    const EStatus st = ctx.Remote.ChkAxis(word);
    // The stale tracker is marked fresh only when the exchange succeeded, so the flags' age keeps
    // counting after a failure.
    showFlags(AxisWordText(word), word); // as it came, also after a failed exchange
    if (st == ok) m_staleFlags->fresh();
    meShow->setText(ChkAxisText(st, word));
}

void TFMode::RunButtonClick() {
    int32_t pa = 0, sa = 0;
    // GetInt results below 2 are accepted. The value it produced is written back to the field so
    // the operator sees exactly what is sent.
    const uint32_t er0 =
        ctx.Util.GetInt(edPAmot->text(), tr("PA-value"), -MotorDriveLimit, MotorDriveLimit, pa);
    const uint32_t er1 =
        ctx.Util.GetInt(edSAmot->text(), tr("SA-value"), -MotorDriveLimit, MotorDriveLimit, sa);
    if (er0 >= 2 || er1 >= 2) {
        meShow->setText(tr("RunMotors - arg errors"));
        return;
    }
    // A clamped value is sent; the field shows it.
    edPAmot->setText(QString::number(pa));
    edSAmot->setText(QString::number(sa));
    // The first argument is 1 to run, and Reset sends 0 to stop. Each field value is multiplied by
    // MotorDriveScale before it is sent.
    const EStatus st = ctx.Remote.RunMotors(1, pa * MotorDriveScale, sa * MotorDriveScale);
    ctx.Util.NoteAction(
        QStringLiteral("RunMotors PA %1 SA %2 - status:%3").arg(pa).arg(sa).arg(TUtil::StatusStr(st)));
    meShow->setText(tr("RunMotors done - st:%1").arg(TUtil::StatusStr(st)));
    afterMotors(st);
}

void TFMode::ResetButtonClick() {
    // Reset sends without reading the fields.
    const EStatus st = ctx.Remote.RunMotors(0, 0, 0);
    ctx.Util.NoteAction(QStringLiteral("RunMotors stop (Reset) - status:") + TUtil::StatusStr(st));
    meShow->setText(tr("ResetMotors done - st:%1").arg(TUtil::StatusStr(st)));
    // The fields are zeroed, so a later Run sends zero drive unless new values are typed.
    edPAmot->setText(QStringLiteral("0"));
    edSAmot->setText(QStringLiteral("0"));
    afterMotors(st);
}

void TFMode::afterMotors(EStatus motorStatus) {
    // On success, GetModeButtonClick replaces the motor report on the status line with its own
    // report.
    if (motorStatus == ok) {
        GetModeButtonClick();
        return;
    }
    // A motor command that got no answer stays on the status line; the groups still follow the controller.
    QString note;
    // On failure the motor text stays, and only a successful read-back's note is appended to it.
    if (readBackModes(note) == ok) meShow->setText(meShow->text() + note);
}
