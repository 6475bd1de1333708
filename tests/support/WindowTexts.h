#pragma once
// What a window shows, read as a person reads it: its texts (titles, captions, items,
// hints, status lines), the ones a language left in English or no translation reached,
// the ones cut off, and menus with two items on one letter. Needs Qt Widgets.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QMainWindow;
class QWidget;

// Names and units that stay as they are in every language: the tracker's own names
// (modes, sub-modes, log levels, procedures on buttons), axis and quadrant names, units.
bool isNameOrUnit(const QString& text);
// A value, not a word: a number, an address, a time, a path, a version ...
bool isValue(const QString& text);
QString withoutMnemonic(QString text);

// A text a window shows, and where.
struct Shown {
    QString text;
    QString where;
    bool visible; // on the screen now (a hint or a hidden item is not)
};
QList<Shown> textsOf(QWidget* window);

// The texts of a window that the catalogue translates (`english`: their sources), shown in English.
QStringList englishIn(QWidget* window, const QSet<QString>& english);
// The words of a window that no translation reached: shown with the pseudo-translation,
// without its marks (names, units and values aside).
QStringList unmarkedIn(QWidget* window);
// Where a window cuts a text off: a label or button narrower than its text, a group box
// than its title, a combo box than an item, a column than its title, a menu bar that
// cannot show all its menus.
QStringList cutOff(QWidget* window);
// Menus (and the menu bar) whose items share an accelerator letter.
QStringList sharedAccelerators(QMainWindow* main);
