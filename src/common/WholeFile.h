#pragma once
// Files that count only once they are whole on disk. On a full disk or past a file-size
// limit any step of a write may fail, or succeed only in part; each one is checked (every
// write's result, the flush, the size on disk afterwards) and what is not whole is taken
// back. Each function answers empty on success, else the system's reason ("No space left
// on device").

#include <QByteArray>
#include <QString>
#include <functional>

class QFile;
class QFileDevice;
class QIODevice;

namespace WholeFile {
// Writes the new content beside the file and puts it in place only when whole: until then,
// and after a failure, the file that was there stays as it was.
QString Replace(const QString& path, const QByteArray& bytes);
// The same with the content written by `write` (false when one of its writes failed).
QString Replace(const QString& path, const std::function<bool(QIODevice&)>& write);
// Makes a new file. A name that is there already in any form (a file, a folder, a symbolic
// link, even one that points nowhere) is refused and nothing is written through it; a file
// that could not be written whole is removed again.
QString CreateNew(const QString& path, const QByteArray& bytes);
// Appends one line to a file opened unbuffered for appending, whole or not at all: what went
// in of a line cut short is taken back, so the file ends with its last whole line.
QString AppendLine(QFile& file, const QByteArray& line);
// Flushes what the file holds back; false when any of it did not reach the file (the file's
// error then tells the system's reason).
bool Flush(QFileDevice& file);
} // namespace WholeFile
