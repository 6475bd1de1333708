// korvacfg2: the desktop application.
#include "KorvaCfg2.h"
#include "QtSeams.h"
#include "Style.h"
#include "UiAp.h"
#include "common/Clock.h"

#include <QApplication>
#include <QMessageBox>
#include <csignal>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN); // a file size limit shows as a write error, not a killed process
#endif
    QtDialogs dialogs;
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock); // Params, then Util

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KorvaCfg2"));
    if (!ApplyNamedStyle(app, QString::fromLatin1(KorvaStyleName)))
        QMessageBox::warning(nullptr, QStringLiteral("KorvaCfg2"),
                             QStringLiteral("style \"%1\" not found").arg(QString::fromLatin1(KorvaStyleName)));
    program.CreateWindows();
    dialogs.setParent(program.FiAp.get());
    const int rc = app.exec();
    program.ReleaseWindows();
    return rc;
}
