#include "windows/StaleReadouts.h"

#include "common/Clock.h"

#include <QLabel>
#include <QWidget>

StaleReadouts::StaleReadouts(const IClock& clock, const TCIF* link, QList<QWidget*> readouts, QLabel* note,
                             QObject* parent)
    : QObject(parent), m_clock(clock), m_note(note) {
    for (QWidget* w : readouts)
        m_readouts << w;
    if (m_note) m_note->hide();
    if (link) connect(link, &TCIF::linkStateChanged, this, &StaleReadouts::onLinkState);
}

void StaleReadouts::fresh() {
    m_readAt = m_clock.now();
    show(false);
}

void StaleReadouts::onLinkState(LinkState state) {
    // Only values that were read go stale; the port coming back does not refresh them.
    if (state == LinkState::Open || !m_readAt.isValid()) return;
    m_why = state == LinkState::Lost ? QStringLiteral("lost") : QStringLiteral("closed");
    show(true);
}

void StaleReadouts::show(bool stale) {
    m_stale = stale;
    const QString when = stale ? QStringLiteral("read at %1, before the port was %2")
                                     .arg(m_readAt.toString(QStringLiteral("HH:mm:ss")), m_why)
                               : QString();
    for (QWidget* w : m_readouts) {
        if (!w) continue;
        QPalette p; // the style's own, where fresh
        if (stale)
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                p.setColor(role, w->palette().color(QPalette::Disabled, role));
        w->setPalette(p);
        w->setToolTip(when);
    }
    if (m_note) {
        m_note->setText(when);
        m_note->setVisible(stale);
    }
}
