#pragma once
#include <QString>

class QApplication;

// The program's built-in visual styles. Returns false when no style of that name exists
// (the application then keeps the toolkit's default look).
bool ApplyNamedStyle(QApplication& app, const QString& name);

inline constexpr const char* KorvaStyleName = "Smokey Quartz Kamri";
