#pragma once
// The "auto" check box and its interval beside a tool window's read button: the
// window's live refresh (LivePoll). Reads come only while the window is shown;
// while the tracker does not answer, the window's status line says so after the
// read's own text.

#include "readouts/LivePoll.h"

#include <QWidget>
#include <array>

class ToolWindow;
struct ToolContext;
class QCheckBox;
class QComboBox;
class QLineEdit;

class AutoRefresh : public QWidget {
    Q_OBJECT
public:
    // The intervals offered, in the order of the box.
    static constexpr std::array<int, 6> IntervalsMs{500, 1000, 2000, 5000, 10000, 30000};
    static constexpr int DefaultInterval = 1; // 1 s

    // read: what the window's read button does, with its exchange's status (see LivePoll);
    // status: the window's status line.
    AutoRefresh(ToolWindow& window, ToolContext& ctx, LivePoll::Read read, QLineEdit* status);

    QCheckBox* AutoBox;
    QComboBox* AutoInterval;

    LivePoll& poll() { return m_poll; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void afterRead();

    ToolWindow& m_window;
    QLineEdit* m_status;
    LivePoll m_poll;
};
