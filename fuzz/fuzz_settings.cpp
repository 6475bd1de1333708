// Any bytes as a settings file. The parser must not crash, a file it refuses yields
// no values, and what it reads survives its own writer: writing the values read and
// reading that text again gives the very same names, types and values.
#include "settings/RegistryFormat.h"

#include <QBuffer>
#include <cstdlib>

namespace {
bool readBytes(QByteArray bytes, QSettings::SettingsMap& map) {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return RegistryFormat::read(in, map);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QSettings::SettingsMap first;
    if (!readBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), first)) {
        if (!first.isEmpty()) std::abort();
        return 0;
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!RegistryFormat::write(out, first)) std::abort();
    QSettings::SettingsMap second;
    if (!readBytes(out.data(), second) || second != first) std::abort();
    for (auto it = second.cbegin(); it != second.cend(); ++it)
        if (it.value().typeId() != first.value(it.key()).typeId()) std::abort();
    return 0;
}
