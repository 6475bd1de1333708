#pragma once
// Where top-level windows stand. A view record's place is the window's outer
// top-left corner (title bar and border included), its size the inner size, so
// a place read and set again stays where it was however large the frame is.
// Every place set is fully on a screen that exists.

#include "settings/ViewWindow.h"

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QRect>

class QWidget;

// The record of a top-level widget.
ViewRecord ViewOf(const QWidget& w);
// Puts a top-level widget where the record says (moved fully onto a screen), at its
// size, shown or hidden. Once the window manager has framed it, its outer corner is
// put at the place once more, so a frame that was not known beforehand costs nothing.
void ApplyView(QWidget& w, const ViewRecord& r);

// The frame around w as far as it is known: its own, else that of another shown
// window of the program, else none.
QMargins FrameMargins(const QWidget& w);

// The outer rectangle moved so that it lies fully in area; one larger than area
// keeps its top-left corner (title bar) in it.
QRect FitInto(const QRect& frame, const QRect& area);
// The area (of those given) that the outer rectangle overlaps most; `fallback` when
// it overlaps none (a screen that is gone).
QRect AreaFor(const QRect& frame, const QList<QRect>& areas, const QRect& fallback);
// The k-th (0, 1, ...) first place of a window of outer size `frame`: beside the main
// window's outer rectangle `main` when there is room on `area`, else cascaded over
// the main window from below its menu bar (`workTop`); always in area.
QPoint CascadePlace(const QRect& main, int workTop, const QSize& frame, int k, const QRect& area);
// The first of the cascade's places from step k on that is not (within half a step) at one of
// the `taken` places, so that windows do not stack at one place; where the screen leaves
// no such place in the cascade (a window nearly as large as the screen), a step up and to
// the left of the last one tried, or down and right, as far as the screen goes.
QPoint FreePlace(const QRect& main, int workTop, const QSize& frame, int k, const QRect& area,
                 const QList<QPoint>& taken);

// Hands out the places of windows that have no view record yet: beside the main
// window, or cascaded over it below its menu bar, each one a step on and none where
// another window of the program stands or was put.
class FirstPlaces {
public:
    explicit FirstPlaces(const QMainWindow& main) : m_main(&main) {}
    // The next first place for w, for its current size.
    QPoint next(const QWidget& w);

private:
    QPointer<const QMainWindow> m_main;
    int m_given = 0;
    QList<QPoint> m_places; // handed out so far
};
