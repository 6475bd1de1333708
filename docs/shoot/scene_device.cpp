// The clock, memory and messages windows against the virtual tracker, side by side in one picture.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "link/Link.h"
#include "rpc/RPC.h"
#include "windows/Msgs.h"
#include "windows/UAny.h"
#include "windows/UComsettings.h"
#include "windows/UiAp.h"
#include "windows/ZeitDatum.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {
// The windows' pictures in a row under their titles, on a darker shade of the window colour;
// shown by a label that is never on screen.
QWidget* sideBySide(const QList<QWidget*>& windows) {
    static QLabel picture;
    const int gap = 16;
    QFont titleFont = windows.first()->font();
    titleFont.setBold(true);
    const int titleHeight = QFontMetrics(titleFont).height() + 6;
    QList<QPixmap> shots;
    int width = gap, height = 0;
    for (QWidget* w : windows) {
        shots << w->grab();
        width += shots.last().width() + gap;
        height = std::max(height, shots.last().height());
    }
    const QPalette palette = windows.first()->palette();
    QPixmap all(width, height + titleHeight + 2 * gap);
    all.fill(palette.color(QPalette::Window).darker(130));
    QPainter p(&all);
    p.setFont(titleFont);
    p.setPen(palette.color(QPalette::WindowText));
    int x = gap;
    for (int i = 0; i < shots.size(); ++i) {
        p.drawText(QRect(x, gap, shots[i].width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                   windows[i]->windowTitle());
        p.drawPixmap(x, gap + titleHeight, shots[i]);
        x += shots[i].width() + gap;
    }
    p.end();
    picture.setPixmap(all);
    picture.resize(all.size());
    return &picture;
}

const RegisterScene device({20, QStringLiteral("device-windows.png"),
                            [](KorvaCfg2& p) {
                                // A few events for the tracker's message log.
                                uint32_t err = 0;
                                p.Remote->SetMode(1, err);
                                p.Remote->SetMode(3, err);

                                p.FZeitDatum->ShowFront();
                                p.FZeitDatum->GetButton->click();

                                p.FAny->ShowFront();
                                p.FAny->edAdrC->setText(QStringLiteral("20000010"));
                                p.FAny->edValueC->setText(QStringLiteral("$12345678"));
                                p.FAny->SetButton->click();
                                p.FAny->edA->setText(QStringLiteral("20000000"));
                                p.FAny->GetButton->click();

                                p.FiAp->LoadLog->trigger();
                                p.FMsgs->resize(440, p.FAny->height());
                            },
                            800,
                            [](KorvaCfg2& p) -> QWidget* {
                                return sideBySide({p.FZeitDatum.get(), p.FAny.get(), p.FMsgs.get()});
                            }});

// Read-outs after the port has gone: greyed, with the time they were read.
const RegisterScene stale({89, QStringLiteral("stale-readouts.png"),
                           [](KorvaCfg2& p) {
                               p.FZeitDatum->ShowFront();
                               p.FZeitDatum->GetButton->click();
                               p.FAny->ShowFront();
                               p.FAny->edA->setText(QStringLiteral("20000000"));
                               p.FAny->GetButton->click();
                               QTimer::singleShot(300, p.FiAp.get(), [&p] { p.CIF->FormClose(); });
                           },
                           800,
                           [](KorvaCfg2& p) -> QWidget* {
                               QWidget* picture = sideBySide({p.FZeitDatum.get(), p.FAny.get()});
                               // The later scenes go on with the port open again.
                               p.FComsettings->resetLink(p.CIF->settings.Port);
                               return picture;
                           }});
} // namespace
