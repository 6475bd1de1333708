/*
 * Reads a window's texts as a person would and checks them. textsOf walks every widget of one
 * top-level window, plus a main window's menus, and records each text with a place string and
 * whether it is on the screen now. englishIn and unmarkedIn filter that list against the
 * catalogue's English sources or the pseudo-translation's opening mark; isNameOrUnit and isValue
 * set aside what no language changes. cutOff measures each visible control's text with its font
 * metrics against the room its style gives it, and sharedAccelerators finds two items in one menu
 * marked with the same letter. Each result is a list of readable lines for a failure message.
 */
#include "WindowTexts.h"

#include "app/PseudoTranslator.h"
#include "windows/ElidedLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

// Names and units that stay as they are in every language: the tracker's own names
// (modes, sub-modes, log levels, procedures on buttons), axis and quadrant names, units.
bool isNameOrUnit(const QString& text) {
    // Built once, on the first call; a text must match an entry whole and with the same case, so
    // "PA        SA" needs exactly those spaces.
    static const QSet<QString> names = {
        // procedures, and the tracker's names of modes, sub-modes and levels
        "GetMode", "GetPos", "ChkAxis", "GetMem", "SetMem", "GetADC", "FindZero", "&WhoAmI", "INIT", "SUN",
        "CLOCK", "REMOTE", "TEST", "DAY", "EVENING", "NEARZERO", "WAITZERO", "REWIND", "MORNING", "eSEVERE",
        "eSHORT", "eEXTENSIVE", "PA ccw", "PA cw", "PA -", "SA ccw", "SA cw", "SA -", "Bit08", "Bit16",
        "Bit32", "-4", "tbits", "IROM",
        // parameter keys and symbols, axis and quadrant names, window and language names
        "Io", "sigma", "sun2rad", "zt", "at", "ap", "sunfrac %", "PA", "SA", "PA        SA", "q0", "q1", "q2",
        "q3", "PA °", "SA °", "Astro", "Korva-Terminal", "English", "Español", "Deutsch", "KorvaCfg2",
        // time fields, units, and words a language writes as English does
        "hh", "mm", "ss", "V", "A", "°C", "auto", "Editor", "Octal"};
    return names.contains(text);
}

// A value, not a word: a number, an address, a time, a gear ratio, an interval, a path or
// an address on the net, a file name, the program's version, a bit's name, the line settings.
bool isValue(const QString& text) {
    // The empty first alternative makes an empty or all-blank text a value. Examples: "57600 8N1
    // RTS/CTS" matches the line-settings alternative, "12.5 s" the interval one, "/dev/ttyS0" the
    // path one, "b07" the bit one.
    static const QRegularExpression value(QStringLiteral(
        "^(|[-+$0-9.,:/ ]+|[0-9.]+ "
        "?(s|min|/s)|/\\S*|\\S*://\\S*|mailto:\\S*|\\S+\\.(log|json|csv|png)|korvacfg2 \\S+|b[0-9]{2}|"
        "[0-9]+ [5-8][NOEMS][12]( RTS/CTS| XON/XOFF)?)$"));
    // Trimmed first, so leading and trailing blanks never stop a match.
    return value.match(text.trimmed()).hasMatch();
}

