/*
 * Drives the whole program through one fixed session against a virtual tracker on a
 * pseudo-terminal, so a test can run it once per language. It links the pty's device under
 * DIR/tracker and writes a store naming that port. It then builds the program with confirmations
 * answered yes and no system ports, and prints the start language, the first menu's title and the
 * decimal point. Next it clicks through the ROM, mode, time, any, log-level, save and com-settings
 * windows, waiting after each command until the program's guard is idle. It returns 3 when setup
 * fails, and the process exits with 4 when a command does not finish within 20 s.
 */
#include "LanguageSession.h"

#include "LinkFixture.h"
#include "Pty.h"
#include "StoreFile.h"
#include "TestSeams.h"
#include "app/KorvaCfg2.h"
#include "app/Language.h"
#include "windows/RemoteLogLevel.h"
#include "windows/UAny.h"
#include "windows/UCompare.h"
#include "windows/UComsettings.h"
#include "windows/UMode.h"
#include "windows/USave.h"
#include "windows/UiAp.h"
#include "windows/UiROM.h"
#include "windows/ZeitDatum.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>

int RunLanguageSession(const QString& dir) {
    Pty pty;
    const QString port = dir + QStringLiteral("/tracker");
    // QFile::link does not overwrite an existing file, so a link left by an earlier run is removed
    // first.
    QFile::remove(port);
    if (!QFile::link(pty.devicePath(), port)) return 3;
    VirtualTracker tracker(pty.masterFd(), QDateTime(QDate(2024, 6, 21), QTime(11, 0, 0)));
    tracker.model.setLogLevel(eSEVERE); // it prints nothing of its own: the lines are the program's
    const QString store = dir + QStringLiteral("/KorvaCfg.reg");
    if (!WriteStoreFile(store, dir + QStringLiteral("/rec/"), port)) return 3;
    ScriptedDialogs dialogs;
    // Any confirmation the commands below ask is answered yes, up to ten of them.
    dialogs.confirmAnswers = QList<bool>(10, true);
    MovableClock clock;
    KorvaCfg2 program(dialogs, clock, store);
    const Translations translations(StartLanguage(program.Params));
    program.SystemPorts = [] { return QStringList(); };
    program.CreateWindows();
    // The main window's exit then returns here instead of ending the process, so the windows are
    // released below.
    program.FiAp->requestTermination = [] {};
    // Each command runs to its end (a command given while another runs waits for it).
    const auto settle = [&program] {
        if (!QTest::qWaitFor([&program] { return program.Guard.idle(); }, 20000)) std::exit(4);
    };
    // A default QLocale follows the process's locale, so numbers are typed as a user of that
    // language types them: 47.5 becomes "47,50" where the decimal point is a comma.
    const QLocale locale;
    std::printf("language %s menu %s decimal %s\n", qPrintable(translations.language()),
                qPrintable(program.FiAp->Files1->title()), qPrintable(locale.decimalPoint()));

    program.FiAp->meWhoAmI->trigger();
    settle();
    TFIROM& rom = *program.FIROM;
    rom.ensureBuilt();
    rom.show();           // fills the fields from the block
    rom.Button1->click(); // GetRAM
    settle();
    // The field is changed between GetRAM and PutRAM, so PutRAM has an edited value to write.
    rom.findChild<QLineEdit*>(QStringLiteral("edSitelat"))->setText(locale.toString(47.5, 'f', 2));
    rom.Button2->click(); // PutRAM
    settle();
    rom.flashWrite->click();
    settle();
    rom.flashRead->click();
    settle();
    rom.flashErase->click();
    settle();
    rom.SaveButton->click();
    settle();
    rom.CompareButton->click();
    settle();
    rom.compareWindow()->findChild<QPushButton*>(QStringLiteral("btFlash"))->click();
    settle();

    TFMode& mode = *program.FMode;
    mode.ensureBuilt();
    // The button's text is compared with a fixed string, so it is clicked only where its text
    // stays CLOCK in the running language.
    for (QRadioButton* b :
         mode.findChild<QGroupBox*>(QStringLiteral("ModeGroup"))->findChildren<QRadioButton*>())
        if (b->text() == QLatin1String("CLOCK")) b->click();
    settle();
    mode.findChild<QLineEdit*>(QStringLiteral("edPA"))->setText(locale.toString(10));
    mode.findChild<QLineEdit*>(QStringLiteral("edSA"))->setText(locale.toString(20.5, 'f', 1));
    mode.findChild<QPushButton*>(QStringLiteral("GoToPosButton"))->click();
    settle();
    mode.findChild<QComboBox*>(QStringLiteral("PABox"))->setCurrentIndex(0);
    mode.findChild<QPushButton*>(QStringLiteral("GoButton"))->click();
    settle();
    // A whole number needs no decimal separator, so it is typed the same in every language.
    mode.findChild<QLineEdit*>(QStringLiteral("edPAmot"))->setText(QStringLiteral("5"));
    mode.findChild<QPushButton*>(QStringLiteral("RunButton"))->click();
    settle();
    mode.findChild<QPushButton*>(QStringLiteral("ResetButton"))->click();
    settle();

    program.FZeitDatum->ensureBuilt();
    program.FZeitDatum->findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
    settle();
    TFAny& any = *program.FAny;
    any.ensureBuilt();
    any.findChild<QLineEdit*>(QStringLiteral("edAdrC"))->setText(QStringLiteral("$20000040"));
    any.findChild<QLineEdit*>(QStringLiteral("edValueC"))->setText(QStringLiteral("5"));
    any.findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
    settle();
    program.FRemoteLogLevel->ensureBuilt();
    program.FRemoteLogLevel->findChild<QPushButton*>(QStringLiteral("SetLevelButton"))->click();
    settle();
    program.FiAp->ClearLog1->trigger();
    settle();

    TFSave& save = *program.FSave;
    save.ShowSave();
    save.edLabel->setText(QStringLiteral("Runde"));
    save.DauerCombo->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
    // signal is emitted here by hand to run the same code.
    emit save.DauerCombo->activated(2);
    settle();
    program.FComsettings->show();
    program.FComsettings->okButton->click();
    settle();

    // The windows are released before the program object goes out of scope at the return.
    program.FiAp->exit1Click();
    program.ReleaseWindows();
    return 0;
}
