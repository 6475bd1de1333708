#pragma once
// The shape of every window beside the main window: its object name is the name
// of its view record; creation restores that record (or, at a first start, puts
// the window beside the main window) and "show" brings it to the front; its
// commands run inside the one handler guard, and the dialogs they raise belong to
// it; Enter presses its main button; its status line starts with the time stamp
// of the PC's clock and tells also of a command that an error cut short.
//
// The window object exists from the start and holds its view record, but its
// controls are made when it is first shown or given a command (LazyWindow). A
// window without a view record yet (a first start) gets its designed size and its
// first place when its controls are made, and its record then.

#include "common/OperatorDialogs.h"
#include "settings/ViewWindow.h"
#include "windows/LazyWindow.h"

#include <QPointer>
#include <functional>

class TParams;
class TUtil;
class TRemote;
class TCIF;
class IClock;
class HandlerGuard;
class FirstPlaces;
class QAbstractButton;
class QLineEdit;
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
    // Where windows without a view record open (beside the main window); none: where they are made.
    FirstPlaces* firstPlaces = nullptr;
    // The link, whose state tells when read values can no longer be refreshed; none in some tests.
    const TCIF* link = nullptr;
};

class ToolWindow : public LazyWindow, public IViewWindow {
    Q_OBJECT
public:
    // name: the instance's and the view record's name ("FMode"); title: the window's title.
    ToolWindow(ToolContext& ctx, const QString& name, const QString& title);

    // Creation: restores the view record, which shows the window when it says so.
    virtual void FormCreate();
    // No view record yet, and no controls: the record is written when they are made.
    bool firstPlacePending() const { return m_firstPlacePending; }
    // Visible and in front.
    void ShowFront();

    QString viewName() const override { return objectName(); }
    ViewRecord viewRecord() const override;
    void setViewRecord(const ViewRecord& r) override;

    // "yy.mm.dd hh:nn:ss " of now, then the text.
    QString Stamped(const QString& text) const;
    // The tracker on the link's port as its last WhoAmI there named it ("unknown tracker"
    // when none did), and the port: for the questions before a step that cannot be undone.
    QString TrackerName() const;

    // The button that Enter presses (one whose command is safe to give by a slip of the
    // key); set once the window's fields exist.
    void setMainButton(QAbstractButton* button);
    QAbstractButton* mainButton() const { return m_mainButton; }

protected:
    // Runs a command inside the handler guard (after a waiting exchange, in order). An error
    // that ends it (the port not open, or lost after the call was sent) is also written,
    // time-stamped, into the status line.
    void guarded(std::function<void()> command);
    // The window's status line, where each command says how it ended.
    void setStatusLine(QLineEdit* line) { m_statusLine = line; }
    // A button's click runs the handler inside the guard.
    template <typename W> void onClick(QAbstractButton* button, void (W::*handler)()) {
        bindClick(button, [this, handler] { (static_cast<W*>(this)->*handler)(); });
    }
    void bindClick(QAbstractButton* button, std::function<void()> handler);

    void built() override;

private:
    void pressMainButton();

private:
    WindowDialogs m_dialogs; // the program's dialogs, belonging to this window

protected:
    // The root's context, but with this window's own dialogs.
    ToolContext ctx;

private:
    QAbstractButton* m_mainButton = nullptr; // a child: lives as long as the window
    QLineEdit* m_statusLine = nullptr;       // a child too
    bool m_firstPlacePending = false;
};
