#include "windows/ToolWindow.h"

#include "app/HandlerGuard.h"
#include "common/Clock.h"
#include "common/Util.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"

#include <QAbstractButton>

ToolWindow::ToolWindow(ToolContext& context, const QString& name, const QString& title)
    : QWidget(nullptr, Qt::Window), ctx(context) {
    setObjectName(name);
    setWindowTitle(title);
}

void ToolWindow::FormCreate() { ctx.Params.GetView(*this); }

void ToolWindow::ShowFront() {
    show();
    raise();
    activateWindow();
}

QString ToolWindow::Stamped(const QString& text) const { return TUtil::TimeStamp(ctx.clock.now()) + text; }

QString ToolWindow::TrackerName() const {
    const QString port = ctx.Remote.PortName();
    const TRemote::Identity& id = ctx.Remote.LastIdentity();
    const QString who = !id.text.trimmed().isEmpty() && id.port == port ? id.text.trimmed()
                                                                        : QStringLiteral("unknown tracker");
    return who + QStringLiteral(" on ") + port;
}

void ToolWindow::guarded(std::function<void()> command) { ctx.guard.run(std::move(command)); }

void ToolWindow::bindClick(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this, [this, handler] { guarded(handler); });
}
