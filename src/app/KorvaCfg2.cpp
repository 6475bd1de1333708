#include "app/KorvaCfg2.h"

#include "app/LinkNotes.h"

#include "common/OperatorDialogs.h"
#include "link/Link.h"
#include "recording/Files.h"
#include "rpc/CallLost.h"
#include "rpc/Connection.h"
#include "rpc/RPC.h"
#include "windows/Msgs.h"
#include "windows/ParkWindow.h"
#include "windows/QtSeams.h"
#include "windows/RemoteLogLevel.h"
#include "windows/UAbout.h"
#include "windows/UAny.h"
#include "windows/UComsettings.h"
#include "windows/UGetADC.h"
#include "windows/UMode.h"
#include "windows/UPlot.h"
#include "windows/USave.h"
#include "windows/USun.h"
#include "windows/UiAp.h"
#include "windows/UiROM.h"
#include "windows/ZeitDatum.h"

#include <QAction>
#include <QCoreApplication>
#include <QScopeGuard>

KorvaCfg2::KorvaCfg2(IOperatorDialogs& dialogs, const IClock& clock, const QString& storeFile)
    : Params(storeFile.isEmpty() ? TParams() : TParams(storeFile)),
      Util(dialogs, clock, [this] { return Params.LogLevel(); }),
      Guard(dialogs, [this] { return Remote && Remote->Busy(); }), SystemPorts(TFComsettings::ReportedPorts),
      m_dialogs(dialogs), m_clock(clock) {
    m_startWrites.emplace(Params);
    Params.Load();
}

KorvaCfg2::~KorvaCfg2() {
    ReleaseWindows();
}

void KorvaCfg2::ReleaseWindows() {
    // The windows go before the link they use; the main window (and with it the recorder) last.
    m_toolWindows.clear();
    FPark.reset(); // its polls end, and a tracker opened from it goes back
    FPlot.reset();
    FAbout.reset();
    FRemoteLogLevel.reset();
    FZeitDatum.reset();
    FSun.reset();
    FSave.reset();
    FIROM.reset();
    FGetADC.reset();
    FAny.reset();
    FMsgs.reset();
    Remote = nullptr;
    CIF = nullptr;
    m_connection.reset();
    FComsettings.reset();
    FMode.reset();
    FiAp.reset();
}

const TIROM& KorvaCfg2::currentBlock() const {
    return FIROM ? FIROM->eeprom : Params.EEData();
}

template <typename W> void KorvaCfg2::add(std::unique_ptr<W>& slot, std::initializer_list<QAction*> shownBy) {
    slot = std::make_unique<W>(*m_context);
    slot->FormCreate();
    for (QAction* a : shownBy)
        QObject::connect(a, &QAction::triggered, slot.get(), &ToolWindow::ShowFront);
    m_toolWindows << slot.get();
}

