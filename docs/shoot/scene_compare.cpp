// The compare window: the editor's block with a few values changed, beside the
// virtual tracker's RAM and flash copy, the stored copy and the defaults.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "windows/UCompare.h"
#include "windows/UiROM.h"

#include <QPushButton>

namespace {
const RegisterScene compareWindow({21, QStringLiteral("compare-window.png"),
                                   [](KorvaCfg2& p) {
                                       TIROM& b = p.FIROM->eeprom;
                                       b.Io = 0.8f;
                                       b.range[1][1] = 2410;
                                       b.tbits = 0x00000005;
                                       p.FIROM->CompareButton->click();
                                       p.FIROM->compareWindow()->move(60, 20);
                                       p.FIROM->compareWindow()->resize(900, 760);
                                       p.FIROM->compareWindow()->btFlash->click();
                                   },
                                   1500, [](KorvaCfg2& p) -> QWidget* { return p.FIROM->compareWindow(); }});
} // namespace
