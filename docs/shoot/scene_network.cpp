// A tracker behind a network port: the virtual tracker on raw TCP, the main window's
// status bar and the port window with the URL. The scenes come last: they leave the
// link on the network port.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "link/Link.h"
#include "settings/AT91Ini.h"
#include "windows/UComsettings.h"
#include "windows/UiAp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>

namespace {
QProcess* tracker = nullptr;

QString startTcpTracker() {
    tracker = new QProcess(qApp);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, tracker, [] { tracker->kill(); });
    tracker->start(QCoreApplication::applicationDirPath() + "/sim/korva-tracker",
                   {"--tcp", "127.0.0.1:0", "--log-level", "2"});
    if (!tracker->waitForReadyRead(5000)) return {};
    return QString::fromLatin1(tracker->readLine()).trimmed();
}

const RegisterScene status({300, QStringLiteral("main-window-network.png"),
                            [](KorvaCfg2& p) {
                                const QString url = startTcpTracker() + "?timeout=300";
                                p.CIF->ResetLink(url, p.Params.GetSerialSettings());
                                p.FiAp->meWhoAmI->trigger();
                                p.FiAp->raise();
                            },
                            1500, [](KorvaCfg2& p) -> QWidget* { return Framed(p.FiAp.get()); }});

const RegisterScene window({301, QStringLiteral("port-window-network.png"),
                            [](KorvaCfg2& p) {
                                p.FComsettings->move(60, 60);
                                p.FComsettings->show();
                                p.FComsettings->raise();
                                p.FComsettings->cbCOMno->setEditText(p.CIF->portName());
                            },
                            800, [](KorvaCfg2& p) -> QWidget* { return Framed(p.FComsettings.get()); }});
} // namespace
