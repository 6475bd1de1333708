// The windows in other languages: Spanish, German and the pseudo-translation (every text
// 40 % longer) show no English text the program translates and cut no text off; the
// catalogues are complete and keep every place marker; the language is the one the store
// and the system choose; and what the program writes (the recording, the settings file)
// and korvactl's output are the same in every language.
//
// Run in a real X server where there is one (text widths as a desktop draws them).
// Invoked as "test_i18n --i18n-session DIR" it is the program for one scripted session
// (LanguageSession.h) in the language that LANGUAGE names (see recordingsAndStore).
#include "AppFixture.h"
#include "LanguageSession.h"
#include "StoreFile.h"
#include "WindowTexts.h"
#include "app/Language.h"
#include "app/PseudoTranslator.h"
#include "app/Style.h"
#include "settings/AT91Ini.h"
#include "settings/Registry.h"
#include "windows/Msgs.h"
#include "windows/RemoteLogLevel.h"
#include "windows/UAbout.h"
#include "windows/UAny.h"
#include "windows/UCompare.h"
#include "windows/UComsettings.h"
#include "windows/UGetADC.h"
#include "windows/UMode.h"
#include "windows/UPlot.h"
#include "windows/USave.h"
#include "windows/USun.h"
#include "windows/UiAp.h"
#include "windows/UiROM.h"
#include "windows/ZeitDatum.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <memory>

namespace {
// One message of a catalogue.
struct Message {
    QString context, source, comment, translation;
    bool finished = true;
};

QList<Message> catalogue(const QString& language) {
    QFile f(QStringLiteral(KORVA_TS_DIR "/korvacfg2_%1.ts").arg(language));
    if (!f.open(QIODevice::ReadOnly)) qFatal("no catalogue for %s", qPrintable(language));
    QList<Message> all;
    QXmlStreamReader x(&f);
    QString context;
    Message m;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == u"name") context = x.readElementText();
        if (x.name() == u"message") m = Message{context, {}, {}, {}, true};
        if (x.name() == u"source") m.source = x.readElementText();
        if (x.name() == u"comment") m.comment = x.readElementText();
        if (x.name() == u"translation") {
            m.finished = x.attributes().value(QStringLiteral("type")).isEmpty();
            m.translation = x.readElementText();
            all << m;
        }
    }
    if (x.hasError()) qFatal("catalogue %s: %s", qPrintable(language), qPrintable(x.errorString()));
    return all;
}

// Qt's place markers of a text (%1, %L2, %n), sorted: a translation may reorder them.
QStringList qtMarkers(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%L?[0-9]+|%n"));
    QStringList found;
    for (const QRegularExpressionMatch& m : marker.globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}
// printf's conversions of a text (%d, %1X), in their order: printf takes them so.
QStringList printfConversions(const QString& text) {
    static const QRegularExpression conversion(
        QStringLiteral("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?[diouxXeEfgGcs]"));
    QStringList found;
    for (const QRegularExpressionMatch& m : conversion.globalMatch(text))
        found << m.captured();
    return found;
}
// The letters marked for the keyboard ("&File"); an "&" before a blank is a word ("Time & Date").
int accelerators(const QString& text) {
    static const QRegularExpression marked(QStringLiteral("&[^\\s&]"));
    return int(QString(text).remove(QStringLiteral("&&")).count(marked));
}
// The blanks a text begins and ends with.
QPair<int, int> blanksAtEnds(const QString& text) {
    int lead = 0, trail = 0;
    while (lead < text.size() && text[lead] == u' ')
        ++lead;
    while (trail < text.size() - lead && text[text.size() - 1 - trail] == u' ')
        ++trail;
    return {lead, trail};
}

// Installed over the translations: sees every text the program asks for and whether a
// translation answered it; answers nothing itself.
class Probe final : public QTranslator {
public:
    explicit Probe(QList<const QTranslator*> below) : m_below(std::move(below)) {}
    struct Asked {
        QString context, source, answer;
    };
    mutable QList<Asked> asked;
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        QString answer;
        for (const QTranslator* t : m_below)
            if (answer = t->translate(context, source, disambiguation, n); !answer.isNull()) break;
        asked << Asked{QString::fromUtf8(context), QString::fromUtf8(source), answer};
        return {};
    }
    bool isEmpty() const override { return false; }

private:
    QList<const QTranslator*> m_below;
};

