/*
 * Ties a check box and an interval box to a LivePoll that repeats the window's read. Ticking the
 * box enables the poll, and choosing an entry sets its interval from IntervalsMs. The poll may
 * read only while the guard is idle, and the event filter keeps it told whether the window is
 * shown. After each poll, afterRead rewrites or extends the status line when the port is closed or
 * the tracker does not answer.
 */
#include "windows/AutoRefresh.h"

#include "windows/HandlerGuard.h"
#include "windows/ToolWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
QString intervalText(int ms) {
    // Seconds as a plain number: 500 ms gives "0.5 s" and 30000 ms gives "30 s".
    return QStringLiteral("%1 s").arg(ms / 1000.0); // a number and its unit, in every language
}
} // namespace

AutoRefresh::AutoRefresh(ToolWindow& window, ToolContext& ctx, LivePoll::Read read, QLineEdit* status)
    : m_window(window), m_status(status), m_poll(ctx.Remote, ctx.Util, std::move(read)) {
    setObjectName(QStringLiteral("AutoRefresh"));
    AutoBox = new QCheckBox(tr("auto"));
    AutoBox->setObjectName(QStringLiteral("AutoBox"));
    AutoBox->setToolTip(tr("read again and again at the chosen interval"));
    AutoInterval = new QComboBox;
    AutoInterval->setObjectName(QStringLiteral("AutoInterval"));
    for (int ms : IntervalsMs)
        AutoInterval->addItem(intervalText(ms));
    AutoInterval->setCurrentIndex(DefaultInterval);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(AutoBox);
    row->addWidget(AutoInterval);

    m_poll.setMayPoll([&guard = ctx.guard] { return guard.idle(); });
    // The box's index is set before any connection exists, so the poll is given the same default
    // interval directly.
    m_poll.setIntervalMs(IntervalsMs[DefaultInterval]);
    connect(AutoBox, &QCheckBox::toggled, &m_poll, &LivePoll::setEnabled);
    connect(AutoInterval, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The index is -1 when the box is emptied; that and any index past the table leave the
        // interval unchanged.
        if (i >= 0 && i < int(IntervalsMs.size())) m_poll.setIntervalMs(IntervalsMs[i]);
    });
    connect(&m_poll, &LivePoll::polled, this, &AutoRefresh::afterRead);
    // A narrow status line shows the end of a long text (where the back-off is said); the whole is its hint.
    connect(m_status, &QLineEdit::textChanged, m_status, &QLineEdit::setToolTip);
    m_window.installEventFilter(this);
    // The filter only sees later Show and Hide events, so the starting state is taken here.
    m_poll.setShown(m_window.isVisible());
}

bool AutoRefresh::eventFilter(QObject* watched, QEvent* e) {
    // Shown and hidden (closed); a minimised window stays visible and keeps reading.
    if (watched == &m_window && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
        m_poll.setShown(m_window.isVisible());
    // Events are only watched, never consumed.
    return QWidget::eventFilter(watched, e);
}

void AutoRefresh::afterRead() {
    // Names the poll's current interval, which is the one the status reports.
    const QString every = tr("every %1").arg(intervalText(m_poll.currentIntervalMs()));
    switch (m_poll.lastOutcome()) {
    case LivePoll::Outcome::PortClosed:
        m_status->setText(m_window.Stamped(tr("port not open")) +
                          (m_poll.backingOff() ? QStringLiteral(", ") + every : QString()));
        break;
    case LivePoll::Outcome::Failed:
        if (m_poll.backingOff())
            m_status->setText(m_status->text() + tr(" - tracker not answering, %1").arg(every));
        break;
    default:
        break;
    }
}
