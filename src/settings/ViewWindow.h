#pragma once
#include <QString>

// What the view records need of a window: its name, place, size and visibility.
class IViewWindow {
public:
    virtual ~IViewWindow() = default;
    virtual QString viewName() const = 0;
    virtual int viewLeft() const = 0;
    virtual int viewTop() const = 0;
    virtual int viewHeight() const = 0;
    virtual int viewWidth() const = 0;
    virtual bool viewVisible() const = 0;
    virtual void setViewLeft(int v) = 0;
    virtual void setViewTop(int v) = 0;
    virtual void setViewHeight(int v) = 0;
    virtual void setViewWidth(int v) = 0;
    virtual void setViewVisible(bool v) = 0;
    // Visibility of the window's first view record: as it is now (hidden at creation),
    // unless the window says otherwise (the main window is shown at its first start).
    virtual bool viewVisibleAtFirst() const { return viewVisible(); }
};
