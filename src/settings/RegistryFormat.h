#pragma once
// The settings file format used where there is no registry: the layout of an
// exported registry file, so each value keeps its type and a person can read it.
//
//   [Software\Velmora\KorvaCfg]
//   "Duration"=dword:00000003
//   "MyPath"="/home/op/"
//   "IROM"=hex:00,00,00,00,01,01,...
//
//   [Software\Velmora\KorvaCfg\iCom]
//   "Port"="COM1"
//
// Strings escape \\, \", and line ends as \n and \r. Lines that cannot be read
// are skipped, so a damaged file still yields every value it holds intact; read
// fails for a file with a line that is none of this format's when no line is a
// key of the program or a value (comments alone vouch for nothing), and for a
// file over MaxFileSize.

#include <QSettings>

namespace RegistryFormat {
// The QSettings format, registered on first use.
QSettings::Format format();
// The section name of the program's top key.
inline constexpr const char* RootSection = "Software\\Velmora\\KorvaCfg";
// The program's store is a few kilobytes; a file over this size is not read.
inline constexpr qint64 MaxFileSize = 1024 * 1024;

bool read(QIODevice& device, QSettings::SettingsMap& map);
// Writes the whole text and flushes it: the store puts the file in place only when this
// answers true, and a failed flush would otherwise pass unnoticed.
bool write(QIODevice& device, const QSettings::SettingsMap& map);
// What the last write of this thread did: the bytes it wrote whole (-1: none, or it failed)
// and why it failed, in the system's words. Taking it forgets it.
struct WriteOutcome {
    qint64 bytes = -1;
    QString problem;
};
WriteOutcome takeWriteOutcome();
} // namespace RegistryFormat
