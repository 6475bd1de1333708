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
// fails only for a file with text of which no line at all is of this format.

#include <QSettings>

namespace RegistryFormat {
// The QSettings format, registered on first use.
QSettings::Format format();
// The section name of the program's top key.
inline constexpr const char* RootSection = "Software\\Velmora\\KorvaCfg";

bool read(QIODevice& device, QSettings::SettingsMap& map);
bool write(QIODevice& device, const QSettings::SettingsMap& map);
} // namespace RegistryFormat
