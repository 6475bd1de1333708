#include "windows/WindowPlace.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace {

const QString PlacerName = QStringLiteral("korvaPlaceKeeper");

QPoint cornerOffset(const QMargins& m) {
    return {m.left(), m.top()};
}

// The window manager's frame around a shown window; none while it is not framed.
QMargins liveMargins(const QWidget& w) {
    const QWindow* h = w.windowHandle();
    return h && w.isVisible() ? h->frameMargins() : QMargins();
}

QList<QRect> screenAreas() {
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas << s->availableGeometry();
    return areas;
}

QRect primaryArea() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// The outer corner fully on the screen the window (mostly) stands on, for its size.
QPoint onScreen(const QPoint& place, const QSize& size, const QMargins& m) {
    const QRect outer(place, size.grownBy(m));
    const QRect fallback = primaryArea();
    if (fallback.isEmpty()) return place; // no screen at all: nothing to fit into
    return FitInto(outer, AreaFor(outer, screenAreas(), fallback)).topLeft();
}

// Kept by each window whose record has been applied: the place its outer corner
// belongs at until the window manager has framed it, and the last frame seen.
class PlaceKeeper : public QObject {
public:
    explicit PlaceKeeper(QWidget& w) : QObject(&w), m_w(w) {
        setObjectName(PlacerName);
        w.installEventFilter(this);
    }
    static PlaceKeeper* find(const QWidget& w) {
        return static_cast<PlaceKeeper*>(w.findChild<QObject*>(PlacerName, Qt::FindDirectChildrenOnly));
    }
    static PlaceKeeper& of(QWidget& w) {
        PlaceKeeper* k = find(w);
        return k ? *k : *new PlaceKeeper(w);
    }

    QPoint wanted;
    bool pending = false; // not shown (and framed) since the place was set
    QMargins margins;     // the frame last seen around this window

    void settleSoon() {
        m_triesLeft = 40; // about a second for the window manager to frame it
        settleLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == &m_w && e->type() == QEvent::Show && pending) settleSoon();
        return false;
    }

private:
    void settleLater() {
        QTimer::singleShot(25, this, [this] { settle(); });
    }
    void settle() {
        if (!pending || !m_w.isVisible()) return; // hidden again: settles at its next showing
        const QMargins m = liveMargins(m_w);
        if (m.isNull()) {
            // No frame (yet): look again; a display without a window manager never frames,
            // and the place set stands as it is.
            if (--m_triesLeft > 0)
                settleLater();
            else
                pending = false;
            return;
        }
        margins = m;
        pending = false;
        const QPoint place = onScreen(wanted, m_w.size(), margins);
        wanted = place;
        if (m_w.geometry().topLeft() - cornerOffset(margins) != place)
            m_w.setGeometry(QRect(place + cornerOffset(margins), m_w.size()));
    }

    QWidget& m_w;
    int m_triesLeft = 0;
};

} // namespace

QMargins FrameMargins(const QWidget& w) {
    QMargins m = liveMargins(w);
    if (!m.isNull()) return m;
    if (const PlaceKeeper* k = PlaceKeeper::find(w); k && !k->margins.isNull()) return k->margins;
    // Not framed yet: the windows of one program under one window manager wear alike frames.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &w && !(m = liveMargins(*other)).isNull()) return m;
    return {};
}

ViewRecord ViewOf(const QWidget& w) {
    QPoint place = w.pos();
    const PlaceKeeper* k = PlaceKeeper::find(w);
    if (k && k->pending && !w.isVisible()) {
        place = k->wanted; // not shown since it was put there
    } else {
        QMargins m = liveMargins(w);
        if (m.isNull() && k) m = k->margins;
        // The toolkit's own idea of the frame is not to be trusted for a window made
        // before it was first shown; the inner place and the frame seen are.
        if (!m.isNull()) place = w.geometry().topLeft() - cornerOffset(m);
    }
    return {place, w.size(), w.isVisible()};
}

