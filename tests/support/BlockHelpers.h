#pragma once
// The parameter block with the default gears and values, and its 148 bytes for comparing blocks.

#include "params/IROM.h"

#include <QByteArray>

inline const Gears& gears() {
    static Gears g;
    FillGears(g);
    return g;
}

inline TIROM defaultBlock() {
    TIROM b;
    FillIROMDefaults(b, gears());
    return b;
}

inline QByteArray bytesOf(const TIROM& b) {
    return QByteArray(reinterpret_cast<const char*>(&b), sizeof b);
}
