// korvacfg2: the desktop application.
#include "KorvaVersion.h"
#include "app/ExitOnSignals.h"
#include "app/KorvaCfg2.h"
#include "app/Style.h"
#include "common/Clock.h"
#include "windows/QtSeams.h"
#include "windows/UiAp.h"

#include <QApplication>
#include <QMessageBox>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const char* const Help =
    "Usage: korvacfg2 [OPTION]... [QT-OPTION]...\n"
    "Sets up and watches a two-axis solar tracker over one serial line: its parameters,\n"
    "clock, modes and positions, and a terminal that records the controller's text.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "The toolkit's own options (for example -platform NAME, -style NAME) are passed on\n"
    "to it. Port, serial settings and recording folder are chosen in the windows and\n"
    "kept in the settings store.\n";

// --help and --version are answered before the settings store is read or a display is needed.
int answerInfoOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            std::printf("korvacfg2 %s\n", KorvaVersion);
            return 0;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(Help, stdout);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (const int rc = answerInfoOption(argc, argv); rc >= 0) return rc;
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN); // a file size limit shows as a write error, not a killed process
#endif
    QtDialogs dialogs;
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock); // Params, then Util

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KorvaCfg2"));
    QApplication::setApplicationVersion(QString::fromLatin1(KorvaVersion));
    // Lets the desktop find the program's menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.velmora.korvacfg2"));
    if (!ApplyNamedStyle(app, QString::fromLatin1(KorvaStyleName)))
        QMessageBox::warning(
            nullptr, QStringLiteral("KorvaCfg2"),
            QStringLiteral("style \"%1\" not found").arg(QString::fromLatin1(KorvaStyleName)));
    ExitOnSignals exitOnSignals(program); // SIGTERM ends the program as "File" > "exit" does
    program.CreateWindows();
    dialogs.setParent(program.FiAp.get());
    exitOnSignals.started();
    const int rc = app.exec();
    program.ReleaseWindows();
    return rc;
}
