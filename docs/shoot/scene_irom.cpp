// The parameter editor holding the virtual tracker's block, fetched with "GetRAM".
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "windows/UiROM.h"

#include <QPushButton>
#include <QTimer>

namespace {
// Scene 20: prepare runs, then after 1500 ms runScenes grabs the editor itself and saves it as
// irom-window.png.
const RegisterScene iromWindow({20, QStringLiteral("irom-window.png"),
                                [](KorvaCfg2& p) {
                                    p.FIROM->move(40, 40);
                                    p.FIROM->ShowFront();
                                    // Clicked 300 ms after the window is shown; with the window as
                                    // the timer's context, the call is dropped if the window is
                                    // destroyed first.
                                    QTimer::singleShot(300, p.FIROM.get(),
                                                       [&p] { p.FIROM->Button1->click(); });
                                },
                                1500, [](KorvaCfg2& p) -> QWidget* { return p.FIROM.get(); }});
} // namespace