QString withoutMnemonic(QString text) {
    // In Qt a doubled ampersand shows as one literal '&'. It is parked as \x01 so that removing
    // the single marks spares it; "Save && &Quit" becomes "Save & Quit". A text that already holds
    // \x01 would come out with an extra '&'.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

QList<Shown> textsOf(QWidget* window) {
    QList<Shown> all;
    const QString w = window->objectName();
    // The title counts as visible even when the window is not shown.
    all << Shown{window->windowTitle(), w + QStringLiteral(" title"), true};
    // Builds "window/child kind"; a child without an object name is named by its class.
    const auto at = [&](const QObject* o, const char* what) {
        return w + u'/' +
               (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                          : o->objectName()) +
               u' ' + QLatin1String(what);
    };
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // Skips widgets inside another top-level window parented to this one, such as a dialog;
        // those are read as windows of their own.
        if (c->window() != window) continue;
        // True when the widget would show if the window were shown, so the window itself need not
        // be on the screen.
        const bool visible = c->isVisibleTo(window);
        // Hints are listed as never visible: they show only on hovering.
        if (!c->toolTip().isEmpty()) all << Shown{c->toolTip(), at(c, "hint"), false};
        if (auto* l = qobject_cast<QLabel*>(c)) all << Shown{l->text(), at(c, "label"), visible};
        if (auto* b = qobject_cast<QAbstractButton*>(c)) all << Shown{b->text(), at(c, "button"), visible};
        if (auto* g = qobject_cast<QGroupBox*>(c)) all << Shown{g->title(), at(c, "title"), visible};
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            // An empty field stands for its placeholder; a filled, editable one holds what was
            // typed and is left out.
            if (e->text().isEmpty()) all << Shown{e->placeholderText(), at(c, "placeholder"), visible};
            // The read-only fields hold the program's texts (status lines); the others what is typed.
            else if (e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget()))
                all << Shown{e->text(), at(c, "line"), visible};
        }
        // Every item is listed; only the current one counts as visible.
        if (auto* box = qobject_cast<QComboBox*>(c))
            for (int i = 0; i < box->count(); ++i)
                all << Shown{box->itemText(i), at(c, "item"), visible && i == box->currentIndex()};
        // Columns without a header item are skipped.
        if (auto* t = qobject_cast<QTableWidget*>(c))
            for (int i = 0; i < t->columnCount(); ++i)
                if (t->horizontalHeaderItem(i))
                    all << Shown{t->horizontalHeaderItem(i)->text(), at(c, "column"), visible};
        // Only the plain-text area named About_Text holds the program's own text; other text areas
        // hold received lines.
        if (auto* p = qobject_cast<QPlainTextEdit*>(c); p && p->objectName() == QLatin1String("About_Text"))
            all << Shown{p->toPlainText(), at(c, "text"), visible};
    }
    // Menu captions are always on the bar; their items show only while a menu is open, so they are
    // not visible.
    if (auto* main = qobject_cast<QMainWindow*>(window))
        for (QAction* a : main->menuBar()->actions()) {
            all << Shown{a->text(), w + QStringLiteral(" menu ") + a->objectName(), true};
            if (a->menu())
                for (QAction* item : a->menu()->actions())
                    if (!item->isSeparator())
                        all << Shown{item->text(), w + QStringLiteral(" item ") + item->objectName(), false};
        }
    return all;
}

// The texts of a window that the catalogue translates, shown in English.
QStringList englishIn(QWidget* window, const QSet<QString>& english) {
    // The comparison is against the raw text, mnemonic marks included, as the catalogue holds it.
    QStringList found;
    for (const Shown& s : textsOf(window))
        if (english.contains(s.text) && !isNameOrUnit(s.text))
            found << s.where + QStringLiteral(": \"") + s.text + u'"';
    return found;
}

// The words of a window that no translation reached: shown with the pseudo-translation,
// without its marks (names, units and values aside).
QStringList unmarkedIn(QWidget* window) {
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    QStringList found;
    for (const Shown& s : textsOf(window)) {
        const QString text = withoutMnemonic(s.text);
        // Both the raw and the stripped text are checked against the names, so "&WhoAmI" and
        // "WhoAmI" both pass; a text with no Latin letter, such as "°C", is never reported.
        if (!text.contains(PseudoTranslator::Open) && !isNameOrUnit(s.text) && !isNameOrUnit(text) &&
            !isValue(text) && text.contains(letter))
            found << s.where + QStringLiteral(": \"") + s.text + u'"';
    }
    return found;
}

