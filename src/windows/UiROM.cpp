#include "windows/UiROM.h"

#include "common/Clock.h"
#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "link/SerialSettings.h"
#include "params/BlockCompare.h"
#include "params/ParamFile.h"
#include "readouts/BlockChanges.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"
#include "windows/UCompare.h"
#include "windows/WindowPlace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <cstring>

namespace {
// A reply that ends before its results carries no result: the bytes after its end are
// an older reply's. It counts as a byte-count error.
EStatus withResults(const TRemote& remote, EStatus st, int resultBytes) {
    const int arrived = int(remote.Recvd().bc) - 1 - ReplyHeaderSize; // the last byte is the checksum
    return st == ok && arrived < resultBytes ? bcerror : st;
}

// The compare window's marker: readable on the dark style and on a light one.
const QColor MarkBackground(255, 200, 80);
const QColor MarkText(Qt::black);

// Marks a control as changed since the block's source, or takes the mark away (the
// control then inherits its palette again); true when marked.
bool mark(QWidget* w, bool changed, const QString& was) {
    if (w->property(TFIROM::ChangedProperty).toBool() != changed) {
        w->setProperty(TFIROM::ChangedProperty, changed);
        QPalette p;
        if (changed)
            for (QPalette::ColorRole r : {QPalette::Base, QPalette::Button})
                p.setColor(r, MarkBackground);
        if (changed)
            for (QPalette::ColorRole r : {QPalette::Text, QPalette::ButtonText})
                p.setColor(r, MarkText);
        w->setPalette(p);
        if (qobject_cast<QCheckBox*>(w)) {
            // Its box alone is small: the caption says it too.
            QFont f = w->font();
            f.setBold(changed);
            w->setFont(f);
        }
    }
    w->setToolTip(changed ? QCoreApplication::translate("TFIROM", "changed: the source had %1").arg(was)
                          : QString());
    return changed;
}

uint32_t bitsAt(const TIROM& b, std::size_t offset) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&b) + offset, sizeof v);
    return v;
}
} // namespace

TFIROM::TFIROM(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FIROM"), tr("IROM")) {
    eeprom = ctx.Params.EEData();
}

TFIROM::~TFIROM() = default;

void TFIROM::FormCreate() {
    eeprom = ctx.Params.EEData();
    SetOrigin(tr("stored copy"));
    StatusMsg(tr("parameters from registry"));
    ToolWindow::FormCreate();
}

void TFIROM::showEvent(QShowEvent* e) {
    ToolWindow::showEvent(e);
    // Each showing starts from the current block; a window coming back from the task
    // bar (a spontaneous show) keeps what the operator typed.
    if (!e->spontaneous()) UpdateView();
}

bool TFIROM::eventFilter(QObject* watched, QEvent* e) {
    // A context menu that opens over the field is no leave.
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        WertExit();
    return ToolWindow::eventFilter(watched, e);
}

void TFIROM::WertExit() {
    // The message box of a running check takes the focus: that starts no second check,
    // and leaves that come while a check waits to run are that same check.
    if (m_checking || m_checkWaiting) return;
    m_checkWaiting = true;
    // Runs once the focus change is complete (a button pressed with the mouse is down
    // by then and lets go when a message box appears), inside the handler guard.
    QMetaObject::invokeMethod(
        this,
        [this] {
            guarded([this] {
                m_checkWaiting = false;
                ChkSettings(Telling::NewFaultsAside);
            });
        },
        Qt::QueuedConnection);
}

QString TFIROM::BaudLocal() {
    // Read afresh: the port window may have changed it since the last showing.
    return ctx.Params.GetSerialSettings().BaudRate;
}

