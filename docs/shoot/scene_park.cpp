// The park window over a virtual park of about 40 on 127.0.0.1, polled here: the
// inventory comes from KORVA_SHOOT_PARK (scripts/screenshots.sh writes it); the
// process named by KORVA_SHOOT_PARK_STOP is stopped once its trackers answered, so
// that they show as not answering; one tracker is opened in the technician's windows, and the
// table is sorted by state.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "park/view/ParkColumns.h"
#include "windows/ParkWindow.h"

#include <QTableView>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {
const RegisterScene park({90, QStringLiteral("park-window.png"),
                          [](KorvaCfg2& p) {
                              const QString inventory = qEnvironmentVariable("KORVA_SHOOT_PARK");
                              if (inventory.isEmpty()) {
                                  std::fputs("park-window.png: KORVA_SHOOT_PARK names no inventory\n",
                                             stderr);
                                  return;
                              }
                              TFPark& w = p.Park();
                              w.resize(1270, 640);
                              w.move(5, 10);
                              w.pollIntervalMs = 2000;
                              w.openInventory(inventory);
                              const pid_t stop = pid_t(qEnvironmentVariableIntValue("KORVA_SHOOT_PARK_STOP"));
                              QTimer::singleShot(5000, &w, [stop] {
                                  if (stop > 0) ::kill(stop, SIGTERM);
                              });
                              QTimer::singleShot(7000, &w, [&w] {
                                  w.tvPark->selectRow(4);
                                  w.openSelected();
                                  // The trackers to look at first: not answering, refused, opened.
                                  w.tvPark->sortByColumn(ColState, Qt::AscendingOrder);
                                  w.tvPark->scrollToTop();
                                  w.tvPark->clearSelection();
                              });
                          },
                          14000, [](KorvaCfg2& p) -> QWidget* { return p.FPark.get(); }});
} // namespace
