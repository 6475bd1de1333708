#pragma once
// The composition root: every core object and window of the program, created
// in the start-up order and wired here, and nowhere else.

#include "common/Util.h"
#include "settings/AT91Ini.h"
#include "settings/ViewWindow.h"
#include "windows/HandlerGuard.h"
#include "windows/ToolWindow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class IOperatorDialogs;
class IClock;
class QAction;
class TFiAp;
class TFComsettings;
class Connection;
class TCIF;
class TRemote;
class TFSave;
class TFAbout;
class TFMode;
class TFMsgs;
class TFAny;
class TFGetADC;
class TFIROM;
class TFSun;
class TFZeitDatum;
class TFRemoteLogLevel;
class TFPlot;
class TFPark;

// The serial link has no window of its own; its view record keeps a designed place.
class LinkView final : public IViewWindow {
public:
    QString viewName() const override { return QStringLiteral("CIF"); }
    ViewRecord viewRecord() const override { return m_record; }
    void setViewRecord(const ViewRecord& r) override { m_record = {r.place, r.size, false}; }

private:
    ViewRecord m_record{QPoint(0, 0), QSize(245, 95), false};
};

class KorvaCfg2 {
public:
    // Step 1 of the start, before the application object: Params, then Util.
    // storeFile empty: the user's own store.
    KorvaCfg2(IOperatorDialogs& dialogs, const IClock& clock, const QString& storeFile = {});
    ~KorvaCfg2();

    // Step 4, with the application object in place: the windows in their order.
    void CreateWindows();
    // The windows go while the application object still exists (after its event loop).
    void ReleaseWindows();

    // The view records saved at exit: those of the windows that exist, in order of creation.
    QList<IViewWindow*> ViewRecords() const;

    TParams Params;
    TUtil Util;
    HandlerGuard Guard;
    // The system's serial ports (a first start opens the first); tests name their own.
    std::function<QStringList()> SystemPorts;
    std::unique_ptr<TFiAp> FiAp;
    std::unique_ptr<TFMode> FMode;
    std::unique_ptr<TFComsettings> FComsettings;
    std::unique_ptr<Connection> m_connection; // owns the two below
    TCIF* CIF = nullptr;
    TRemote* Remote = nullptr;
    std::unique_ptr<TFMsgs> FMsgs;
    std::unique_ptr<TFAny> FAny;
    std::unique_ptr<TFGetADC> FGetADC;
    std::unique_ptr<TFIROM> FIROM;
    std::unique_ptr<TFSave> FSave;
    std::unique_ptr<TFSun> FSun;
    std::unique_ptr<TFZeitDatum> FZeitDatum;
    std::unique_ptr<TFRemoteLogLevel> FRemoteLogLevel;
    std::unique_ptr<TFAbout> FAbout;
    // Made when first opened (menu "Plot"), so the start does not pay for the charts.
    std::unique_ptr<TFPlot> FPlot;
    void ShowPlot();
    // The park window, made when first wanted (menu "Park", --park, --park-monitor).
    std::unique_ptr<TFPark> FPark;
    TFPark& Park();

private:
    // Creates a tool window, runs its creation, and lets the menu items show it.
    template <typename W> void add(std::unique_ptr<W>& slot, std::initializer_list<QAction*> shownBy);
    const TIROM& currentBlock() const;
    void OpenPortAtStart();
    // About's controls are made when it is first opened (or at exit, for its record).
    void MakeAbout();

    // The start writes the store once: the load's defaults and, at a first start, every
    // window's first view record reach the file together when the windows exist (each
    // write replaces the file and waits for the disk twice).
    std::optional<TParams::WriteBatch> m_startWrites;
    IOperatorDialogs& m_dialogs;
    const IClock& m_clock;
    LinkView m_linkView;
    std::unique_ptr<ToolContext> m_context;
    QList<ToolWindow*> m_toolWindows;
    std::unique_ptr<IViewWindow> m_aboutView;
};
