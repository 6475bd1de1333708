// korvacfg2: the desktop application.
#include "KorvaVersion.h"
#include "app/ExitOnSignals.h"
#include "app/FontWarmUp.h"
#include "app/KorvaCfg2.h"
#include "app/Language.h"
#include "app/Style.h"
#include "common/Clock.h"
#include "windows/ParkWindow.h"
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
    "  -h, --help                show this help and exit\n"
    "  -v, --version             show the version and exit\n"
    "      --park INVENTORY      open the park window on the inventory's trackers,\n"
    "                            polled by this program\n"
    "      --park-monitor URL    open the park window on a running monitor's trackers\n"
    "                            (korvactl serve at URL), only read\n"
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

// The park to open at start: --park INVENTORY or --park-monitor URL (also written --opt=VALUE).
// They are taken out of argv, which the toolkit gets. Exit status 2 for a fault, else -1.
struct ParkOption {
    QString inventory;
    QString monitor;
};
int takeParkOption(int& argc, char** argv, ParkOption& park) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* const names[] = {"--park", "--park-monitor"};
        QString* const targets[] = {&park.inventory, &park.monitor};
        bool taken = false;
        for (int n = 0; n < 2 && !taken; ++n) {
            const size_t len = std::strlen(names[n]);
            const char* value = nullptr;
            if (!std::strcmp(argv[i], names[n]))
                value = i + 1 < argc ? argv[++i] : "";
            else if (!std::strncmp(argv[i], names[n], len) && argv[i][len] == '=')
                value = argv[i] + len + 1;
            if (value && !*value) {
                std::fprintf(stderr, "korvacfg2: %s needs %s\n", names[n], n == 0 ? "an inventory" : "a URL");
                return 2;
            }
            if (value) {
                *targets[n] = QString::fromLocal8Bit(value);
                taken = true;
            }
        }
        if (!taken) argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!park.inventory.isEmpty() && !park.monitor.isEmpty()) {
        std::fputs("korvacfg2: --park and --park-monitor exclude each other\n", stderr);
        return 2;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (const int rc = answerInfoOption(argc, argv); rc >= 0) return rc;
    ParkOption park;
    if (const int rc = takeParkOption(argc, argv, park); rc >= 0) return rc;
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN); // a file size limit shows as a write error, not a killed process
#endif
    FontWarmUp fonts; // beside the store's read and the display's connection
    QtDialogs dialogs;
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock); // Params, then Util

    QApplication app(argc, argv);
    fonts.join(); // the first text (a window's, or the style's warning) needs them
    // The windows' language: the store's choice (About), else the system's.
    const Translations translations(StartLanguage(program.Params));
    QApplication::setApplicationName(QStringLiteral("KorvaCfg2"));
    QApplication::setApplicationVersion(QString::fromLatin1(KorvaVersion));
    // Lets the desktop find the program's menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.velmora.korvacfg2"));
    if (!ApplyNamedStyle(app, QString::fromLatin1(KorvaStyleName)))
        QMessageBox::warning(nullptr, QStringLiteral("KorvaCfg2"),
                             QCoreApplication::translate("main", "style \"%1\" not found")
                                 .arg(QString::fromLatin1(KorvaStyleName)));
    ExitOnSignals exitOnSignals(program); // SIGTERM ends the program as "File" > "exit" does
    program.CreateWindows();
    dialogs.setParent(program.FiAp.get());
    if (!park.inventory.isEmpty()) program.Park().openInventory(park.inventory);
    if (!park.monitor.isEmpty()) program.Park().watchMonitor(park.monitor);
    exitOnSignals.started();
    const int rc = app.exec();
    program.ReleaseWindows();
    return rc;
}
