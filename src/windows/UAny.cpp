/*
 * Builds the window that reads and writes one word of the tracker's memory by address, and runs
 * its three buttons. build lays out a read panel, a write panel, a status field and a
 * stale-readout label, and wires GetMem, IncAddr and SetMem to their handlers. The checked ids of
 * the radio groups pick the sizes through ReadSizeBytes and WriteSizeCode. Each exchange stores
 * its result in st and shows it in edStatus. A successful read fills edV and marks it fresh. A
 * successful write fills the return row and is noted with what was asked and what was answered.
 */
#include "windows/UAny.h"

#include "common/OperatorDialogs.h"
#include "common/Util.h"
#include "readouts/MemText.h"
#include "rpc/RPC.h"
#include "windows/StaleReadouts.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Takes the font by value, so only the copy is made bold and the caller's font is left as it was.
QFont bold(QFont f) {
    f.setBold(true);
    return f;
}

// A titled group of radio items; the items' ids are their indexes.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QStringList& items, int selected,
                      QButtonGroup*& group) {
    // Every group gets the title "Size" here; a caller that needs another title, as the format
    // group does, sets it afterwards.
    auto* box = new QGroupBox(QCoreApplication::translate("TFAny", "Size"), parent);
    box->setObjectName(QString::fromLatin1(name));
    // The button group is a child of the box, so it is freed with the panel; the caller gets it
    // through the reference and reads checkedId from it later.
    group = new QButtonGroup(box);
    auto* column = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        column->addWidget(b);
    }
    // selected is an index into items and so also a button id from addButton, e.g. 2 checks the
    // third item.
    group->button(selected)->setChecked(true);
    return box;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text, bool readOnly = false) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    // Wide enough to show a full address such as $FFFFFFFF in the field's own font, plus 16
    // pixels.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("$FFFFFFFF")) + 16);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, bool isBold) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (isBold) b->setFont(bold(b->font()));
    return b;
}
} // namespace

TFAny::TFAny(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FAny"), tr("Get- / SetMemory")) {}

void TFAny::build() {
    // Read panel: address and value, the read size, the (inactive) format, the buttons.
    auto* getPanel = new QFrame(this);
    getPanel->setObjectName(QStringLiteral("GetPanel"));
    getPanel->setFrameShape(QFrame::StyledPanel);
    edA = edit(getPanel, "edA", QStringLiteral("$00000000"));
    edV = edit(getPanel, "edV", tr("undefined"), true);
    // Item 2, Bit32, starts checked. m_getItems is set here and readSize reads it, so build must
    // run before any click.
    rgGet = radioGroup(getPanel, "rgGet", {"Bit08", "Bit16", "Bit32"}, 2, m_getItems);
    QButtonGroup* formatItems = nullptr;
    RGFormat =
        radioGroup(getPanel, "RGFormat", {tr("Binary"), tr("Octal"), tr("Hex"), tr("Dec")}, 2, formatItems);
    RGFormat->setTitle(tr("Format"));
    RGFormat->setEnabled(false); // values are always shown in hexadecimal
    // GetMem and SetMem: the procedures' names, in every language.
    GetButton = button(getPanel, "GetButton", QStringLiteral("GetMem"), true);
    IncButton = button(getPanel, "IncButton", tr("IncAddr"), false);
    auto* g = new QGridLayout(getPanel);
    g->addWidget(new QLabel(tr("Addr [hex]"), getPanel), 0, 0);
    g->addWidget(edA, 1, 0);
    g->addWidget(new QLabel(tr("Value"), getPanel), 2, 0);
    g->addWidget(edV, 3, 0);
    g->addWidget(rgGet, 0, 1, 5, 1);
    g->addWidget(RGFormat, 0, 2, 5, 1);
    g->addWidget(GetButton, 0, 3, 2, 1);
    g->addWidget(IncButton, 2, 3, 2, 1);
    g->setRowStretch(4, 1);

    // Write panel: a "call" row of inputs above a "return" row of results.
    auto* setPanel = new QFrame(this);
    setPanel->setObjectName(QStringLiteral("SetPanel"));
    setPanel->setFrameShape(QFrame::StyledPanel);
    edAdrC = edit(setPanel, "edAdrC", {});
    edValueC = edit(setPanel, "edValueC", {});
    // The fourth write size, "  -4", gets id 3, which WriteSizeCode turns into the size code that
    // is sent.
    rgSet = radioGroup(setPanel, "rgSet", {"Bit08", "Bit16", "Bit32", "  -4"}, 2, m_setItems);
    SetButton = button(setPanel, "SetButton", QStringLiteral("SetMem"), true);
    edAdrR = edit(setPanel, "edAdrR", {}, true);
    edSizeR = edit(setPanel, "edSizeR", {}, true);
    edValR = edit(setPanel, "edValR", {}, true);
    auto* s = new QGridLayout(setPanel);
    s->addWidget(new QLabel(tr("address"), setPanel), 0, 1);
    s->addWidget(new QLabel(tr("value"), setPanel), 0, 3);
    s->addWidget(new QLabel(tr("call"), setPanel), 1, 0);
    s->addWidget(edAdrC, 1, 1);
    s->addWidget(rgSet, 0, 2, 3, 1);
    s->addWidget(edValueC, 1, 3);
    s->addWidget(SetButton, 1, 4);
    s->addWidget(new QLabel(tr("return"), setPanel), 3, 0);
    s->addWidget(edAdrR, 3, 1);
    s->addWidget(edSizeR, 3, 2);
    s->addWidget(edValR, 3, 3);

    edStatus = edit(this, "edStatus", tr("undefined"), true);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(tr("Status"), this));
    statusRow->addWidget(edStatus, 1);

    lbStale = new QLabel(this);
    lbStale->setObjectName(QStringLiteral("lbStale"));
    // Only edV is handed to the watcher, since it is the only field filled from a read.
    m_stale = new StaleReadouts(ctx.clock, ctx.link, {edV}, lbStale, this);

    auto* column = new QVBoxLayout(this);
    column->addWidget(getPanel);
    column->addWidget(setPanel);
    column->addLayout(statusRow);
    column->addWidget(lbStale);
    column->addStretch(1);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    resize(sizeHint()); // the designed size, kept by a new view record

    onClick(GetButton, &TFAny::GetButtonClick);
    onClick(IncButton, &TFAny::IncButtonClick);
    onClick(SetButton, &TFAny::SetButtonClick);
    setMainButton(GetButton); // Enter reads; writing takes a click
    setStatusLine(edStatus);
}

