#pragma once
// The analogue signals as the "GetADC" window names and shows them.

#include "common/AT91def.h"

#include <QString>
#include <QStringList>

// In English, as korvactl names them; ShownSignalText gives the window's words.
extern const QStringList SigModeItems; // "raw", "Volts", "physical": the index is the ESig sent
extern const QStringList SignalLabels; // "Powersupply" .. "Sun-Q3", in signal order

// One of the texts above (or of SignalUnit) in the operator's language.
QString ShownSignalText(const QString& text);

// The index of the scaling that `text` names (as typed or chosen), or -1.
int SigModeIndex(const QString& text);
// A value as the field shows it: "%8.0f" for raw counts, "%8.3f" for volts and physical units.
QString SignalText(ESig mode, float value);
// The unit beside signal `index` (0 .. 7) in the given scaling: "counts" of the converter,
// volts, or the controller's physical units (V, °C, A, A, the sun quadrants plain).
QString SignalUnit(ESig mode, int index);