void TFIROM::UpdateView() {
    const IROMForm form = FormOf(eeprom, ctx.Params.pGears);
    edVers->setText(VersionText(eeprom.Vers));
    // Only changed texts are written: the field the operator has just entered keeps its selection.
    for (int i = 0; i < IROMFieldCount; ++i)
        if (fields[i]->text() != form.texts[i]) fields[i]->setText(form.texts[i]);
    gearPA->setCurrentIndex(form.gear[0]);
    gearSA->setCurrentIndex(form.gear[1]);
    edBaudLocal->setText(BaudLocal());
    edBaudRemote->setText(QStringLiteral("57600"));
    for (int n = 0; n < 32; ++n)
        boxes[n]->setChecked((form.tbits >> n) & 1u);
    m_filled = form;
    m_shown = eeprom;
    UpdateMarkers();
}

namespace {
// The check's messages, kept in their order instead of shown.
class CollectedMessages final : public IOperatorDialogs {
public:
    QStringList messages;
    void showMessage(const QString& text) override { messages << text; }
    QString askSaveFileName(const QString&) override { return {}; }
};

// The field a message of the check is about ("Bad string in Io", "Io is too large - fixed").
int FieldOfMessage(const QString& m) {
    for (int i = 0; i < IROMFieldCount; ++i) {
        const QString name = FieldName(IROMFields[i]);
        if (m == TUtil::BadStringMessage(name) || m == TUtil::TooSmallMessage(name) ||
            m == TUtil::TooLargeMessage(name))
            return i;
    }
    return -1;
}
} // namespace

void TFIROM::ChkSettings(Telling telling) {
    m_checking = true;
    const auto done = qScopeGuard([this] { m_checking = false; });
    IROMForm form;
    for (int i = 0; i < IROMFieldCount; ++i)
        form.texts[i] = fields[i]->text();
    form.gear[0] = gearPA->currentIndex();
    form.gear[1] = gearSA->currentIndex();
    form.tbits = 0;
    for (int n = 0; n < 32; ++n)
        if (boxes[n]->isChecked()) form.tbits |= 1u << n;
    CollectedMessages collected;
    TUtil reader(collected, ctx.clock, [] { return Severe; });
    chkok = ReadForm(form, m_filled, m_shown, ctx.Params.pGears, reader, ee);
    for (const QString& m : collected.messages) {
        const int field = FieldOfMessage(m);
        const QString typed = field >= 0 ? fields[field]->text() : QString();
        if (telling == Telling::Every) {
            ctx.dialogs.showMessage(m);
        } else if (field < 0 || !m_told.contains(field) || m_told[field] != typed) {
            ctx.dialogs.showNotice(m); // the operator may be typing in the next field
        }
        if (field >= 0) m_told[field] = typed;
    }
    if (chkok) {
        eeprom = ee;
        UpdateView();
    }
}

void TFIROM::StatusMsg(const QString& s) {
    m_status = Stamped(s);
    if (isBuilt()) edStatus->setText(m_status);
}

