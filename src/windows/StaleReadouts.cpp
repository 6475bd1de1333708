/*
 * Greys a window's tracker read-outs once the link is lost or closed after a read, and gives each
 * one, and the note, the time of that read. fresh() and forget() both make them look fresh again,
 * and every path ends in show(), which paints all the read-outs and the note together.
 */
#include "windows/StaleReadouts.h"

#include "common/Clock.h"

#include <QLabel>
#include <QWidget>

StaleReadouts::StaleReadouts(const IClock& clock, const TCIF* link, QList<QWidget*> readouts, QLabel* note,
                             QObject* parent)
    : QObject(parent), m_clock(clock), m_note(note) {
    // Each hint is kept at the same index as its widget, so show() can give it back by position; a
    // hint set on a widget after construction is replaced by this one when the widget turns fresh.
    for (QWidget* w : readouts) {
        m_readouts << w;
        m_ownHints << w->toolTip();
    }
    if (m_note) m_note->hide();
    // Without a link no state change ever arrives, so the read-outs never turn stale.
    if (link) connect(link, &TCIF::linkStateChanged, this, &StaleReadouts::onLinkState);
}

void StaleReadouts::fresh() {
    m_readAt = m_clock.now();
    show(false);
}

void StaleReadouts::forget() {
    // An invalid time makes onLinkState ignore a later loss or close, so the widgets keep their
    // fresh look.
    m_readAt = QDateTime();
    show(false);
}

void StaleReadouts::onLinkState(LinkState state) {
    // Only values that were read go stale; the port coming back does not refresh them.
    if (state == LinkState::Open || !m_readAt.isValid()) return;
    m_lost = state == LinkState::Lost;
    show(true);
}

void StaleReadouts::show(bool stale) {
    m_stale = stale;
    const QString when =
        !stale ? QString()
        : m_lost
            ? tr("read at %1, before the port was lost").arg(m_readAt.toString(QStringLiteral("HH:mm:ss")))
            : tr("read at %1, before the port was closed").arg(m_readAt.toString(QStringLiteral("HH:mm:ss")));
    for (qsizetype i = 0; i < m_readouts.size(); ++i) {
        QWidget* w = m_readouts[i];
        // A read-out deleted since construction is skipped, because its QPointer is null.
        if (!w) continue;
        // A default palette undoes the greyed colours of an earlier stale showing. When stale, the
        // three text roles take the widget's own Disabled colours.
        QPalette p; // the style's own, where fresh
        if (stale)
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                p.setColor(role, w->palette().color(QPalette::Disabled, role));
        w->setPalette(p);
        w->setToolTip(stale ? when : m_ownHints[i]);
    }
    if (m_note) {
        m_note->setText(when);
        m_note->setVisible(stale);
    }
}
