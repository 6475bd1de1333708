/*
 * Shows the PC's time, the tracker's time or a typed time in seven edits (time above, date below)
 * and sets the tracker's clock from the PC's time or from the fields. FormCreate may run before
 * build(): it then keeps the PC's time and a status line, which build() shows once the controls
 * exist. m_fields holds the edits in the order of RtcFields, and both display (ShowRTC) and
 * parsing (StrToTRTC) go through it. Both setting buttons send ctx.Util.lastnow with its year cut
 * to two digits and clear the offset shown when the tracker accepts it.
 */
#include "windows/ZeitDatum.h"

#include "common/Clock.h"
#include "common/Util.h"
#include "readouts/RtcText.h"
#include "rpc/RPC.h"
#include "windows/StaleReadouts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {
QFont bold(QFont f) {
    f.setBold(true);
    return f;
}
} // namespace

TFZeitDatum::TFZeitDatum(ToolContext& ctx)
    : ToolWindow(ctx, QStringLiteral("FZeitDatum"), tr("Time & Date")) {}

void TFZeitDatum::build() {
    auto* grid = new QGridLayout(this);
    auto field = [this, grid](const char* name, const char* caption, int row, int col,
                              const char* labelName = "") {
        auto* label = new QLabel(tr(caption), this);
        // Only the day-of-week label is given a name; the others get an empty object name.
        label->setObjectName(QString::fromLatin1(labelName));
        label->setFont(bold(label->font()));
        auto* ed = new QLineEdit(this);
        ed->setObjectName(QString::fromLatin1(name));
        ed->setMaxLength(10);
        ed->setFixedWidth(ed->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14);
        ed->setAlignment(Qt::AlignRight);
        // The label's mnemonic, if any, moves focus into its edit.
        label->setBuddy(ed);
        grid->addWidget(label, row, col);
        grid->addWidget(ed, row + 1, col);
        return ed;
    };
    // Time on one row, date on the row below.
    edhh = field("edhh", QT_TR_NOOP("hh"), 0, 0);
    edmm = field("edmm", QT_TR_NOOP("mm"), 0, 1);
    edss = field("edss", QT_TR_NOOP("ss"), 0, 2);
    edYe = field("edYe", QT_TR_NOOP("Ye"), 2, 0);
    edMo = field("edMo", QT_TR_NOOP("Mo"), 2, 1);
    edDay = field("edDay", QT_TR_NOOP("Day"), 2, 2);
    edDoW = field("edDoW", QT_TR_NOOP("DoW"), 2, 3, "lDoW");
    for (size_t i = 0; i < RtcFields.size(); ++i)
        m_fields[i] = findChild<QLineEdit*>(QString::fromLatin1(RtcFields[i].edit));

    auto button = [this, grid](const char* name, const char* caption, int row, int col) {
        auto* b = new QPushButton(tr(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(bold(b->font()));
        grid->addWidget(b, row, col);
        return b;
    };
    NowButton = button("NowButton", QT_TR_NOOP("Now"), 1, 4);
    GetButton = button("GetButton", QT_TR_NOOP("Remote"), 1, 5);
    SendButton = button("SendButton", QT_TR_NOOP("Send"), 3, 4);
    SetButton = button("SetButton", QT_TR_NOOP("SendNow"), 3, 5);

    edTimeMsg = new QLineEdit(this);
    edTimeMsg->setObjectName(QStringLiteral("edTimeMsg"));
    edTimeMsg->setReadOnly(true);
    // Wide enough for a time stamp, the longer failure text and a status word, so the usual
    // messages fit without scrolling.
    edTimeMsg->setMinimumWidth(edTimeMsg->fontMetrics().horizontalAdvance(
                                   QStringLiteral("24.03.07 09:15:42 ") + tr("GetDateTime failed status:") +
                                   QStringLiteral("rtimeout ")) +
                               16);
    grid->addWidget(edTimeMsg, 4, 0, 1, 6);
    lbOffset = new QLabel(this);
    lbOffset->setObjectName(QStringLiteral("lbOffset"));
    grid->addWidget(lbOffset, 5, 0, 1, 6);
    lbStale = new QLabel(this);
    lbStale->setObjectName(QStringLiteral("lbStale"));
    grid->addWidget(lbStale, 6, 0, 1, 6);
    // The offset is what stays of the tracker's clock: the fields soon show the PC's or a typed time.
    m_stale = new StaleReadouts(ctx.clock, ctx.link, {lbOffset}, lbStale, this);
    grid->setRowStretch(7, 1); // a taller window keeps the fields together at the top
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    resize(sizeHint()); // the designed size, kept by a new view record

    onClick(NowButton, &TFZeitDatum::NowButtonClick);
    onClick(GetButton, &TFZeitDatum::GetButtonClick);
    onClick(SetButton, &TFZeitDatum::SetButtonClick);
    onClick(SendButton, &TFZeitDatum::SendButtonClick);
    setMainButton(GetButton); // Enter reads the tracker's clock; setting it takes a click
    setStatusLine(edTimeMsg);
    // Only set when FormCreate ran before the controls existed; replays what it would have shown.
    if (!m_createdStatus.isEmpty()) {
        ShowRTC(m_created);
        edTimeMsg->setText(m_createdStatus);
    }
}

void TFZeitDatum::FormCreate() {
    ToolWindow::FormCreate();
    // Once built, creating the window again just does what "Now" does.
    if (isBuilt()) {
        NowButtonClick();
        return;
    }
    // What "Now" shows at creation, for when the controls are made.
    ctx.Util.Jetzt(m_created);
    m_createdStatus = Stamped(tr("PC-time read"));
}

void TFZeitDatum::showEvent(QShowEvent* e) {
    ToolWindow::showEvent(e);
    if (!e->spontaneous()) FormShow(); // shown by the program, not restored by the desktop
}

void TFZeitDatum::FormShow() {
    TRTC now;
    ctx.Util.Jetzt(now);
    ShowRTC(now);
}

void TFZeitDatum::ShowTimeMsg(const QString& s) {
    edTimeMsg->setText(Stamped(s));
}

void TFZeitDatum::ShowRTC(const TRTC& z) {
    for (size_t i = 0; i < RtcFields.size(); ++i)
        m_fields[i]->setText(RtcFieldText(RtcFields[i], z));
}

uint32_t TFZeitDatum::StrToTRTC(TRTC& dati) {
    std::array<QString, 7> texts;
    for (size_t i = 0; i < RtcFields.size(); ++i)
        texts[i] = m_fields[i]->text();
    // A sum of 0 means every field parsed; ShowRTC then writes the corrected values back into the
    // fields, whatever the sum.
    const uint32_t sum = RtcFromTexts(ctx.Util, texts, dati);
    ShowRTC(dati);
    return sum;
}

void TFZeitDatum::NoteSetDateTime(const TRTC& t, EStatus st) {
    ctx.Util.NoteAction(QString::asprintf("SetDateTime %02u.%02u.%02u %02u:%02u:%02u - status:", t.dd, t.mm,
                                          t.yy, t.ho, t.mi, t.se) +
                        TUtil::StatusStr(st));
}

void TFZeitDatum::NowButtonClick() {
    TRTC now;
    ctx.Util.Jetzt(now);
    ShowRTC(now); // two-digit year: 2024 reads "0024"
    ShowTimeMsg(tr("PC-time read"));
}

void TFZeitDatum::GetButtonClick() {
    TRTC dati;
    const EStatus st = ctx.Remote.GetDateTime(dati);
    // The tracker's year has two digits; 24 becomes 2024 before it is shown.
    dati.yy += 2000;
    const QString s = StatusOutcome(st, tr("GetTime ok "), tr("GetDateTime failed status:"));
    ShowRTC(dati);
    ShowTimeMsg(s);
    // Beside "Remote": how far the tracker's clock is from the PC's, when it answered.
    lbOffset->setText(st == ok ? ClockOffsetText(dati, ctx.clock.now()) : QString());
    if (st == ok)
        m_stale->fresh();
    else
        m_stale->forget();
}

void TFZeitDatum::ClearOffset() {
    lbOffset->clear();
    m_stale->forget();
}

void TFZeitDatum::SetButtonClick() {
    NowButtonClick();
    // The time sent is ctx.Util.lastnow, the same record SendButtonClick fills from the fields.
    TRTC& t = ctx.Util.lastnow;
    // Example: 2024 is sent as 24.
    t.yy %= 100;
    const EStatus st = ctx.Remote.SetDateTime(t);
    NoteSetDateTime(t, st);
    if (st == ok) ClearOffset(); // the clock read before is no longer the tracker's
    ShowTimeMsg(StatusOutcome(st, tr("PC-time to remote ok "), tr("SetTime failed status:")));
}

void TFZeitDatum::SendButtonClick() {
    TRTC& t = ctx.Util.lastnow;
    // A non-zero sum stops here, before anything reaches the tracker; the fields already show the
    // corrected values.
    if (StrToTRTC(t) != 0) {
        ShowTimeMsg(tr("nothing sent - fix errors firstly"));
        return;
    }
    t.yy %= 100; // the fields keep the four-digit year
    const EStatus st = ctx.Remote.SetDateTime(t);
    NoteSetDateTime(t, st);
    if (st == ok) ClearOffset();
    ShowTimeMsg(StatusOutcome(st, tr("SendTime ok "), tr("SetTime failed status:")));
}