// Runs a program to its end: its exit code and what it printed.
struct Finished {
    int exitCode = -1;
    QByteArray out, err;
};
Finished run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The environment of a run in `language`, the locale German for all (decimal commas).
QProcessEnvironment inLanguage(const QString& language, const QString& config) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), language);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
} // namespace

class TestI18n : public QObject {
    Q_OBJECT

    // The program's windows, each made and shown as the operator opens it (the park
    // window, not translated yet, aside).
    QList<QWidget*> openEveryWindow(AppFixture& f) {
        KorvaCfg2& p = *f.app;
        QList<QWidget*> windows{p.FiAp.get()};
        p.FiAp->show();
        for (ToolWindow* w : std::initializer_list<ToolWindow*>{
                 p.FMode.get(), p.FMsgs.get(), p.FAny.get(), p.FGetADC.get(), p.FIROM.get(), p.FSun.get(),
                 p.FZeitDatum.get(), p.FRemoteLogLevel.get()}) {
            w->ShowFront();
            windows << w;
        }
        p.ShowPlot();
        windows << p.FPlot.get();
        p.FSave->ShowSave();
        windows << p.FSave.get();
        p.FComsettings->show();
        windows << p.FComsettings.get();
        f.action("About1")->trigger();
        windows << p.FAbout.get();
        p.FIROM->CompareButton->click(); // no port: its reading says so in its status line
        windows << p.FIROM->compareWindow();
        if (!QTest::qWaitFor([&p] { return p.Guard.idle(); })) qWarning("a command did not end");
        for (QWidget* w : windows)
            if (!QTest::qWaitForWindowExposed(w)) qWarning() << w->objectName() << "not exposed";
        return windows;
    }

private slots:
    void initTestCase() {
        ApplyNamedStyle(*qApp, QString::fromLatin1(KorvaStyleName)); // as the program's start does
    }

    // The checks below see what they look for: English left, words no translation reached,
    // and each kind of text cut off (and nothing where the text fits).
    void checksSeeFaults() {
        QWidget w;
        w.setObjectName(QStringLiteral("w"));
        auto* column = new QVBoxLayout(&w);
        const auto add = [&](QWidget* c, const char* name, int width) {
            c->setObjectName(QLatin1String(name));
            if (width) c->setFixedWidth(width);
            column->addWidget(c);
        };
        add(new QLabel(QStringLiteral("Compare")), "label", 10);
        add(new QPushButton(QStringLiteral("Refresh")), "button", 14);
        add(new QCheckBox(QStringLiteral("only differences")), "check", 30);
        add(new QRadioButton(QStringLiteral("Hallsensors")), "radio", 30);
        add(new QGroupBox(QStringLiteral("Go to Position")), "group", 30);
        auto* box = new QComboBox;
        box->addItems({QStringLiteral("a"), QStringLiteral("an item much wider than its box")});
        add(box, "box", 60);
        add(new QLabel(PseudoTranslator::Lengthened(QStringLiteral("Mode"))), "fits", 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList cut = cutOff(&w);
        for (const char* name : {"label", "button", "check", "radio", "group", "box"})
            QVERIFY2(cut.filter(QStringLiteral("w/%1 ").arg(QLatin1String(name))).size() == 1, name);
        QVERIFY2(cut.filter(QStringLiteral("w/fits ")).isEmpty(), qPrintable(cut.join(u'\n')));
        QCOMPARE(englishIn(&w, {QStringLiteral("Compare"), QStringLiteral("Refresh")}).size(), 2);
        QCOMPARE(unmarkedIn(&w).size(), 7); // all but the pseudo-translated label
    }

    void chooseLanguage_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("system Spanish") << "system" << QStringList{"es-ES", "es"} << "es";
        QTest::newRow("system German, as LANG names it") << "system" << QStringList{"de_AT.UTF-8"} << "de";
        QTest::newRow("English before German") << "system" << QStringList{"en-GB", "de-DE"} << "en";
        QTest::newRow("the first one spoken") << "system" << QStringList{"fr-FR", "fr", "de-DE"} << "de";
        QTest::newRow("none spoken") << "system" << QStringList{"fr-FR", "pt"} << "en";
        QTest::newRow("the C locale") << "system" << QStringList{"C"} << "en";
        QTest::newRow("none given") << "system" << QStringList{} << "en";
        QTest::newRow("the store's choice first") << "de" << QStringList{"es-ES"} << "de";
        QTest::newRow("English chosen") << "en" << QStringList{"de-DE"} << "en";
        QTest::newRow("a choice the program lacks") << "fr" << QStringList{"es"} << "es";
    }
    void chooseLanguage() {
        QFETCH(QString, stored);
        QFETCH(QStringList, system);
        QFETCH(QString, chosen);
        QCOMPARE(ChooseLanguage(stored, system), chosen);
    }