void KorvaCfg2::CreateWindows() {
    Params.setErrorSink([this](const QString& e) { m_dialogs.showMessage(e); });
    // A first start writes a view record for each window: one store write for all of them,
    // together with the load's defaults, once the windows exist.
    const auto startWritten = qScopeGuard([this] { m_startWrites.reset(); });
    // The link and the remote client exist before the windows that call through them; the
    // link opens its port at its place in the order (4).
    m_connection = std::make_unique<Connection>(Util);
    CIF = &m_connection->CIF;
    Remote = &m_connection->Remote;
    Remote->addExchangeListener([this](EStatus) { Guard.exchangeEnded(); });
    QObject::connect(CIF, &TCIF::message, CIF, [this](const QString& text) { Util.Show(text); });
    m_context.reset(new ToolContext{Params, Util, *Remote, m_dialogs, m_clock, Guard,
                                    [this]() -> const TIROM& { return currentBlock(); }});

    // 1: the main window creates the recorder, binds the terminal and asks where to record.
    FiAp = std::make_unique<TFiAp>(Params, Util, m_dialogs, m_clock, Guard);
    FiAp->CIF = CIF;
    FiAp->Remote = Remote;
    // Every finished line of the controller goes to the terminal and the recording.
    QObject::connect(CIF, &TCIF::lineReceived, FiAp.get(), [this](const QString& line) {
        Util.Show(line);
        FiAp->MyIO().Line2File(line);
    });
    QObject::connect(CIF, &TCIF::noteForRecording, FiAp.get(),
                     [this](const QString& line) { FiAp->MyIO().Line2File(line); });
    // The status bar follows the link's, the recorder's and the engine's own notifications.
    QObject::connect(CIF, &TCIF::linkStateChanged, FiAp.get(), [this](LinkState state) {
        FiAp->ShowLinkState(state, CIF->reconnecting(), CIF->settings.Port, CIF->settings,
                            CIF->otherDeviceFound());
    });
    FiAp->MyIO().fileChanged = [this] {
        if (FiAp) FiAp->ShowRecording();
    };
    // Every recording file begins with the port and the tracker it records.
    FiAp->MyIO().fileStarted = [this] { Util.NoteAction(RecordingStartNote(*CIF, *Remote, Params.Port())); };
    // The windows' notes of what they did to the tracker go into the recording.
    Util.ActionSink = [this](const QString& line) {
        if (FiAp) FiAp->MyIO().Line2File(line);
    };
    // Every port that opens (at start, chosen, back after a loss) is offered again later.
    QObject::connect(CIF, &TCIF::linkStateChanged, FiAp.get(), [this](LinkState state) {
        if (state == LinkState::Open) Params.NoteRecentPort(Params.Port());
    });
    Remote->addExchangeListener([this](EStatus st) {
        // Still pending at its end: the port's not-open error cut the exchange short, before
        // anything went out or after the port was lost under a call that had gone out.
        const bool cutShort = Remote->RxStatus == rpending && !CIF->isOpen();
        const bool lostAfterCall = cutShort && Remote->CallWentOut();
        const TPack& call = Remote->Sent();
        // The window that made the call notes nothing then: the recording says it may have been done.
        if (lostAfterCall && ChangesTracker(call)) {
            const std::optional<ERPCt> proc = CallProcedure(call);
            Util.NoteAction((proc ? QString::fromLatin1(Procedure(*proc).name) : QStringLiteral("call")) +
                            QStringLiteral(" - ") + PortLostAfterCallText(call));
        }
        if (FiAp)
            FiAp->ShowExchange(st, !cutShort ? QString()
                                   : lostAfterCall
                                       ? PortLostAfterCallText(call, LostTextFor::Window)
                                       : QCoreApplication::translate("KorvaCfg2", "port not open"));
    });
    FiAp->FormCreate();
    m_context->firstPlaces = &FiAp->firstPlaces(); // the other windows open beside it
    m_context->link = CIF;
    add(FMode, {FiAp->meMode});
    // 3: the port selection window exists before the link opens its port, which may show it.
    FComsettings = std::make_unique<TFComsettings>(Params, m_dialogs);
    QObject::connect(FiAp->comsettings, &QAction::triggered, FComsettings.get(), [this] {
        FComsettings->show();
        FComsettings->raise();
    });
    QObject::connect(CIF, &TCIF::portSelectionWanted, FComsettings.get(), [this] {
        FComsettings->show();
        FComsettings->raise();
    });
    FComsettings->resetLink = [this](const QString& name) {
        CIF->ResetLink(name, Params.GetSerialSettings());
        Util.NoteAction(PortOpenNote(QStringLiteral("port chosen: "), *CIF));
    };
    FComsettings->openPort = [this] { return CIF->isOpen() ? CIF->portName() : QString(); };
    FComsettings->systemPorts = SystemPorts;
    OpenPortAtStart(); // 4
    add(FMsgs, {});
    FMsgs->bindMenu(FiAp->LoadLog, FiAp->UpdateLog, FiAp->ClearLog1);
    add(FAny, {FiAp->Memory1});
    add(FGetADC, {FiAp->ADC1});
    add(FIROM, {FiAp->meEEProm});
    // 9: the save window turns recording on.
    FSave = std::make_unique<TFSave>(Params, FiAp->MyIO(), *FiAp->save1, m_dialogs);
    FiAp->MyIO().minutes = [this] { return FSave->Minutes(); };
    FiAp->FSave = FSave.get();
    add(FSun, {FiAp->Sun1});
    add(FZeitDatum, {FiAp->meTimeDate});
    add(FRemoteLogLevel, {FiAp->SetRemoteLogLevel1, FiAp->SetLogLevel1});
    // 13: About; its view record is restored each time it is shown.
    FAbout = std::make_unique<TFAbout>(m_dialogs, Params);
    m_aboutView = std::make_unique<WidgetView>(*FAbout, QStringLiteral("FAbout"));
    QObject::connect(FiAp->About1, &QAction::triggered, FAbout.get(), [this] {
        MakeAbout();
        Params.GetView(*m_aboutView);
        FAbout->show();
        FAbout->raise();
    });

    QObject::connect(FiAp->Plot1, &QAction::triggered, FiAp.get(), [this] { ShowPlot(); });
    QObject::connect(FiAp->ParkInventory1, &QAction::triggered, FiAp.get(),
                     [this] { Park().askInventory(); });
    QObject::connect(FiAp->ParkMonitor1, &QAction::triggered, FiAp.get(), [this] { Park().askMonitor(); });

    FiAp->viewRecordsAtExit = [this] {
        // A window a first start never opened is made now, at its first place, for its
        // designed record; About too.
        for (ToolWindow* w : m_toolWindows)
            if (w->firstPlacePending()) w->ensureBuilt();
        MakeAbout();
        return ViewRecords();
    };
}

