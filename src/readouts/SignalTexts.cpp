/*
 * Holds the English texts of the GetADC window's scalings and signal labels, translates them only
 * when they are shown, and formats a signal's value and unit by the chosen scaling.
 */
#include "readouts/SignalTexts.h"

#include "readouts/LocaleFormat.h"

#include <QCoreApplication>

const QStringList SigModeItems = {QT_TRANSLATE_NOOP("SignalTexts", "raw"),
                                  QT_TRANSLATE_NOOP("SignalTexts", "Volts"),
                                  QT_TRANSLATE_NOOP("SignalTexts", "physical")};
const QStringList SignalLabels = {
    QT_TRANSLATE_NOOP("SignalTexts", "Powersupply"), QT_TRANSLATE_NOOP("SignalTexts", "Temperature"),
    QT_TRANSLATE_NOOP("SignalTexts", "Current PA"),  QT_TRANSLATE_NOOP("SignalTexts", "Current SA"),
    QT_TRANSLATE_NOOP("SignalTexts", "Sun-Q0"),      QT_TRANSLATE_NOOP("SignalTexts", "Sun-Q1"),
    QT_TRANSLATE_NOOP("SignalTexts", "Sun-Q2"),      QT_TRANSLATE_NOOP("SignalTexts", "Sun-Q3")};

QString ShownSignalText(const QString& text) {
    // The texts are only marked with QT_TRANSLATE_NOOP under the context "SignalTexts", so they
    // are looked up there when shown.
    return QCoreApplication::translate("SignalTexts", text.toUtf8().constData());
}

int SigModeIndex(const QString& text) {
    for (int i = 0; i < SigModeItems.size(); ++i)
        if (SigModeItems[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString SignalText(ESig mode, float value) {
    return FormatFixed(value, 8, mode == eRAW ? 0 : 3);
}

QString SignalUnit(ESig mode, int index) {
    // The English word is returned; ShownSignalText translates it for the window.
    if (mode == eRAW) return QStringLiteral(QT_TRANSLATE_NOOP("SignalTexts", "counts"));
    if (mode == eVOLT) return QStringLiteral("V");
    static const QStringList physical = {QStringLiteral("V"), QStringLiteral("\u00B0C"), QStringLiteral("A"),
                                         QStringLiteral("A")};
    // Only signals 0 to 3 have physical units; the sun quadrants (4 to 7) and any other index get
    // an empty unit.
    return index >= 0 && index < physical.size() ? physical[index] : QString();
}
