/*
 * Tracks one opened tracker in m_opened, m_port and m_waiting. open pauses the park's polling and
 * waits for released (onReleased) before the link takes the port, or lets the link take it at once
 * when the source holds no lines. back undoes this in the reverse order. linkMovedTo and forget
 * drop the tracker without calling the link, and openAsked finds the tracker again by name after
 * its question. openedChanged is emitted before the pause, take or give-back starts.
 */
#include "park/view/ParkHandover.h"

#include "park/view/ParkSource.h"
#include "park/readings/TrackerState.h"

#include <QPointer>

ParkHandover::ParkHandover(ParkSource& source, Link link, QObject* parent)
    : QObject(parent), m_source(source), m_link(std::move(link)) {
    connect(&m_source, &ParkSource::released, this, &ParkHandover::onReleased);
}

void ParkHandover::open(int index) {
    // Opening the index already open does nothing, and an index out of range is ignored.
    if (index < 0 || index >= m_source.states().size() || index == m_opened) return;
    // The previous tracker goes back first, so its openedChanged(-1) comes before the new index.
    if (m_opened >= 0) back();
    m_opened = index;
    // The port is copied because the index may name another tracker later, and take and giveBack
    // use this copy.
    m_port = m_source.states()[index].port;
    emit openedChanged(m_opened);
    if (m_source.holdsLines()) {
        m_waiting = true;
        m_source.pause(index);
    } else {
        m_link.take(m_port);
    }
}

ParkHandover::Asked ParkHandover::openAsked(int index, const Question& ask) {
    if (index < 0 || index >= m_source.states().size()) return Asked::Gone;
    // Copies: the list the index and the texts came from may be gone once the answer comes.
    const QString name = m_source.states()[index].name;
    const QString port = m_source.states()[index].port;
    const QPointer<ParkSource> source(&m_source);
    if (!ask(name, port)) return Asked::Declined;
    if (!source) return Asked::Gone;
    const QList<TrackerState>& now = m_source.states();
    // Say index 3 was "T12" when asked and the list was reordered meanwhile, so that "T12" is now
    // at 5: index 5 is opened. With duplicate names, the first match wins.
    for (int i = 0; i < now.size(); ++i)
        if (now[i].name == name) {
            open(i);
            return Asked::Opened;
        }
    return Asked::Gone;
}

void ParkHandover::onReleased(int index) {
    // After back or forget, m_waiting is false, so a late released is dropped.
    if (!m_waiting || index != m_opened) return; // given back meanwhile
    m_waiting = false;
    m_link.take(m_port);
}

void ParkHandover::back() {
    if (m_opened < 0) return;
    const int index = m_opened;
    // True when the link already has the port, because the line was released or the source holds
    // none.
    const bool taken = !m_waiting;
    m_opened = -1;
    m_waiting = false;
    emit openedChanged(-1);
    if (!m_source.holdsLines()) {
        m_link.giveBack(m_port, [] {});
        return;
    }
    if (!taken) {
        m_source.resume(index); // withdraws the pause, or undoes it once done
        return;
    }
    // The technician's link may finish an exchange first; the park may be gone by then.
    m_link.giveBack(m_port, [source = QPointer<ParkSource>(&m_source), index] {
        if (source) source->resume(index);
    });
}

void ParkHandover::linkMovedTo(const QString& port) {
    // While waiting, the link never had this line; on the same port, the link still has it.
    if (m_opened < 0 || m_waiting || port == m_port) return;
    const int index = m_opened;
    m_opened = -1;
    emit openedChanged(-1);
    if (m_source.holdsLines()) m_source.resume(index);
}

// Neither resumes nor gives back, because the index no longer names the tracker.
void ParkHandover::forget() {
    if (m_opened < 0) return;
    m_opened = -1;
    m_waiting = false;
    emit openedChanged(-1);
}
