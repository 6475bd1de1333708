// "Positions and Modes", "Sun-Sensor" and "GetADC" against the virtual tracker:
// the buttons pressed as an operator would, with time for the axes to move. The
// steps run on precise timers, well apart from the (coarse) moment of the picture.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "link/Link.h"
#include "rpc/RPC.h"
#include "windows/UGetADC.h"
#include "windows/UMode.h"
#include "windows/USun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
void chooseMode(TFMode& w, const QString& item) {
    for (QRadioButton* b : w.ModeGroup->findChildren<QRadioButton*>())
        if (b->text() == item) b->click();
}

const RegisterScene
    mode({30, QStringLiteral("mode-window.png"),
          [](KorvaCfg2& p) {
              // Late morning on the tracker's clock: the day's sub-mode, the sun up.
              const QDate d = QDate::currentDate();
              p.Remote->SetDateTime(TRTC{uint32_t(d.year() % 100), uint32_t(d.month()),
                                               uint32_t(d.day()), 11, 0, 0, uint32_t(d.dayOfWeek() % 7 + 1)});
              TFMode& w = *p.FMode;
              w.move(40, 40);
              w.ShowFront();
              chooseMode(w, QStringLiteral("REMOTE"));
              w.GoButton->click(); // zero search on both axes, 2 s
              QTimer::singleShot(2500, Qt::PreciseTimer, &w, [&w] {
                  w.CheckButton->click();
                  w.edPA->setText(QStringLiteral("12.5"));
                  w.edSA->setText(QStringLiteral("20.75"));
                  w.GoToPosButton->click();
              });
              QTimer::singleShot(7000, Qt::PreciseTimer, &w, [&w] { w.GetPosButton->click(); });
          },
          9000, [](KorvaCfg2& p) -> QWidget* { return p.FMode.get(); }});

// The tracker follows the sun, then is set a little beside it: the sensor shows that offset.
const RegisterScene sun({31, QStringLiteral("sun-window.png"),
                         [](KorvaCfg2& p) {
                             TFMode& m = *p.FMode;
                             TFSun& s = *p.FSun;
                             s.move(80, 80);
                             s.ShowFront();
                             chooseMode(m, QStringLiteral("SUN"));
                             QTimer::singleShot(9000, Qt::PreciseTimer, &s, [&m] {
                                 chooseMode(m, QStringLiteral("REMOTE"));
                                 m.GetPosButton->click();
                                 const QLocale loc;
                                 const double pa = loc.toDouble(m.edCTPA->text().trimmed()) + 0.6;
                                 const double sa = loc.toDouble(m.edCTSA->text().trimmed()) - 0.35;
                                 m.AstroBox->setChecked(false);
                                 m.edPA->setText(loc.toString(pa, 'f', 3));
                                 m.edSA->setText(loc.toString(sa, 'f', 3));
                                 m.GoToPosButton->click();
                             });
                             QTimer::singleShot(10500, Qt::PreciseTimer, &s, [&s] { s.SunButton->click(); });
                         },
                         13000, [](KorvaCfg2& p) -> QWidget* { return p.FSun.get(); }});

const RegisterScene adc({32, QStringLiteral("adc-window.png"),
                         [](KorvaCfg2& p) {
                             TFGetADC& w = *p.FGetADC;
                             w.move(120, 120);
                             w.ShowFront();
                             w.ADCButton->click();
                         },
                         1500,
                         [](KorvaCfg2& p) -> QWidget* {
                             // Taken: the tracker's clock back to the PC's time for the scenes that follow.
                             TRTC now{};
                             p.Util.Jetzt(now);
                             p.Remote->SetDateTime(now);
                             return p.FGetADC.get();
                         }});
} // namespace
