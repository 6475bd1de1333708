#include "app/ExitOnSignals.h"

#include "app/KorvaCfg2.h"
#include "windows/UiAp.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

ExitOnSignals::ExitOnSignals(KorvaCfg2& program)
    : m_program(program), m_signals([this] { onSignal(); }) {}

void ExitOnSignals::onSignal() {
    if (m_started && m_program.FiAp) {
        m_program.FiAp->exit1->trigger(); // through the handler guard, as the menu item
        return;
    }
    // The start is not done: a dialog that asks the operator (where to record) is answered
    // "Cancel", so the start goes on to its end without anyone there.
    m_pending = true;
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

void ExitOnSignals::started() {
    m_started = true;
    // Queued: the event loop that the exit ends is the one about to run.
    if (m_pending && m_program.FiAp) QTimer::singleShot(0, m_program.FiAp->exit1, &QAction::trigger);
}