void TFIROM::SetOrigin(const QString& what) {
    const QDateTime now = ctx.clock.now();
    m_origin = tr("%1 at %2", "block source at time").arg(what, now.toString(QStringLiteral("hh:mm")));
    m_originTip =
        tr("%1 at %2", "block source at time").arg(what, now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    m_base = eeprom;
    if (!isBuilt()) return;
    edSource->setToolTip(m_originTip);
    UpdateMarkers();
}

void TFIROM::UpdateMarkers() {
    // A field differs from the source when its text has been changed since the view was
    // filled, or when the block holds another value there than the source had.
    const bool filled = !m_filled.texts[0].isEmpty(); // the window has been shown
    int changed = 0;
    for (int i = 0; i < IROMFieldCount; ++i) {
        const IROMField& f = IROMFields[i];
        const bool typed = filled && fields[i]->text() != m_filled.texts[i];
        const bool differs = bitsAt(eeprom, f.offset) != bitsAt(m_base, f.offset);
        changed += mark(fields[i], typed || differs, FieldText(f, m_base).trimmed());
    }
    QComboBox* gears[2] = {gearPA, gearSA};
    for (int a = 0; a < 2; ++a) {
        const int was = GearIndex(ctx.Params.pGears, m_base.gears[a]);
        const bool chosen = filled && gears[a]->currentIndex() != m_filled.gear[a];
        const bool differs =
            std::bit_cast<uint32_t>(eeprom.gears[a]) != std::bit_cast<uint32_t>(m_base.gears[a]);
        changed += mark(gears[a], chosen || differs, gearPA->itemText(was));
    }
    bool bits = false;
    for (int n = 0; n < 32; ++n) {
        const bool was = (m_base.tbits >> n) & 1u;
        const bool differs =
            (filled && boxes[n]->isChecked() != was) || bool((eeprom.tbits >> n) & 1u) != was;
        bits = mark(boxes[n], differs, was ? tr("it set") : tr("it clear")) || bits;
    }
    changed += bits;
    QString text = m_origin;
    if (changed == 1) text += tr(" - 1 field changed");
    if (changed > 1) text += tr(" - %1 fields changed").arg(changed);
    edSource->setText(text);
}

namespace {
// The tracker on the link's port now is the one that port and identity name.
bool SameTracker(const TRemote& remote, bool known, const QString& port, const QString& identity) {
    if (!known || port != remote.PortName()) return false;
    // Only a tracker known to be another one on the same port makes it another.
    const TRemote::Identity& id = remote.LastIdentity();
    const QString now = id.port == port ? id.text : QString();
    return identity.isEmpty() || now.isEmpty() || now == identity;
}
} // namespace

bool TFIROM::FromThisTrackersRam() const {
    return SameTracker(ctx.Remote, m_ram.known, m_ram.port, m_ram.identity);
}

TFIROM::RamSource TFIROM::ThisTracker() const {
    const QString port = ctx.Remote.PortName();
    const TRemote::Identity& id = ctx.Remote.LastIdentity();
    return {true, port, id.port == port ? id.text : QString()};
}

void TFIROM::NoteThisTrackersRam() {
    m_ram = ThisTracker();
    m_ramHeld = m_ram;
    m_ramBlock = eeprom;
}

QString TFIROM::ChangedSinceRam(const TIROM& sent) const {
    if (!SameTracker(ctx.Remote, m_ramHeld.known, m_ramHeld.port, m_ramHeld.identity))
        return QStringLiteral(" (changed: unknown - tracker RAM not read)");
    QStringList keys;
    for (const QJsonValue& d :
         BlockDifferences(m_ramBlock, sent, QStringLiteral("ram"), QStringLiteral("sent")))
        keys << d.toObject().value(QStringLiteral("key")).toString();
    const QString list = keys.isEmpty() ? QStringLiteral("none") : keys.join(QStringLiteral(", "));
    return QStringLiteral(" (changed: ") + list + u')';
}

bool TFIROM::Confirm(const QString& title, const QString& question, const QString& action) {
    return ctx.dialogs.askConfirm(title, tr("%1\n\nTracker: %2").arg(question, TrackerName()), action);
}

void TFIROM::GetRAMButtonClick() {
    TIROM block = eeprom;
    uint32_t romstatus = 0;
    const EStatus st = withResults(ctx.Remote, ctx.Remote.GetROMP(block, romstatus), IROMSize);
    if (st != ok) {
        StatusMsg(tr("GetROMP failed status:%1").arg(TUtil::StatusStr(st)));
        return;
    }
    eeprom = block; // as it arrived: nothing of it is checked here
    NoteThisTrackersRam();
    SetOrigin(tr("tracker RAM"));
    UpdateView();
    StatusMsg(tr("GetROMP ok "));
}

void TFIROM::PutRAMButtonClick() {
    ChkSettings();
    if (!chkok) {
        StatusMsg(tr("send skipped - errors in settings"));
        return;
    }
    // A block that has not come from this tracker's RAM could overwrite it with old values:
    // the question names the values that change, from what the RAM holds now.
    if (!FromThisTrackersRam()) {
        const std::optional<TIROM> ram = ReadRamForQuestion();
        const QString changes = ram ? tr("Values that change in the tracker's RAM (RAM -> editor):\n%1")
                                          .arg(BlockChangeLines(*ram, eeprom, ctx.Params.pGears))
                                    : m_unreadRam;
        if (!Confirm(Button2->text().remove(u'&'),
                     tr("PutRAM replaces the tracker's RAM block with the editor's block, which has "
                        "not come from this tracker's RAM since the program started.\n\nBlock: %1\n\n%2")
                         .arg(m_origin, changes),
                     Button2->text())) {
            StatusMsg(tr("PutRAM cancelled - nothing sent"));
            return;
        }
    }
    const QString changed = ChangedSinceRam(eeprom);
    const EStatus st = ctx.Remote.SetROMP(eeprom);
    ctx.Util.NoteAction(QStringLiteral("SetROMP block sent to RAM - status:") + TUtil::StatusStr(st) +
                        changed);
    if (st == ok) {
        NoteThisTrackersRam();
        SetOrigin(tr("sent to tracker RAM"));
    }
    StatusMsg(st == ok ? tr("SetROMP ok ") : tr("send failed - status:%1").arg(TUtil::StatusStr(st)));
}

void TFIROM::flashReadClick() {
    flashRequest(0);
}
void TFIROM::flashWriteClick() {
    // What changes in flash: the RAM block as it is now against the flash copy, where this
    // tracker's flash copy has been seen (Compare's "Flash...", or an earlier Write).
    const std::optional<TIROM> ram = ReadRamForQuestion();
    const bool flashKnown =
        SameTracker(ctx.Remote, m_flashHeld.known, m_flashHeld.port, m_flashHeld.identity);
    const QString changes =
        !ram         ? m_unreadRam
        : flashKnown ? tr("Values that change in flash (flash -> RAM):\n%1")
                           .arg(BlockChangeLines(m_flashBlock, *ram, ctx.Params.pGears))
                     : tr("The flash copy has not been read since the program started (\"%1\", \"%2\" reads "
                          "it): which "
                          "values change in flash is not known.")
                           .arg(CompareButton->text().remove(u'&'), TFCompare::tr("Flash...").remove(u'&'));
    if (!Confirm(tr("Flash Write"),
                 tr("Write copies the tracker's RAM block into its flash, in place of the flash "
                    "copy it holds now.\n\n%1")
                     .arg(changes),
                 flashWrite->text())) {
        StatusMsg(tr("flash write cancelled - nothing sent"));
        return;
    }
    if (flashRequest(1) && ram) NoteFlash(*ram);
}
void TFIROM::flashEraseClick() {
    if (!Confirm(tr("Flash Erase"),
                 tr("Erase clears the flash copy of the tracker's parameter block; the RAM block "
                    "stays as it is."),
                 flashErase->text())) {
        StatusMsg(tr("flash erase cancelled - nothing sent"));
        return;
    }
    flashRequest(2);
}

bool TFIROM::flashRequest(uint32_t code) {
    uint32_t outcome = 0;
    const EStatus st = withResults(ctx.Remote, ctx.Remote.ROMPrw(code, outcome), 4);
    // The recording's words, and the status line's in the operator's language.
    static const char* const words[] = {"read", "write", "erase"};
    static const char* const doneWords[] = {QT_TR_NOOP(" read done"), QT_TR_NOOP(" write done"),
                                            QT_TR_NOOP(" erase done")};
    static const char* const failedWords[] = {QT_TR_NOOP(" but read failed"), QT_TR_NOOP(" but write failed"),
                                              QT_TR_NOOP(" but erase failed")};
    const QString word = QLatin1String(words[code]);
    QString text = QStringLiteral("ROMPrw(") + word + QStringLiteral(") status: ") + TUtil::StatusStr(st);
    QString shown = tr("ROMPrw(%1) status: %2").arg(word, TUtil::StatusStr(st));
    // The tracker answers 0 when the request was done, anything else when it failed.
    if (st == ok) {
        text += QLatin1String(outcome == 0 ? doneWords[code] : failedWords[code]);
        shown += tr(outcome == 0 ? doneWords[code] : failedWords[code]);
    }
    // A read puts the flash copy, which this window has not seen, into the tracker's RAM; an
    // erase leaves a flash copy the tracker chooses.
    const bool done = st == ok && outcome == 0;
    if (done && code == 0) m_ramHeld = {};
    if (done && code == 2) m_flashHeld = {};
    ctx.Util.NoteAction(text);
    StatusMsg(shown);
    return done;
}

std::optional<TIROM> TFIROM::ReadRamForQuestion() {
    TIROM ram{};
    uint32_t romstatus = 0;
    const EStatus st = withResults(ctx.Remote, ctx.Remote.GetROMP(ram, romstatus), IROMSize);
    if (st != ok) {
        m_unreadRam = tr("The tracker's RAM could not be read first (status:%1): which values change "
                         "is not known.")
                          .arg(TUtil::StatusStr(st));
        return std::nullopt;
    }
    // Now known, also for the recording's list of what a PutRAM changes.
    m_ramHeld = ThisTracker();
    m_ramBlock = ram;
    return ram;
}

void TFIROM::NoteFlash(const TIROM& flash) {
    m_flashHeld = ThisTracker();
    m_flashBlock = flash;
}

void TFIROM::SaveButtonClick() {
    ChkSettings();
    if (!chkok) {
        StatusMsg(tr("errors found - not saved to registry"));
        return;
    }
    ctx.Params.SetEEData(eeprom);
    SetOrigin(tr("saved as stored copy"));
    StatusMsg(tr("saved to registry"));
}

void TFIROM::ReadButtonClick() {
    ctx.Params.Reg2IROM();
    eeprom = ctx.Params.EEData();
    m_ram = {};
    SetOrigin(tr("stored copy"));
    StatusMsg(tr("restored from registry"));
    UpdateView();
}

void TFIROM::DefaultsButtonClick() {
    ctx.Params.IROMDefaults(eeprom);
    m_ram = {};
    SetOrigin(tr("defaults"));
    UpdateView();
    StatusMsg(tr("defaults restored"));
}

void TFIROM::ExportButtonClick() {
    // The file holds what a PutRAM would send: the view, checked.
    ChkSettings();
    if (!chkok) {
        StatusMsg(tr("errors found - not exported"));
        return;
    }
    const QString proposal = QStringLiteral("korva-%1.json").arg(double(eeprom.serno));
    const QString path = ctx.dialogs.askNewFileName(proposal, tr("Parameter files (*.json);;All files (*)"));
    if (path.isEmpty()) return;
    const QString fault =
        WriteParamFile(path, eeprom, ctx.Params.pGears, BlockSource::Editor, ctx.clock.now());
    if (!fault.isEmpty()) {
        ctx.dialogs.showMessage(fault);
        StatusMsg(tr("export failed"));
        return;
    }
    SetOrigin(tr("exported to %1").arg(QFileInfo(path).fileName()));
    StatusMsg(tr("exported to %1").arg(path));
}

void TFIROM::ImportButtonClick() {
    const QString path = ctx.dialogs.askOpenFileName(tr("Parameter files (*.json);;All files (*)"));
    if (path.isEmpty()) return;
    TIROM block{};
    const QString fault = ReadParamFile(path, ctx.Params.pGears, block);
    if (!fault.isEmpty()) {
        ctx.dialogs.showMessage(fault);
        StatusMsg(tr("import failed - nothing changed"));
        return;
    }
    // Shown, not sent: PutRAM or Save take it further.
    eeprom = block;
    m_ram = {};
    SetOrigin(tr("file %1").arg(QFileInfo(path).fileName()));
    UpdateView();
    StatusMsg(tr("imported from %1").arg(path));
}

void TFIROM::CompareButtonClick() {
    // Made when first asked for, afterwards only shown again; it keeps no view record.
    if (!m_compare) {
        m_compare = std::make_unique<TFCompare>(ctx);
        m_compare->flashRead = [this](const TIROM& flash) { NoteFlash(flash); };
        // Where no other window stands: it keeps no record, so this is its place each run.
        m_compare->ensureBuilt();
        if (ctx.firstPlaces) m_compare->move(ctx.firstPlaces->next(*m_compare));
    }
    m_compare->ShowFront();
    m_compare->RefreshAsCommand(); // runs once this command has ended
}
