// The shell's pictures: the main window's status bar while the port is lost and
// after the link has picked it up again (a second virtual tracker, stopped and
// started again), and a menu with a disabled item next to enabled ones.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "windows/UComsettings.h"
#include "windows/UiAp.h"
#include "link/Link.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
// A tracker of its own, so the one the other scenes use keeps running.
struct RestartedTracker {
    QTemporaryDir dir;
    QProcess process;
    QString link = dir.filePath(QStringLiteral("tracker"));
    QString originalPort;

    void start() {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/sim/korva-tracker");
        if (!QFileInfo::exists(program)) std::fprintf(stderr, "scene: %s not found\n", qPrintable(program));
        process.start(program,
                      {QStringLiteral("--link"), link, QStringLiteral("--log-level"), QStringLiteral("1")});
        process.waitForStarted();
    }
    void stop() {
        process.terminate();
        process.waitForFinished(3000);
    }
    ~RestartedTracker() { stop(); }
};

// Chooses a port the way the operator does: typed into the port window, "ok".
void choosePort(KorvaCfg2& p, const QString& port) {
    p.FComsettings->show();
    p.FComsettings->cbCOMno->setEditText(port);
    p.FComsettings->okButtonClick();
}

RestartedTracker& tracker() {
    static RestartedTracker t;
    return t;
}

// Runs fn once the tracker's link exists (it appears a moment after the start).
void whenLinked(QObject* context, std::function<void()> fn, int triesLeft = 50) {
    if (QFileInfo::exists(tracker().link) || triesLeft == 0) {
        fn();
        return;
    }
    QTimer::singleShot(100, context, [context, fn, triesLeft] { whenLinked(context, fn, triesLeft - 1); });
}

const RegisterScene lost({90, QStringLiteral("main-window-lost.png"),
                          [](KorvaCfg2& p) {
                              tracker().originalPort = p.CIF->settings.Port;
                              tracker().start();
                              whenLinked(p.FiAp.get(), [&p] {
                                  choosePort(p, tracker().link);
                                  p.FiAp->meWhoAmI->trigger();
                                  QTimer::singleShot(800, p.FiAp.get(), [] { tracker().stop(); });
                              });
                          },
                          3500, [](KorvaCfg2& p) -> QWidget* { return p.FiAp.get(); }});

const RegisterScene reconnected({91, QStringLiteral("main-window-reconnected.png"),
                                 [](KorvaCfg2& p) {
                                     tracker().start();
                                     // The link tries again once a second; then a call shows it works.
                                     QTimer::singleShot(2500, p.FiAp.get(),
                                                        [&p] { p.FiAp->meWhoAmI->trigger(); });
                                 },
                                 4000,
                                 [](KorvaCfg2& p) -> QWidget* {
                                     // The later scenes go on with the tracker they started with.
                                     QTimer::singleShot(0, p.FiAp.get(), [&p] {
                                         tracker().stop();
                                         choosePort(p, tracker().originalPort);
                                     });
                                     return p.FiAp.get();
                                 }});

// The pop-up is a window of its own: the picture is taken from the screen, so it shows
// the menu with its border in front of the main window.
const RegisterScene disabledItem({92, QStringLiteral("menu-disabled.png"),
                                  [](KorvaCfg2& p) {
                                      p.FiAp->move(20, 20);
                                      p.FiAp->UpdateLog->setEnabled(false); // for the picture only
                                      // After the port window of the scene before has come and gone, which
                                      // would close a pop-up.
                                      QTimer::singleShot(400, p.FiAp.get(), [&p] {
                                          p.FiAp->raise();
                                          p.FiAp->activateWindow();
                                          QMenuBar* bar = p.FiAp->menuBar();
                                          const QRect title =
                                              bar->actionGeometry(p.FiAp->meLoglevel->menuAction());
                                          p.FiAp->meLoglevel->popup(bar->mapToGlobal(title.bottomLeft()));
                                      });
                                  },
                                  1400,
                                  [](KorvaCfg2& p) -> QWidget* {
                                      QMenu* menu = p.FiAp->meLoglevel;
                                      const QRect area(p.FiAp->frameGeometry().topLeft(),
                                                       menu->geometry().bottomRight() + QPoint(160, 40));
                                      auto* shot = new QLabel(
                                          p.FiAp.get(), Qt::Window); // never shown; goes with the main window
                                      shot->setPixmap(QGuiApplication::primaryScreen()->grabWindow(
                                          0, area.x(), area.y(), area.width(), area.height()));
                                      shot->resize(area.size());
                                      menu->hide();
                                      p.FiAp->UpdateLog->setEnabled(true);
                                      return shot;
                                  }});
} // namespace