    // The store keeps the choice as a string; anything else there reads as "system".
    void storedChoice() {
        QTemporaryDir dir;
        int files =
            0; // a file each: the store's reader keeps a file it read while its size and time are the same
        const auto stored = [&](const QByteArray& line) {
            const QString file = dir.filePath(QStringLiteral("KorvaCfg%1.reg").arg(++files));
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write("[Software\\Velmora\\KorvaCfg]\n" + line + "\n");
            f.close();
            return TParams(file).Language();
        };
        QCOMPARE(stored(""), "system");
        QCOMPARE(stored("\"Language\"=\"de\""), "de");
        QCOMPARE(stored("\"Language\"=\"fr\""), "system");
        QCOMPARE(stored("\"Language\"=\"\""), "system");
        QCOMPARE(stored("\"Language\"=dword:00000001"), "system");
        // About offers it and stores the choice at once, taken at the next start.
        AppFixture f;
        f.dir = std::make_unique<QTemporaryDir>();
        f.startApp();
        f.action("About1")->trigger();
        QComboBox* box = f.app->FAbout->cbLanguage;
        QCOMPARE(box->currentText(), QApplication::translate("TFAbout", "system"));
        QCOMPARE(box->count(), 4);
        box->setCurrentIndex(box->findData(QStringLiteral("es")));
        emit box->activated(box->currentIndex());
        QCOMPARE(TRegistry(f.store()).RawValue(QStringLiteral("Language")).toString(), "es");
        QCOMPARE(f.app->Params.Language(), "es");
    }

