// The port window with its line settings, and "Positions and Modes" refreshing itself
// ("auto") against the virtual tracker.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "windows/AutoRefresh.h"
#include "windows/UComsettings.h"
#include "windows/UMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

namespace {
// This scene shares order 80 with the plot scene; the std::stable_sort in main leaves such ties in
// the order they were registered.
const RegisterScene port({80, QStringLiteral("port-window.png"),
                          [](KorvaCfg2& p) {
                              p.FComsettings->move(60, 60);
                              // Shown and then raised, so it stands in front for the 800 ms settle
                              // before its grab.
                              p.FComsettings->show();
                              p.FComsettings->raise();
                          },
                          800, [](KorvaCfg2& p) -> QWidget* { return p.FComsettings.get(); }});

const RegisterScene autoRefresh({81, QStringLiteral("auto-refresh.png"),
                                 [](KorvaCfg2& p) {
                                     // Otherwise the port window shown by scene 80 stays open.
                                     p.FComsettings->hide();
                                     TFMode& w = *p.FMode;
                                     w.move(40, 40);
                                     w.ShowFront();
                                     w.Auto->AutoInterval->setCurrentIndex(0); // 0.5 s
                                     // With the 3000 ms settle and the 0.5 s interval, about six
                                     // refreshes pass before the grab.
                                     w.Auto->AutoBox->setChecked(true);
                                 },
                                 3000,
                                 [](KorvaCfg2& p) -> QWidget* {
                                     // Off again once taken: the scenes that follow stop the tracker.
                                     QTimer::singleShot(0, p.FMode.get(),
                                                        [&p] { p.FMode->Auto->AutoBox->setChecked(false); });
                                     // That timer fires only on the next event-loop pass, after
                                     // runScenes has grabbed and saved this window, so the picture
                                     // still shows auto refresh on.
                                     return p.FMode.get();
                                 }});
} // namespace
