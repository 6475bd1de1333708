// Takes the README's pictures: the application started against a running
// virtual tracker; each registered scene fills a window and takes it.
// Usage: korva-screenshots OUTPUT_DIR [SCENE-FILE...] (the store comes from
// XDG_CONFIG_HOME, as for the application; with no scene files, all scenes).
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "app/Style.h"
#include "windows/UiAp.h"
#include "common/Clock.h"
#include "windows/USave.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>

QList<Scene>& Scenes() {
    static QList<Scene> all;
    return all;
}

namespace {
// The start-up question is answered "cancel"; messages go to standard error; a
// question before a step is answered with the step (the scenes ask only the virtual
// tracker to do it).
class CancelDialogs final : public IOperatorDialogs {
public:
    void showMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    QString askSaveFileName(const QString&) override { return {}; }
    bool askConfirm(const QString& title, const QString&, const QString& action) override {
        std::fprintf(stderr, "question \"%s\" answered: %s\n", qPrintable(title), qPrintable(action));
        return true;
    }
};

const RegisterScene mainWindow({0, QStringLiteral("main-window.png"),
                                [](KorvaCfg2& p) {
                                    p.FiAp->move(20, 20);
                                    p.FiAp->show();
                                    QTimer::singleShot(1500, [&p] { p.FiAp->meWhoAmI->trigger(); });
                                },
                                5000, [](KorvaCfg2& p) -> QWidget* { return p.FiAp.get(); }});
const RegisterScene saveWindow({1, QStringLiteral("save-window.png"), [](KorvaCfg2& p) { p.FSave->ShowSave(); }, 500,
                                [](KorvaCfg2& p) -> QWidget* { return p.FSave.get(); }});

void runScenes(KorvaCfg2& program, const QString& out, QList<Scene> todo) {
    if (todo.isEmpty()) {
        program.FiAp->exit1Click();
        return;
    }
    const Scene scene = todo.takeFirst();
    scene.prepare(program);
    QTimer::singleShot(scene.settleMs, [&program, out, scene, todo] {
        scene.window(program)->grab().save(out + u'/' + scene.file);
        runScenes(program, out, todo);
    });
}
} // namespace

int main(int argc, char** argv) {
    CancelDialogs dialogs;
    SystemClock clock;
    KorvaCfg2 program(dialogs, clock);
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QStringList wanted;
    for (int i = 2; i < argc; ++i) wanted << QString::fromLocal8Bit(argv[i]);
    ApplyNamedStyle(app, QString::fromLatin1(KorvaStyleName));
    program.CreateWindows();
    QList<Scene> todo;
    for (const Scene& s : Scenes())
        if (wanted.isEmpty() || wanted.contains(s.file) || s.order == 0) todo << s;
    std::stable_sort(todo.begin(), todo.end(), [](const Scene& a, const Scene& b) { return a.order < b.order; });
    runScenes(program, out, todo);
    const int rc = app.exec();
    program.ReleaseWindows();
    return rc;
}
