#pragma once
// A top-level window whose controls are made when it is first shown or asked for them
// (ensureBuilt), not when the object is made: a start pays only for the windows it
// shows. A size given before (a view record's) outlasts the designed one that building
// sets.

#include <QWidget>

class LazyWindow : public QWidget {
    Q_OBJECT
public:
    LazyWindow() : QWidget(nullptr, Qt::Window) {}

    // Makes the window's controls now, if they are not made yet.
    void ensureBuilt();
    bool isBuilt() const { return m_built; }
    // Showing the window makes its controls first.
    void setVisible(bool visible) override;

protected:
    // Makes the controls and lays them out at the designed size; runs once.
    virtual void build() = 0;
    // Runs once the controls are made (and a size given before is back).
    virtual void built() {}

private:
    bool m_built = false;
};