void ApplyView(QWidget& w, const ViewRecord& r) {
    PlaceKeeper& k = PlaceKeeper::of(w);
    const QMargins m = FrameMargins(w);
    const QPoint place = onScreen(r.place, r.size, m);
    k.wanted = place;
    k.pending = true;
    if (w.testAttribute(Qt::WA_WState_Created)) {
        // A native window exists: the toolkit takes a place as the inner corner.
        w.setGeometry(QRect(place + cornerOffset(m), r.size));
    } else {
        // None yet: the toolkit puts the outer corner there when it makes one.
        w.resize(r.size);
        w.move(place);
    }
    w.setVisible(r.visible);
    if (w.isVisible()) k.settleSoon();
}

QRect FitInto(const QRect& frame, const QRect& area) {
    int x = frame.left();
    int y = frame.top();
    if (frame.right() > area.right()) x = area.right() - frame.width() + 1;
    if (frame.bottom() > area.bottom()) y = area.bottom() - frame.height() + 1;
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    return {QPoint(x, y), frame.size()};
}

QRect AreaFor(const QRect& frame, const QList<QRect>& areas, const QRect& fallback) {
    QRect best = fallback;
    qint64 most = 0;
    for (const QRect& a : areas) {
        const QRect common = a.intersected(frame);
        const qint64 size = qint64(common.width()) * common.height();
        if (!common.isEmpty() && size > most) {
            most = size;
            best = a;
        }
    }
    return best;
}

QPoint CascadePlace(const QRect& main, int workTop, const QSize& frame, int k, const QRect& area) {
    constexpr int step = 28; // a title bar and a little: each window's title stays in sight
    constexpr int cycle = 8; // then the cascade starts again from the top
    const int n = k % cycle;
    QPoint p;
    if (main.right() + frame.width() <= area.right()) {
        p = QPoint(main.right() + 1, main.top() + n * step); // beside, to the right
    } else if (main.left() - frame.width() >= area.left()) {
        p = QPoint(main.left() - frame.width(), main.top() + n * step); // beside, to the left
    } else {
        p = QPoint(main.left() + (n + 1) * step, workTop + n * step); // over it, below its menu bar
    }
    return FitInto(QRect(p, frame), area).topLeft();
}

QPoint FreePlace(const QRect& main, int workTop, const QSize& frame, int k, const QRect& area,
                 const QList<QPoint>& taken) {
    constexpr int step = 28;
    const auto free = [&taken](const QPoint& p) {
        return std::none_of(taken.begin(), taken.end(), [&p](const QPoint& t) {
            return std::abs(t.x() - p.x()) < step / 2 && std::abs(t.y() - p.y()) < step / 2;
        });
    };
    QPoint p = CascadePlace(main, workTop, frame, k, area);
    for (int i = 1; i < 8 && !free(p); ++i)
        p = CascadePlace(main, workTop, frame, k + i, area);
    // The cascade has no free step left for this size: on from there, diagonally, below the
    // main window's menu bar.
    const int top = std::max(area.top(), workTop);
    const QRect below(area.left(), top, area.width(), area.bottom() - top + 1);
    const QPoint from = p;
    for (const int dir : {-1, 1}) {
        p = from;
        for (int i = 1; i < 64 && !free(p); ++i) {
            const QPoint q =
                FitInto(QRect(from + QPoint(dir * i * step, dir * i * step), frame), below).topLeft();
            if (q == p) break; // the screen's edge
            p = q;
        }
        if (free(p)) break;
    }
    return p;
}

QPoint FirstPlaces::next(const QWidget& w) {
    const QMainWindow* main = m_main;
    if (!main) return w.pos();
    const int k = m_given++;
    const QMargins mainFrame = FrameMargins(*main);
    const QRect mainOuter(ViewOf(*main).place, main->size().grownBy(mainFrame));
    const QWidget* menu = main->menuWidget();
    const int workTop = mainOuter.top() + mainFrame.top() + (menu ? menu->height() : 0);
    const QRect area = AreaFor(mainOuter, screenAreas(), primaryArea());
    // Not where another window of the program stands, nor where one was put already.
    QList<QPoint> taken = m_places;
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top != &w && top != main && top->isVisible() && top->isWindow()) taken << ViewOf(*top).place;
    const QPoint p = FreePlace(mainOuter, workTop, w.size().grownBy(FrameMargins(w)), k, area, taken);
    m_places << p;
    return p;
}
