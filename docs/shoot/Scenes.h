#pragma once
// The README's pictures, one scene each: what to do in the running program,
// how long to let it settle, and which window to take. A scene registers itself
// from its own file (one file per window group).

#include <QList>
#include <QString>
#include <functional>

class KorvaCfg2;
class QWidget;

struct Scene {
    int order = 0;                              // scenes run in this order
    QString file;                               // picture's name under the output folder
    std::function<void(KorvaCfg2&)> prepare;    // fill the window (press its buttons, show it)
    int settleMs = 500;                         // time for replies to arrive
    std::function<QWidget*(KorvaCfg2&)> window; // what to take
    bool onlyWhenNamed = false;                 // a check picture, not one of the README's
};

// Message boxes are real ones while this is on (else their texts go to standard error).
void UseRealDialogs(bool on);

// The window as the screen shows it: its title bar and frame included (under a window
// manager), on a label that is never shown.
QWidget* Framed(QWidget* w);

QList<Scene>& Scenes();

struct RegisterScene {
    explicit RegisterScene(Scene s) { Scenes() << std::move(s); }
};