    // Qt's own translations give its dialogs' texts, but not its error texts, which can
    // reach the recording (a socket's reason for a lost port).
    void qtOwnTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("es") << "es"
                            << "Cancelar";
        QTest::newRow("de") << "de"
                            << "Abbrechen";
    }
    void qtOwnTexts() {
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        const Translations translations(language);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel").remove(u'&'), cancel);
        QCOMPARE(QCoreApplication::translate("QAbstractSocket", "Connection refused"), "Connection refused");
        QCOMPARE(QCoreApplication::translate("QIODevice", "No such file or directory"),
                 "No such file or directory");
    }

    // Every message finished, and its translation keeps what the program fills in or
    // reads: place markers, printf's conversions in order, one accelerator where the source
    // has one, and the blanks at either end (texts that are joined).
    void catalogues_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("es") << "es";
        QTest::newRow("de") << "de";
    }
    void catalogues() {
        QFETCH(QString, language);
        const QList<Message> all = catalogue(language);
        QVERIFY(all.size() > 400);
        QStringList faults;
        for (const Message& m : all) {
            const QString what = m.context + u'/' + m.source;
            if (!m.finished || m.translation.isEmpty()) faults << what + QStringLiteral(": unfinished");
            if (qtMarkers(m.translation) != qtMarkers(m.source))
                faults << what + QStringLiteral(": place markers");
            if (printfConversions(m.translation) != printfConversions(m.source))
                faults << what + QStringLiteral(": printf conversions");
            if (accelerators(m.translation) != accelerators(m.source))
                faults << what + QStringLiteral(": accelerator");
            if (blanksAtEnds(m.translation) != blanksAtEnds(m.source))
                faults << what + QStringLiteral(": blanks at the ends");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every window opened in the language: no text that the catalogue translates shown in
    // English, every text asked for found in the catalogue, nothing cut off, no menu with
    // two items on one letter.
    void windows_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("es") << "es";
        QTest::newRow("de") << "de";
        QTest::newRow("pseudo") << "pseudo";
    }
    void windows() {
        QFETCH(QString, language);
        std::unique_ptr<Translations> translations;
        std::unique_ptr<PseudoTranslator> pseudo;
        QList<const QTranslator*> below;
        QSet<QString> english;  // sources the catalogue translates into other words
        QSet<QString> contexts; // the program's contexts
        if (language == QLatin1String("pseudo")) {
            pseudo = std::make_unique<PseudoTranslator>();
            QCoreApplication::installTranslator(pseudo.get());
            below << pseudo.get();
        } else {
            translations = std::make_unique<Translations>(language);
            QCOMPARE(translations->language(), language);
            for (const Message& m : catalogue(language)) {
                if (m.translation != m.source) english << m.source;
                contexts << m.context;
            }
        }
        // The probe asks the program's catalogue (the same file, loaded once more) for its answers.
        QTranslator own;
        if (translations) {
            QVERIFY(own.load(QStringLiteral(":/i18n/korvacfg2_") + language));
            below << &own;
        }
        Probe probe(below);
        QCoreApplication::installTranslator(&probe);
        const auto done = qScopeGuard([&] { QCoreApplication::removeTranslator(&probe); });

        AppFixture f;
        f.dir = std::make_unique<QTemporaryDir>();
        f.startApp();
        const QList<QWidget*> windows = openEveryWindow(f);

        QStringList english_left, untranslated, cut;
        for (QWidget* w : windows) {
            if (language == QLatin1String("pseudo"))
                untranslated << unmarkedIn(w);
            else
                english_left << englishIn(w, english);
            cut << cutOff(w);
        }
        for (const Probe::Asked& a : probe.asked)
            if (contexts.contains(a.context) && a.answer.isNull())
                untranslated << QStringLiteral("asked, not in the catalogue: ") + a.context + u'/' + a.source;
        QVERIFY2(english_left.isEmpty(), qPrintable(english_left.join(u'\n')));
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        const QStringList shared = sharedAccelerators(f.app->FiAp.get());
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u'\n')));
        f.app->FiAp->exit1Click();
        f.app.reset();
    }

    // One scripted session in English, Spanish and German (each its own process, as
    // LANGUAGE sets it, the locale German for all): the recording and the settings file are
    // the same to the byte; of the window records (View_*), which hold the windows' places
    // and sizes, the names. And korvactl --json prints the same in every language.
    void recordingsAndStore() {
        QTemporaryDir dir;
        const QString runDir = dir.filePath(QStringLiteral("run"));
        QMap<QString, QByteArray> store, recording;
        QMap<QString, QStringList> records;
        for (const char* language : {"en", "es", "de"}) {
            QVERIFY(QDir().mkpath(runDir + QStringLiteral("/rec")));
            const Finished r =
                run(QCoreApplication::applicationFilePath(), {QStringLiteral("--i18n-session"), runDir},
                    inLanguage(QString::fromLatin1(language), dir.filePath(QStringLiteral("config"))));
            QVERIFY2(r.exitCode == 0, r.err.constData());
            // The session ran in its language: the main window's first menu, and numbers as the locale writes
            // them.
            const QByteArray menu = QByteArray(language) == "es"   ? "&Archivo"
                                    : QByteArray(language) == "de" ? "&Datei"
                                                                   : "&File";
            QCOMPARE(r.out, QByteArray("language ") + language + " menu " + menu + " decimal ,\n");
            const QStringList files = QDir(runDir + QStringLiteral("/rec")).entryList(QDir::Files);
            QCOMPARE(files.size(), 1);
            recording[language] = fileBytes(runDir + QStringLiteral("/rec/") + files.first());
            QByteArray kept;
            for (const QByteArray& line : fileBytes(runDir + QStringLiteral("/KorvaCfg.reg")).split('\n')) {
                if (line.startsWith("\"View_"))
                    records[language] << QString::fromLatin1(line.left(line.indexOf('=')));
                else
                    kept += line + '\n';
            }
            store[language] = kept;
            QVERIFY(QDir(runDir).removeRecursively());
        }
        // Not an empty session: the actions are in the recording, the values in the store.
        for (const char* action :
             {"WhoAmI - status:ok", "SetROMP block sent to RAM - status:ok (changed: site[0])",
              "ROMPrw(write) status: ok write done", "SetMode 2 (CLOCK)", "SetPos tracker PA 10.000",
              "FindZero PA ccw", "RunMotors PA 5", "SetDateTime", "SetMem $20000040",
              "SetLogMode 0 (eSEVERE)", "Compare: flash copy read through RAM", "port chosen"})
            QVERIFY2(recording["en"].contains(action), action);
        for (const char* value : {"\"MyLabel\"=\"Runde\"", "\"Duration\"=dword:00000002", "\"IROM\"=hex:"})
            QVERIFY2(store["en"].contains(value), value);
        QVERIFY(records["en"].size() >= 10);
        for (const char* language : {"es", "de"}) {
            QCOMPARE(recording[language], recording["en"]);
            QCOMPARE(store[language], store["en"]);
            QCOMPARE(records[language], records["en"]);
        }
    }

    void korvactlOutput() {
        QTemporaryDir dir;
        QProcess tracker;
        const QString link = dir.filePath(QStringLiteral("tracker"));
        tracker.start(QStringLiteral(KORVA_TRACKER),
                      {QStringLiteral("--link"), link, QStringLiteral("--log-level"), QStringLiteral("0")});
        QVERIFY(tracker.waitForReadyRead(10000));
        const auto stop = qScopeGuard([&] {
            tracker.terminate();
            tracker.waitForFinished(5000);
        });
        QVERIFY(
            WriteStoreFile(dir.filePath(QStringLiteral("config/Velmora/KorvaCfg.reg")), dir.path(), link));
        // A parameter file with a fault: its message comes from the same code as the editor's.
        QFile bad(dir.filePath(QStringLiteral("bad.json")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("{\"format\": \"korva-params\", \"version\": 1}\n");
        bad.close();
        const QList<QStringList> commands = {{"whoami"},
                                             {"get-rom"},
                                             {"get-mode"},
                                             {"get-mem", "0x20000040", "4"},
                                             {"set-mode", "9"},
                                             {"set-pos", "500", "0"},
                                             {"set-time", "24", "13", "1", "0", "0", "0", "1"},
                                             {"params", "import", bad.fileName(), "--to", "store"},
                                             {"--port", "/dev/korva-none", "whoami"},
                                             {"no-such-command"}};
        QMap<QString, QList<Finished>> outputs;
        for (const char* language : {"en", "es", "de"})
            for (const QStringList& c : commands)
                outputs[language] << run(
                    QStringLiteral(KORVACTL), QStringList{QStringLiteral("--json")} + c,
                    inLanguage(QString::fromLatin1(language), dir.filePath(QStringLiteral("config"))));
        QVERIFY(outputs["en"][0].out.contains("\"identity\""));
        QVERIFY(outputs["en"][7].exitCode != 0);
        for (const char* language : {"es", "de"})
            for (int i = 0; i < commands.size(); ++i) {
                QCOMPARE(outputs[language][i].exitCode, outputs["en"][i].exitCode);
                QCOMPARE(outputs[language][i].out, outputs["en"][i].out);
                QCOMPARE(outputs[language][i].err, outputs["en"][i].err);
            }
    }
};

int main(int argc, char** argv) {
    const bool session = argc == 3 && QByteArray(argv[1]) == "--i18n-session"; // Qt takes "-session" for itself
    const QString sessionDir = session ? QString::fromLocal8Bit(argv[2]) : QString();
    QApplication app(argc, argv);
    if (session) return RunLanguageSession(sessionDir);
    TestI18n test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_i18n.moc"
