// Takes the README's pictures: the application started against a running
// virtual tracker; each registered scene fills a window and takes it.
// Usage: korva-screenshots OUTPUT_DIR [SCENE-FILE...] (the store comes from
// XDG_CONFIG_HOME, as for the application; with no scene files, all scenes).
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "app/Language.h"
#include "app/Style.h"
#include "common/Clock.h"
#include "windows/QtSeams.h"
#include "windows/USave.h"
#include "windows/UiAp.h"
#include "windows/WindowPlace.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>

QList<Scene>& Scenes() {
    static QList<Scene> all;
    return all;
}

namespace {
// The start-up question is answered "cancel"; messages go to standard error, or to real
// message boxes over the window they belong to while a scene wants them.
class CancelDialogs final : public IOperatorDialogs {
public:
    QtDialogs real;
    bool useReal = false;
    void showMessage(const QString& text) override {
        if (!useReal) {
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
            return;
        }
        const OwnedBy owned(real, owner());
        real.showMessage(text);
    }
    QString askSaveFileName(const QString&) override {
        // As the operator would, a moment after the dialog came up: meanwhile the main
        // window is on the screen with its frame, as at a real start.
        QEventLoop wait;
        QTimer::singleShot(700, &wait, &QEventLoop::quit);
        wait.exec();
        return {};
    }
    // A question before a step is answered with the step (the scenes ask only the virtual
    // tracker to do it).
    bool askConfirm(const QString& title, const QString&, const QString& action) override {
        std::fprintf(stderr, "question \"%s\" answered: %s\n", qPrintable(title), qPrintable(action));
        return true;
    }
};
CancelDialogs* theDialogs = nullptr;

const RegisterScene mainWindow({0, QStringLiteral("main-window.png"),
                                [](KorvaCfg2& p) {
                                    p.FiAp->move(20, 20);
                                    p.FiAp->show();
                                    QTimer::singleShot(1500, [&p] { p.FiAp->meWhoAmI->trigger(); });
                                },
                                5000, [](KorvaCfg2& p) -> QWidget* { return p.FiAp.get(); }});
const RegisterScene saveWindow({1, QStringLiteral("save-window.png"),
                                [](KorvaCfg2& p) { p.FSave->ShowSave(); }, 500,
                                [](KorvaCfg2& p) -> QWidget* { return p.FSave.get(); }});

} // namespace

void UseRealDialogs(bool on) {
    theDialogs->useReal = on;
}

QWidget* Framed(QWidget* w) {
    const QMargins frame = FrameMargins(*w);
    const QRect area(ViewOf(*w).place, w->size().grownBy(frame));
    auto* shot = new QLabel(w, Qt::Window); // never shown; goes with the window
    shot->setPixmap(
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()));
    shot->resize(area.size());
    return shot;
}

namespace {
// A picture in another language than English is named for it: main-window-es.png.
void runScenes(KorvaCfg2& program, const QString& out, const QString& language, QList<Scene> todo) {
    if (todo.isEmpty()) {
        program.FiAp->exit1Click();
        return;
    }
    const Scene scene = todo.takeFirst();
    scene.prepare(program);
    QTimer::singleShot(scene.settleMs, [&program, out, language, scene, todo] {
        QString file = scene.file;
        if (language != QLatin1String("en")) file.insert(file.lastIndexOf(u'.'), u'-' + language);
        scene.window(program)->grab().save(out + u'/' + file);
        runScenes(program, out, language, todo);
    });
}
} // namespace

int main(int argc, char** argv) {
    CancelDialogs dialogs;
    theDialogs = &dialogs;
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock);
    QApplication app(argc, argv);
    // The windows in the language the program would start in (LANGUAGE=es: Spanish).
    const Translations translations(StartLanguage(program.Params));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QStringList wanted;
    for (int i = 2; i < argc; ++i)
        wanted << QString::fromLocal8Bit(argv[i]);
    ApplyNamedStyle(app, QString::fromLatin1(KorvaStyleName));
    program.CreateWindows();
    dialogs.real.setParent(program.FiAp.get());
    // The main window's picture comes first, unless only check pictures are asked for.
    const bool onlyChecks =
        !wanted.isEmpty() && std::all_of(wanted.begin(), wanted.end(), [](const QString& f) {
            return std::any_of(Scenes().begin(), Scenes().end(),
                               [&](const Scene& s) { return s.file == f && s.onlyWhenNamed; });
        });
    QList<Scene> todo;
    for (const Scene& s : Scenes())
        if ((wanted.isEmpty() && !s.onlyWhenNamed) || wanted.contains(s.file) ||
            (s.order == 0 && !onlyChecks))
            todo << s;
    std::stable_sort(todo.begin(), todo.end(),
                     [](const Scene& a, const Scene& b) { return a.order < b.order; });
    runScenes(program, out, translations.language(), todo);
    const int rc = app.exec();
    program.ReleaseWindows();
    return rc;
}
