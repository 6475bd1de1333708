#pragma once
// The terminal's find bar: Ctrl+F (anywhere in the main window) opens it under the
// terminal with the text to find selected; Enter and F3 find the next place, Shift
// with them the one before, going round at the end; Escape closes it. It reads the
// terminal only: nothing typed into it goes to the port.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TerminalFind : public QWidget {
    Q_OBJECT
public:
    explicit TerminalFind(QPlainTextEdit& terminal, QWidget* parent = nullptr);

    QLineEdit* edFind;
    QLabel* lbFound; // "not found" when the text is nowhere in the terminal
    QToolButton *btNext, *btPrevious, *btClose;

    // Shows the bar with the text to find selected (the terminal's selection, if any).
    void open();
    // Finds the next place (backward: the one before), going round at the end; false when
    // the text is nowhere.
    bool findAgain(bool backward = false);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void close();
    QPlainTextEdit& m_terminal;
};