void KorvaCfg2::MakeAbout() {
    if (FAbout->isBuilt()) return;
    FAbout->ensureBuilt();
    FAbout->move(FiAp->firstPlaces().next(*FAbout)); // its designed place, beside the main window
}

void KorvaCfg2::OpenPortAtStart() {
    // A first start takes the first port the system reports; none: the port window says so.
    if (!Params.HasSerialSettings()) {
        SerialSettings starting;
        starting.Port = SystemPorts().value(0, TFComsettings::DesignedPorts().value(0));
        Params.PutSerialSettings(starting);
    }
    CIF->settings = Params.SerialSettingsForLink();
    if (CIF->settings.Port.isEmpty()) {
        Util.Show(
            QCoreApplication::translate("KorvaCfg2", "no serial port found - choose one in the port window"));
        Util.NoteAction(QStringLiteral("start: no port named"));
        FComsettings->show();
        FComsettings->raise();
        return;
    }
    CIF->FormCreate(); // opens the port, or says why not and shows the port window
    Util.NoteAction(PortOpenNote(QStringLiteral("start: "), *CIF));
}

void KorvaCfg2::ShowPlot() {
    if (!FPlot) {
        // Its view record joins the exit list from now on.
        FPlot = std::make_unique<TFPlot>(*m_context, *CIF);
        FPlot->FormCreate();
        m_toolWindows << FPlot.get();
    }
    FPlot->ShowFront();
}

TFPark& KorvaCfg2::Park() {
    if (!FPark) {
        // The technician's link takes a tracker's port, and gives it back to the port chosen in
        // the port window (closed when that is the tracker's own); both after a waiting exchange.
        ParkHandover::Link link;
        link.take = [this](const QString& port) {
            Guard.run([this, port] {
                SerialSettings s = Params.GetSerialSettings();
                s.Port = port; // named so in the link's line
                CIF->ResetLink(port, s);
            });
        };
        link.giveBack = [this](const QString& port, std::function<void()> done) {
            Guard.run([this, port, done] {
                const QString chosen = Params.Port();
                if (!chosen.isEmpty() && chosen != port) {
                    CIF->ResetLink(chosen, Params.GetSerialSettings());
                } else {
                    CIF->FormClose();
                    Util.Show(QCoreApplication::translate("KorvaCfg2",
                                                          "port %1 closed: its tracker is back with the park")
                                  .arg(port));
                }
                done();
            });
        };
        FPark = std::make_unique<TFPark>(*m_context, link);
        FPark->FormCreate();
        // Another port opened (chosen in the port window): the tracker opened from the park goes
        // back. Only an open port counts: the old port closes before the tracker's opens.
        QObject::connect(CIF, &TCIF::linkStateChanged, FPark.get(), [this](LinkState state) {
            if (state == LinkState::Open) FPark->linkMovedTo(CIF->portName());
        });
        m_toolWindows << FPark.get();
    }
    FPark->ShowFront();
    return *FPark;
}

QList<IViewWindow*> KorvaCfg2::ViewRecords() const {
    QList<IViewWindow*> records;
    if (FiAp) records << &FiAp->view();
    if (CIF) records << const_cast<LinkView*>(&m_linkView);
    for (ToolWindow* w : m_toolWindows)
        records << w;
    if (m_aboutView) records << m_aboutView.get();
    return records;
}
