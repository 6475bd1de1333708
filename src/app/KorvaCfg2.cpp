#include "KorvaCfg2.h"

#include "QtSeams.h"
#include "UAbout.h"
#include "UComsettings.h"
#include "UiAp.h"
#include "common/OperatorDialogs.h"
#include "link/Link.h"
#include "recording/Files.h"
#include "recording/USave.h"


KorvaCfg2::KorvaCfg2(IOperatorDialogs& dialogs, const IClock& clock, const QString& storeFile)
    : Params(storeFile.isEmpty() ? TParams() : TParams(storeFile)),
      Util(dialogs, clock, [this] { return Params.LogLevel(); }), m_dialogs(dialogs), m_clock(clock) {
    Params.Load();
}

KorvaCfg2::~KorvaCfg2() { ReleaseWindows(); }

void KorvaCfg2::ReleaseWindows() {
    // The windows go before the link they use; the main window (and with it the recorder) last.
    FAbout.reset();
    FSave.reset();
    if (CIF) CIF->MyIO = nullptr;
    CIF.reset();
    FComsettings.reset();
    FiAp.reset();
}

void KorvaCfg2::CreateWindows() {
    Params.setErrorSink([this](const QString& e) { m_dialogs.showMessage(e); });

    // 1: the main window creates the recorder, binds the terminal and asks where to record.
    FiAp = std::make_unique<TFiAp>(Params, Util, m_dialogs, m_clock);
    FiAp->FormCreate();
    // 3: the port selection window exists before the link, which may show it.
    FComsettings = std::make_unique<TFComsettings>(Params, m_dialogs);
    // 4: the serial link and with it the remote procedure client.
    CIF = std::make_unique<TCIF>(Util, Params);
    CIF->MyIO = &FiAp->MyIO();
    CIF->showPortSelection = [this] {
        FComsettings->show();
        FComsettings->raise();
    };
    FComsettings->resetLink = [this](const QString& name) { CIF->ResetLink(name); };
    CIF->FormCreate();
    // 9: the save window turns recording on.
    FSave = std::make_unique<TFSave>(Params, FiAp->MyIO(), *FiAp->save1);
    FiAp->MyIO().minutes = [this] { return FSave->Minutes(); };
    // 13: About.
    FAbout = std::make_unique<TFAbout>();
    m_aboutView = std::make_unique<WidgetView>(*FAbout, QStringLiteral("FAbout"));

    FiAp->CIF = CIF.get();
    FiAp->FSave = FSave.get();
    FiAp->FComsettings = FComsettings.get();
    FiAp->FAbout = FAbout.get();
    FiAp->viewRecordsAtExit = {&FiAp->view(), &m_linkView, m_aboutView.get()};
}
