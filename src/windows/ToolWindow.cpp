#include "windows/ToolWindow.h"

#include "common/Clock.h"
#include "common/Util.h"
#include "rpc/CallLost.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"
#include "windows/HandlerGuard.h"
#include "windows/WindowPlace.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QShortcut>

namespace {
// The program's dialogs behind a window's own (a window made by another's command gets
// that window's context): the dialogs of this window belong to this window.
IOperatorDialogs& programDialogs(IOperatorDialogs& d) {
    auto* own = dynamic_cast<WindowDialogs*>(&d);
    return own ? own->all() : d;
}
} // namespace

ToolWindow::ToolWindow(ToolContext& context, const QString& name, const QString& title)
    : m_dialogs(programDialogs(context.dialogs), this), ctx{context.Params, context.Util,
                                                            context.Remote, m_dialogs,
                                                            context.clock,  context.guard,
                                                            context.eeprom, context.firstPlaces,
                                                            context.link} {
    setObjectName(name);
    setWindowTitle(title);
}

void ToolWindow::FormCreate() {
    // A first start: the window takes its designed size and first place when its controls
    // are made (at its first showing or command, or at exit), not at creation: a start pays
    // only for the windows it shows.
    m_firstPlacePending = !ctx.Params.HasView(*this);
    if (!m_firstPlacePending) ctx.Params.GetView(*this);
}

void ToolWindow::built() {
    if (!m_firstPlacePending) return;
    m_firstPlacePending = false;
    // The designed place, beside where the main window stands now, not on its menu; the
    // store has no record yet, so this writes the designed one (hidden) and puts it there.
    if (ctx.firstPlaces) move(ctx.firstPlaces->next(*this));
    ctx.Params.GetView(*this);
}

ViewRecord ToolWindow::viewRecord() const {
    return ViewOf(*this);
}

void ToolWindow::setViewRecord(const ViewRecord& r) {
    ApplyView(*this, r);
}

void ToolWindow::ShowFront() {
    show();
    raise();
    activateWindow();
}

QString ToolWindow::Stamped(const QString& text) const {
    return TUtil::TimeStamp(ctx.clock.now()) + text;
}

QString ToolWindow::TrackerName() const {
    const QString port = ctx.Remote.PortName();
    const TRemote::Identity& id = ctx.Remote.LastIdentity();
    const QString who =
        !id.text.trimmed().isEmpty() && id.port == port ? id.text.trimmed() : tr("unknown tracker");
    return tr("%1 on %2", "tracker on port").arg(who, port);
}

void ToolWindow::guarded(std::function<void()> command) {
    ensureBuilt(); // a command from the menu may come before the first showing
    // A call that changes the tracker and had to be sent twice says so after the command's own
    // words: the tracker may have carried out its first attempt too.
    auto withRetriedNote = [this, command = std::move(command)] {
        const quint64 retriedBefore = ctx.Remote.RetriedChanges();
        command();
        if (m_statusLine && ctx.Remote.RetriedChanges() != retriedBefore)
            m_statusLine->setText(m_statusLine->text() + QStringLiteral(" - ") +
                                  RetriedStatusText(ctx.Remote.LastRetriedChange()));
    };
    // No status line of an earlier command outlives one that failed.
    ctx.guard.run(std::move(withRetriedNote), this, [self = QPointer<ToolWindow>(this)](const QString& error) {
        if (self && self->m_statusLine) self->m_statusLine->setText(self->Stamped(error));
    });
}

void ToolWindow::bindClick(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this, [this, handler] { guarded(handler); });
}

void ToolWindow::setMainButton(QAbstractButton* button) {
    m_mainButton = button;
    // Enter anywhere in the window, a field or a list included, once.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                &ToolWindow::pressMainButton);
}

void ToolWindow::pressMainButton() {
    // On another button Enter is not a slip towards the main one: it presses nothing
    // (Space presses that button).
    if (qobject_cast<QAbstractButton*>(focusWidget()) && focusWidget() != m_mainButton) return;
    if (m_mainButton && m_mainButton->isEnabled()) m_mainButton->click();
}
