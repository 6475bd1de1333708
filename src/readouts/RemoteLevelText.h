#pragma once
// The tracker's log levels as "Select remote Log-Level" names them.

#include <QString>
#include <QStringList>
#include <cstdint>

// "eSEVERE", "eSHORT", "eEXTENSIVE": the items of the choice, in level order.
QStringList RemoteLevelNames();

// "done - old was: " and the previous level's name; a level the program does not
// know (the controller answers a whole byte) is given as its number.
QString OldLevelText(uint8_t logwas);
