// The plot window after a few minutes against the virtual tracker: the tracker in
// remote mode searches its zeros, then drives to a new target.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "link/Link.h"
#include "rpc/RPC.h"
#include "windows/UPlot.h"

#include <QComboBox>
#include <QTimer>

namespace {
const RegisterScene plot({80, QStringLiteral("plot-window.png"),
                          [](KorvaCfg2& p) {
                              uint32_t err = 0;
                              int32_t ercode = 0;
                              p.Remote->SetMode(3, err); // REMOTE
                              p.ShowPlot();
                              p.FPlot->IntervalBox->setCurrentIndex(4); // 5 per second
                              p.FPlot->SpanBox->setCurrentIndex(1);     // 10 minutes
                              p.FPlot->resize(980, 700);
                              p.Remote->FindZero(0x101, ercode);
                              // Later, a new target (through the guard: a poll may be waiting).
                              QTimer::singleShot(100'000, p.FPlot.get(), [&p] {
                                  p.Guard.run([&p] {
                                      uint32_t e = 0;
                                      p.Remote->SetPos(TRACKER, 1.2f, 0.6f, e);
                                  });
                              });
                          },
                          200'000, [](KorvaCfg2& p) -> QWidget* {
                              p.FPlot->redraw();
                              return p.FPlot.get();
                          }});
} // namespace
