/*
 * The Messages window is one read-only text box, driven by three main-window actions that each run
 * through guarded. Load resets oldn to 0 and then reads, Update reads on from the position kept in
 * m_log, and Clear asks the log to clear and replaces the box's text with the single line that
 * comes back.
 */
#include "windows/Msgs.h"

#include "rpc/RPC.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFMsgs::TFMsgs(ToolContext& ctx) : ToolWindow(ctx, QStringLiteral("FMsgs"), tr("Messages")) {}

void TFMsgs::build() {
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true); // the program appends and clears; the operator reads and copies
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Memo1);
    // This is the designed size; a size set before building is put back by LazyWindow.
    resize(480, 320);
}

void TFMsgs::bindMenu(QAction* loadLog, QAction* updateLog, QAction* clearLog) {
    connect(loadLog, &QAction::triggered, this, [this] {
        guarded([this] {
            ClearOldn();
            DoIt(false);
        });
    });
    connect(updateLog, &QAction::triggered, this, [this] { guarded([this] { DoIt(false); }); });
    connect(clearLog, &QAction::triggered, this, [this] { guarded([this] { DoIt(true); }); });
}

void TFMsgs::FormCreate() {
    ToolWindow::FormCreate();
    // A newly created window starts reading its log from oldn 0.
    ClearOldn();
}

void TFMsgs::ClearOldn() {
    m_log.oldn = 0;
}

void TFMsgs::DoIt(bool clearlog) {
    ShowFront();
    // Every read goes to the remote GetLog through this one lambda, for both reading and clearing.
    const auto getLog = [this](int32_t n, QString& s) { return ctx.Remote.GetLog(n, s); };
    if (clearlog) {
        // The request first: when the port is not open, the window keeps what it shows.
        const QString line = m_log.Clear(getLog);
        Memo1->clear();
        Memo1->appendPlainText(line);
        return;
    }
    // Each entry is appended as it is read, so the box grows in place.
    m_log.ReadOn(getLog, [this](const QString& line) { Memo1->appendPlainText(line); });
}
