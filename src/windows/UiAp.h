#pragma once
// "Korva-Terminal": the main window with the terminal and the menu.

#include "common/AT91def.h"
#include "link/Link.h"
#include "windows/QtSeams.h"
#include "windows/WindowPlace.h"

#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class ElidedLabel;
class QMenu;
class QPlainTextEdit;
class TerminalFind;
class TParams;
class TUtil;
class TMyIO;
class TCIF;
class TRemote;
class TFSave;
class IClock;
class HandlerGuard;
struct SerialSettings;

class TFiAp : public QMainWindow {
    Q_OBJECT
public:
    TFiAp(TParams& params, TUtil& util, IOperatorDialogs& dialogs, const IClock& clock, HandlerGuard& guard);
    ~TFiAp() override;

    // The recorder, created with this window.
    TMyIO& MyIO() { return *m_myio; }
    WidgetView& view() { return m_view; }
    // The terminal over Memo1 (its lines reach the text area in batches).
    MemoTerminal& terminal() { return *m_terminal; }
    // Where the other windows open at a first start: beside this one, or over it below its menu.
    FirstPlaces& firstPlaces() { return m_firstPlaces; }

    // Wired by the composition root once the other objects exist.
    TCIF* CIF = nullptr;
    TRemote* Remote = nullptr;
    TFSave* FSave = nullptr;
    // The view records saved at exit, in their order.
    std::function<QList<IViewWindow*>()> viewRecordsAtExit;
    // Ends the program (the event loop stops after the current handler).
    std::function<void()> requestTermination;

    QPlainTextEdit* Memo1;
    TerminalFind* FindBar; // Ctrl+F: finds text in the terminal
    QMenu *Files1, *meRemote, *meUtilities, *meLoglevel, *Log1;
    QAction *save1, *path1, *exit1;
    QAction *meEEProm, *meTimeDate, *comsettings, *SetRemoteLogLevel1;
    QAction *meWhoAmI, *meMode, *Sun1, *Memory1, *ADC1;
    QAction* Plot1; // the live plots, beyond the designed menu
    // The park window, beyond the designed menu: an inventory polled here, or a monitor read.
    QMenu* mePark;
    QAction *ParkInventory1, *ParkMonitor1;
    QAction *LoadLog, *UpdateLog, *ClearLog1, *SetLogLevel1;
    QAction *Severe1, *Short1, *Extensive1;
    QAction* About1;

    // The status bar: the port and its state, the settings in force, the recording
    // file, the last exchange. Each part changes only when told so.
    QLabel *lbPort, *lbSettings, *lbRecording, *lbExchange;
    // otherDevice: after a loss another device came back at the port's name and was not taken.
    void ShowLinkState(LinkState state, bool retrying, const QString& port, const SerialSettings& inForce,
                       bool otherDevice = false);
    void ShowRecording();
    // cutShortBy: what ended the exchange before its reply when the port's not-open error did
    // ("port not open", or the port lost after the call was sent); empty: it ended with `status`.
    void ShowExchange(EStatus status, const QString& cutShortBy = QString());

    void FormCreate();
    void path1Click();
    void exit1Click();
    void meWhoAmIClick();
    void save1Click();
    void SetLocalLogLevel(int level);
    // One typed character to the port; false when the port refused it.
    bool Memo1KeyPress(QChar key);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    QAction* item(QMenu* menu, const char* caption, const char* name, void (TFiAp::*handler)() = nullptr);

    TParams& m_params;
    TUtil& m_util;
    WindowDialogs m_dialogs; // the program's dialogs, belonging to this window
    HandlerGuard& m_guard;
    std::unique_ptr<TMyIO> m_myio;
    std::unique_ptr<MemoTerminal> m_terminal;
    WidgetView m_view;
    FirstPlaces m_firstPlaces{*this};
    QChar prevkey = QChar(0);
    bool m_exited = false;
    ElidedLabel* m_exchange = nullptr; // lbExchange
};
