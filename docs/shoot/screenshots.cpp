// Takes the README's pictures: the application started against a running
// virtual tracker, its main window after a few seconds of tracker text, and
// the save window. Usage: korva-screenshots OUTPUT_DIR (the store comes from
// XDG_CONFIG_HOME, as for the application).
#include "app/KorvaCfg2.h"
#include "app/Style.h"
#include "app/UiAp.h"
#include "common/Clock.h"
#include "recording/USave.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {
// The start-up question is answered "cancel"; messages go to standard error.
class CancelDialogs final : public IOperatorDialogs {
public:
    void showMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    QString askSaveFileName(const QString&) override { return {}; }
};
} // namespace

int main(int argc, char** argv) {
    CancelDialogs dialogs;
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock);
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    ApplyNamedStyle(app, QString::fromLatin1(KorvaStyleName));
    program.CreateWindows();
    program.FiAp->move(20, 20);
    program.FiAp->show();
    QTimer::singleShot(1500, [&] { program.FiAp->meWhoAmI->trigger(); });
    QTimer::singleShot(5000, [&] {
        program.FiAp->grab().save(out + QStringLiteral("/main-window.png"));
        program.FSave->ShowSave();
        QTimer::singleShot(500, [&] {
            program.FSave->grab().save(out + QStringLiteral("/save-window.png"));
            program.FiAp->exit1Click();
        });
    });
    const int rc = app.exec();
    program.ReleaseWindows();
    return rc;
}