uint32_t TFAny::readSize() const {
    return ReadSizeBytes(m_getItems->checkedId());
}

// ParseAddress returns the value and puts the text to display in shown. The field is rewritten
// only when shown is not empty; otherwise it keeps what was typed.
uint32_t TFAny::Adr(QLineEdit* ed) {
    QString shown;
    const uint32_t a = ParseAddress(ed->text(), shown);
    if (!shown.isEmpty()) ed->setText(shown);
    return a;
}

void TFAny::ShowW(uint32_t w) {
    // The text follows the read size checked now, so changing the size later affects only the next
    // read, not the text already in edV.
    edV->setText(ReadWordText(w, readSize()));
}

void TFAny::GetButtonClick() {
    const uint32_t a = Adr(edA); // an empty field reads address 0
    const uint32_t n = readSize();
    uint32_t w = 0;
    // w stays 0 unless GetMem fills it. It is shown only when st is ok, so a failed read leaves
    // the previous value in edV.
    st = ctx.Remote.GetMem(a, n, w);
    edStatus->setText(tr("GetAny status:%1").arg(TUtil::StatusStr(st)));
    if (st == ok) {
        ShowW(w);
        m_stale->fresh();
    }
}

void TFAny::IncButtonClick() {
    // Steps the address by one read size, e.g. $00000100 becomes $00000104 if ReadSizeBytes gives
    // 4. The sum is an unsigned 32-bit addition.
    edA->setText(AddressText(Adr(edA) + readSize()));
} // wraps at 32 bits

void TFAny::SetButtonClick() {
    uint32_t adr = Adr(edAdrC);
    // WriteAddressFault returns an empty text for an address that may be written. Any other text
    // stops the write before the value is parsed.
    if (!WriteAddressFault(adr).isEmpty()) {
        edStatus->setText(tr("bad address")); // address 0 is never written from here
        return;
    }
    int32_t n = WriteSizeCode(m_setItems->checkedId());
    int32_t value = 0;
    // A value that does not parse is reported in a dialog and nothing is sent; st and the return
    // row keep their last contents.
    if (!ParseWriteValue(edValueC->text(), value)) {
        ctx.dialogs.showMessage(NotAnIntegerText(edValueC->text()));
        return;
    }
    // Built before SetMem, so the note records the address, size code and value as they were sent.
    const QString asked = QStringLiteral("SetMem %1 size code %2 value %3 - status:")
                              .arg(AddressText(adr), ReturnedSizeText(n), ReturnedValueText(value));
    st = ctx.Remote.SetMem(adr, n, value);
    // The controller's answer only when it answered (it names what it wrote).
    ctx.Util.NoteAction(asked + TUtil::StatusStr(st) +
                        (st == ok ? QStringLiteral(" (answered %1 size code %2 value %3)")
                                        .arg(AddressText(adr), ReturnedSizeText(n), ReturnedValueText(value))
                                  : QString()));
    edStatus->setText(tr("SetAny status:%1").arg(TUtil::StatusStr(st)));
    // The return row is filled only after a successful write, so after a failure it still shows
    // the last write that succeeded.
    if (st != ok) return;
    edAdrR->setText(ReturnedAddressText(adr));
    edSizeR->setText(ReturnedSizeText(n));
    edValR->setText(ReturnedValueText(value));
}