// Where a window cuts a text off: a label or button narrower than its text, a group box
// than its title, a combo box than an item, a column than its title, a menu bar that
// cannot show all its menus.
QStringList cutOff(QWidget* window) {
    QStringList cut;
    const QString w = window->objectName();
    // Each line reads: window/child "text": needed px in room px.
    const auto say = [&](const QWidget* c, const QString& text, int need, int room) {
        cut << QStringLiteral("%1/%2 \"%3\": %4 px in %5").arg(w, c->objectName(), text).arg(need).arg(room);
    };
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // Hidden widgets cannot cut anything off on the screen, so they are skipped.
        if (c->window() != window || !c->isVisibleTo(window)) continue;
        const QFontMetrics fm = c->fontMetrics();
        // An ElidedLabel shortens its text itself, and a picture label has no text to measure.
        if (auto* l = qobject_cast<QLabel*>(c);
            l && !qobject_cast<ElidedLabel*>(c) && !l->text().isEmpty() && l->pixmap().isNull()) {
            // The room is the contents rectangle shrunk by the label's margin on every side.
            const QRect room =
                l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            // A label shows '&' as a mark only when it has a buddy; without one the ampersand is
            // drawn and takes room.
            const QString text = l->buddy() ? withoutMnemonic(l->text()) : l->text();
            // Measured in a rectangle as wide as the room and very tall, with word wrap when the
            // label wraps, so wrapped text grows in height. Overflow in either direction is
            // reported, though the line gives widths only.
            const QRect need =
                fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), text);
            if (need.width() > room.width() || need.height() > room.height())
                say(c, text, need.width(), room.width());
        }
        // Push buttons, check boxes and radio buttons compare the stripped text's advance with the
        // style's contents rectangle.
        if (auto* b = qobject_cast<QPushButton*>(c); b && !b->text().isEmpty()) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            const int need = fm.horizontalAdvance(withoutMnemonic(b->text()));
            if (need > room.width()) say(c, b->text(), need, room.width());
        }
        if (auto* b = qobject_cast<QCheckBox*>(c); b && !b->text().isEmpty()) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
            const int need = fm.horizontalAdvance(withoutMnemonic(b->text()));
            if (need > room.width()) say(c, b->text(), need, room.width());
        }
        if (auto* b = qobject_cast<QRadioButton*>(c); b && !b->text().isEmpty()) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
            const int need = fm.horizontalAdvance(withoutMnemonic(b->text()));
            if (need > room.width()) say(c, b->text(), need, room.width());
        }
        // A tool button is cut off when it is narrower than its own size hint.
        if (auto* b = qobject_cast<QToolButton*>(c);
            b && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            say(c, b->text(), b->sizeHint().width(), b->width());
        if (auto* g = qobject_cast<QGroupBox*>(c); g && !g->title().isEmpty()) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect label =
                g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            // The title's rectangle sticks out of the group box on either side.
            if (label.right() > g->rect().right() || label.left() < 0)
                say(c, g->title(), label.width(), g->width());
        }
        // Editable combo boxes are skipped: their text is typed. Every item is checked against the
        // edit field, since any of them can become current.
        if (auto* box = qobject_cast<QComboBox*>(c); box && !box->isEditable()) {
            QStyleOptionComboBox opt;
            opt.initFrom(box);
            opt.editable = false;
            const QRect room =
                box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i)
                if (fm.horizontalAdvance(box->itemText(i)) > room.width())
                    say(c, box->itemText(i), fm.horizontalAdvance(box->itemText(i)), room.width());
        }
        if (auto* t = qobject_cast<QTableWidget*>(c)) {
            QHeaderView* head = t->horizontalHeader();
            // The header margin is applied on both sides of the section.
            const int margin = 2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
            for (int i = 0; i < t->columnCount(); ++i) {
                int need = 0;
                // A title may span several lines; the widest line decides.
                for (const QString& line : t->horizontalHeaderItem(i)->text().split(u'\n'))
                    need = std::max(need, head->fontMetrics().horizontalAdvance(line) + margin);
                if (need > head->sectionSize(i))
                    say(c, t->horizontalHeaderItem(i)->text(), need, head->sectionSize(i));
            }
        }
    }
    if (auto* main = qobject_cast<QMainWindow*>(window))
        for (QAction* a : main->menuBar()->actions()) {
            // An action the bar could not lay out gets an empty rectangle; one past the bar's
            // width is off the window.
            const QRect r = main->menuBar()->actionGeometry(a);
            if (r.isEmpty() || r.right() > main->menuBar()->width())
                cut << QStringLiteral("%1 menu \"%2\" beyond the menu bar").arg(w, a->text());
        }
    return cut;
}

// Menus whose items share an accelerator letter.
QStringList sharedAccelerators(QMainWindow* main) {
    QStringList shared;
    // Within one list, each letter maps to the last text that used it, so three items on one
    // letter give two lines.
    const auto check = [&](const QList<QAction*>& actions, const QString& where) {
        QHash<QChar, QString> taken;
        for (QAction* a : actions) {
            // Escaped ampersands are dropped first so they are not taken for a mark; a trailing
            // '&' marks nothing and is skipped.
            const QString t = QString(a->text()).remove(QStringLiteral("&&"));
            const qsizetype i = t.indexOf(u'&');
            if (i < 0 || i + 1 >= t.size()) continue;
            // Lowercased, so "&Save" and "&suspend" clash, as Alt+S would open either.
            const QChar key = t[i + 1].toLower();
            if (taken.contains(key))
                shared << QStringLiteral("%1: \"%2\" and \"%3\"").arg(where, taken[key], a->text());
            taken[key] = a->text();
        }
    };
    // The bar's captions form one group, then each menu's items another, named by its caption.
    check(main->menuBar()->actions(), QStringLiteral("menu bar"));
    for (QAction* a : main->menuBar()->actions())
        if (a->menu()) check(a->menu()->actions(), a->text());
    return shared;
}
