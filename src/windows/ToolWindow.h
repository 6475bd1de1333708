#pragma once
// The shape of every window beside the main window: its object name is the name
// of its view record; creation restores that record and "show" brings it to the
// front; its commands run inside the one handler guard; its status line starts
// with the time stamp of the PC's clock.

#include "settings/ViewWindow.h"

#include <QWidget>
#include <functional>

class TParams;
class TUtil;
class TRemote;
class IOperatorDialogs;
class IClock;
class HandlerGuard;
class QAbstractButton;
struct TIROM;

// What a tool window is given by the composition root.
struct ToolContext {
    TParams& Params;
    TUtil& Util;
    TRemote& Remote;
    IOperatorDialogs& dialogs;
    const IClock& clock;
    HandlerGuard& guard;
    // The parameter editor's current block (`eeprom`).
    std::function<const TIROM&()> eeprom;
};

class ToolWindow : public QWidget, public IViewWindow {
    Q_OBJECT
public:
    // name: the instance's and the view record's name ("FMode"); title: the window's title.
    ToolWindow(ToolContext& ctx, const QString& name, const QString& title);

    // Creation: restores the view record, which shows the window when it says so.
    virtual void FormCreate();
    // Visible and in front.
    void ShowFront();

    QString viewName() const override { return objectName(); }
    int viewLeft() const override { return x(); }
    int viewTop() const override { return y(); }
    int viewHeight() const override { return height(); }
    int viewWidth() const override { return width(); }
    bool viewVisible() const override { return isVisible(); }
    void setViewLeft(int v) override { move(v, y()); }
    void setViewTop(int v) override { move(x(), v); }
    void setViewHeight(int v) override { resize(width(), v); }
    void setViewWidth(int v) override { resize(v, height()); }
    void setViewVisible(bool v) override { setVisible(v); }

    // "yy.mm.dd hh:nn:ss " of now, then the text.
    QString Stamped(const QString& text) const;
    // The tracker on the link's port as its last WhoAmI there named it ("unknown tracker"
    // when none did), and the port: for the questions before a step that cannot be undone.
    QString TrackerName() const;

protected:
    // Runs a command inside the handler guard (after a waiting exchange, in order).
    void guarded(std::function<void()> command);
    // A button's click runs the handler inside the guard.
    template <typename W>
    void onClick(QAbstractButton* button, void (W::*handler)()) {
        bindClick(button, [this, handler] { (static_cast<W*>(this)->*handler)(); });
    }
    void bindClick(QAbstractButton* button, std::function<void()> handler);

    ToolContext& ctx;
};
