#pragma once
// The whole application under the offscreen platform, with its settings store in a
// temporary directory, dialogs answered by the test and a clock the test moves.

#include "TestSeams.h"
#include "app/KorvaCfg2.h"
#include "windows/UiAp.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <memory>

struct AppFixture {
    std::unique_ptr<QTemporaryDir> dir;
    ScriptedDialogs dialogs;
    MovableClock clock;
    std::unique_ptr<KorvaCfg2> app;
    // The serial ports the system reports to the program (none unless a test names some).
    QStringList systemPorts;

    QString store() const { return dir->filePath("KorvaCfg.reg"); }
    // Creates the program on the store and its windows; the exit does not end the test.
    void startApp(std::function<void()> onTermination = [] {}) {
        app = std::make_unique<KorvaCfg2>(dialogs, clock, store());
        app->SystemPorts = [this] { return systemPorts; }; // never a real port of this machine
        app->CreateWindows();
        app->FiAp->requestTermination = std::move(onTermination);
    }
    QAction* action(const char* name) const {
        return app->FiAp->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString label(const char* name) const {
        return app->FiAp->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
};
