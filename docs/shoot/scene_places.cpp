// Check pictures of window behaviour, taken only when named (best under a window
// manager, so title bars and frames show): the windows at their first-start places,
// a message box over the window whose command raised it, and small windows whose
// texts were cut before.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "windows/RemoteLogLevel.h"
#include "windows/UAbout.h"
#include "windows/UAny.h"
#include "windows/UGetADC.h"
#include "windows/UMode.h"
#include "windows/Msgs.h"
#include "windows/UiAp.h"
#include "windows/UiROM.h"
#include "windows/USave.h"
#include "windows/USun.h"
#include "windows/ZeitDatum.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
// The whole screen, on a label that is never shown.
QWidget* wholeScreen(QWidget* owner) {
    auto* shot = new QLabel(owner, Qt::Window);
    shot->setPixmap(QGuiApplication::primaryScreen()->grabWindow(0));
    shot->resize(shot->pixmap().size());
    return shot;
}

// Every window with a view record shown where it stands, in the order of their making;
// at a first start that is beside the main window or cascaded over it.
const RegisterScene firstPlaces({200, QStringLiteral("first-places.png"),
                                 [](KorvaCfg2& p) {
                                     for (ToolWindow* w : QList<ToolWindow*>{
                                              p.FMode.get(), p.FMsgs.get(), p.FAny.get(), p.FGetADC.get(),
                                              p.FIROM.get(), p.FSun.get(), p.FZeitDatum.get(),
                                              p.FRemoteLogLevel.get()})
                                         w->ShowFront();
                                     p.FiAp->About1->trigger();
                                 },
                                 1500, [](KorvaCfg2& p) -> QWidget* { return wholeScreen(p.FiAp.get()); },
                                 true});

// A value that is no number in "Get- / SetMemory": the message box stands over that window.
const RegisterScene messageOwner({201, QStringLiteral("message-owner.png"),
                                  [](KorvaCfg2& p) {
                                      p.FAny->ShowFront();
                                      p.FAny->edAdrC->setText(QStringLiteral("20000010"));
                                      p.FAny->edValueC->setText(QStringLiteral("twelve"));
                                      UseRealDialogs(true);
                                      QTimer::singleShot(300, p.FAny.get(), [&p] { p.FAny->SetButton->click(); });
                                  },
                                  1500,
                                  [](KorvaCfg2& p) -> QWidget* {
                                      QWidget* shot = wholeScreen(p.FiAp.get());
                                      if (QWidget* box = QApplication::activeModalWidget()) box->close();
                                      UseRealDialogs(false);
                                      return shot;
                                  },
                                  true});

const RegisterScene adcFramed({202, QStringLiteral("adc-framed.png"),
                               [](KorvaCfg2& p) {
                                   p.FGetADC->ShowFront();
                                   p.FGetADC->ADCButton->click();
                               },
                               800, [](KorvaCfg2& p) -> QWidget* { return Framed(p.FGetADC.get()); }, true});

const RegisterScene logLevelFramed({203, QStringLiteral("loglevel-framed.png"),
                                    [](KorvaCfg2& p) {
                                        p.FRemoteLogLevel->ShowFront();
                                        p.FRemoteLogLevel->SetLevelButton->click();
                                    },
                                    800,
                                    [](KorvaCfg2& p) -> QWidget* { return Framed(p.FRemoteLogLevel.get()); },
                                    true});

const RegisterScene aboutFramed({204, QStringLiteral("about-framed.png"),
                                 [](KorvaCfg2& p) { p.FiAp->About1->trigger(); }, 800,
                                 [](KorvaCfg2& p) -> QWidget* { return Framed(p.FAbout.get()); }, true});

const RegisterScene saveFramed({205, QStringLiteral("save-framed.png"),
                                [](KorvaCfg2& p) { p.FSave->ShowSave(); }, 800,
                                [](KorvaCfg2& p) -> QWidget* { return Framed(p.FSave.get()); }, true});
} // namespace
