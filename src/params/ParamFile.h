#pragma once
// A parameter block as a text file: UTF-8 JSON, one field per line in the
// block's order, the block's own field names and units. Floats are written
// shortest and read back to the same bits. A file is read whole or not at all:
// every fault gives one message naming the file and the key.

#include "params/IROM.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <cstddef>

// The user data of the block, one key per field, in the block's order.
// `Vers`, `next`, `serpa` and `ChkSum` are not user data.
struct BlockKey {
    enum Kind : uint8_t { Int, Float, Bits };
    const char* name;
    std::size_t offset;
    int count; // values: 1, or the elements of a pair or triple (range: 4, as two pairs)
    Kind kind;
};
constexpr int BlockKeyCount = 18;
extern const BlockKey BlockKeys[BlockKeyCount];

// The name of one value: "Io", "aofs[1]", "range[1][0]".
QString ValueName(const BlockKey& k, int element);
std::size_t ValueOffset(const BlockKey& k, int element);
// The value as the file holds it: a whole number, a float (a double that converts
// back to the same float), or the option bits as "0x0000A001".
QJsonValue ValueJson(const TIROM& b, const BlockKey& k, int element);
// The same as text, as it is written to the file.
QString ValueText(const TIROM& b, const BlockKey& k, int element);
// The shortest text that reads back to the same float, always with a point or an
// exponent (-0 would read back as the whole number 0).
QString FloatText(float v);

inline constexpr const char* ParamFileFormat = "KorvaCfg2 parameter block";
inline constexpr int ParamFileVersion = 1;
// A parameter file is about 1 kB; anything this large is not one.
inline constexpr qint64 ParamFileMaxSize = 64 * 1024;

// Where a block came from, for the file's "source".
enum class BlockSource { Ram, Store, Defaults, Editor };
QString SourceText(BlockSource s);

// The whole file text.
QByteArray ParamFileText(const TIROM& b, BlockSource source, const QDateTime& saved);
// The same with a source of its own words ("tracker RAM of t03 at ...").
QByteArray ParamFileText(const TIROM& b, const QString& source, const QDateTime& saved);

// Empty when every user value lies inside the editor's bounds (the gears one of
// the three gear-table values); else the fault, naming the key.
QString CheckBlockBounds(const TIROM& b, const Gears& g);

// Reads a file text. On success `b` is the block as a successful check builds it
// (version 0x101, next and serpa 0, rule-B checksum) and the answer is empty; else
// the answer is the message and `b` is untouched. `fileName` names the file in messages.
QString ParseParamFile(const QByteArray& text, const QString& fileName, const Gears& g, TIROM& b);
// Reads a file, at most ParamFileMaxSize bytes.
QString ReadParamFile(const QString& path, const Gears& g, TIROM& b);
// How a file is put in its place: replacing what is there (a file named by the operator), or
// only as a new file (a park's exports and backups: nothing there is overwritten or written
// through a link).
enum class ParamFileWrite { Replace, CreateNew };
// Writes the file whole, checked on disk, or not at all (a file replaced stays as it was);
// empty on success, else the message. A block outside the editor's bounds is not written: it
// could not be read back.
QString WriteParamFile(const QString& path, const TIROM& b, const Gears& g, BlockSource source,
                       const QDateTime& saved);
QString WriteParamFile(const QString& path, const TIROM& b, const Gears& g, const QString& source,
                       const QDateTime& saved, ParamFileWrite how = ParamFileWrite::Replace);
