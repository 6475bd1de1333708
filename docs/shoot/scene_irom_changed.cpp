// The parameter editor after "GetRAM" and three changes that have not been sent:
// its source line and the changed-field markers.
#include "Scenes.h"
#include "app/KorvaCfg2.h"
#include "windows/UiROM.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Types into a field and leaves it, as Tab does: the editor checks its window.
void typeAndLeave(QLineEdit* field, const QString& text) {
    field->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

const RegisterScene iromChanged({22, QStringLiteral("irom-changed.png"),
                                 [](KorvaCfg2& p) {
                                     TFIROM* w = p.FIROM.get();
                                     w->move(40, 40);
                                     w->ShowFront();
                                     w->Button1->click();
                                     QTimer::singleShot(600, w, [w] {
                                         typeAndLeave(w->findChild<QLineEdit*>(QStringLiteral("edSitelat")),
                                                      QStringLiteral("47.5"));
                                         w->boxes[2]->setChecked(true);
                                         typeAndLeave(w->findChild<QLineEdit*>(QStringLiteral("edSUI0")),
                                                      QStringLiteral("0.8"));
                                     });
                                 },
                                 1500, [](KorvaCfg2& p) -> QWidget* { return p.FIROM.get(); }});
} // namespace
