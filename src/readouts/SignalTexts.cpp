#include "readouts/SignalTexts.h"

#include "readouts/LocaleFormat.h"

const QStringList SigModeItems = {"raw", "Volts", "physical"};
const QStringList SignalLabels = {"Powersupply", "Temperature", "Current PA", "Current SA",
                                  "Sun-Q0",      "Sun-Q1",      "Sun-Q2",     "Sun-Q3"};

int SigModeIndex(const QString& text) {
    for (int i = 0; i < SigModeItems.size(); ++i)
        if (SigModeItems[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString SignalText(ESig mode, float value) {
    return FormatFixed(value, 8, mode == eRAW ? 0 : 3);
}

QString SignalUnit(ESig mode, int index) {
    if (mode == eRAW) return QStringLiteral("counts");
    if (mode == eVOLT) return QStringLiteral("V");
    static const QStringList physical = {QStringLiteral("V"), QStringLiteral("\u00B0C"), QStringLiteral("A"),
                                         QStringLiteral("A")};
    return index >= 0 && index < physical.size() ? physical[index] : QString();
}
