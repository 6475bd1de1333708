/*
 * Backs TParams with a QSettings store that imitates registry keys. A key path under the program's
 * root section maps to a settings group: OpenKey selects the group, reads and writes address
 * values inside it, and CloseKey ends access and syncs the file. In a non-native format, a file
 * that proves unreadable at construction is renamed aside (left alone when read-only) and a fresh
 * store starts; if it cannot be moved, every later write is refused. HoldWrites and ReleaseWrites
 * nest, so syncs wait for the last release, and sync failures are turned into a WriteProblem text.
 */
#include "settings/Registry.h"

#include "common/WholeFile.h"
#include "settings/RegistryFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// "Software\Velmora\KorvaCfg\iCom\" -> "iCom"; empty optional outside the program's key.
std::optional<QString> groupOf(const QString& key) {
    // A key outside the root, or one that only shares the root's text without a following
    // backslash, gives nullopt; the root itself gives the empty group.
    QString k = key;
    while (k.endsWith(u'\\')) k.chop(1);
    const QString root = QString::fromLatin1(RegistryFormat::RootSection);
    if (k == root) return QString();
    if (!k.startsWith(root + u'\\')) return std::nullopt;
    return k.mid(root.size() + 1).replace(u'\\', u'/');
}

// name.unreadable, or name.unreadable.2, .3, ...: an earlier copy is never replaced.
QString freeCopyName(const QString& file) {
    const QString base = file + QStringLiteral(".unreadable");
    if (!QFileInfo::exists(base)) return base;
    // Tries .2 through .99; when all of them exist, the empty result makes the caller treat the
    // file as not kept aside.
    for (int i = 2; i < 100; ++i)
        if (const QString n = base + u'.' + QString::number(i); !QFileInfo::exists(n)) return n;
    return {};
}
} // namespace

TRegistry::TRegistry(StoreUse use)
#ifdef Q_OS_WIN
    : m_store(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                                          QStringLiteral("KorvaCfg"))),
#else
    : m_store(std::make_unique<QSettings>(RegistryFormat::format(), QSettings::UserScope,
                                          QStringLiteral("Velmora"), QStringLiteral("KorvaCfg"))),
#endif
      m_readOnly(use == StoreUse::ReadOnly) {
    keepUnreadableAside();
}

TRegistry::TRegistry(const QString& fileName, StoreUse use)
    : m_store(std::make_unique<QSettings>(fileName, RegistryFormat::format())), m_readOnly(use == StoreUse::ReadOnly) {
    keepUnreadableAside();
}

void TRegistry::keepUnreadableAside() {
    // The file was read when the store was made; nothing has been written yet.
    if (m_store->status() == QSettings::NoError || m_store->format() == QSettings::NativeFormat) return;
    const QString file = m_store->fileName();
    if (!QFileInfo::exists(file)) return; // nothing to lose; a write error is reported when it happens
    if (m_readOnly) {
        m_loadProblem =
            QCoreApplication::translate(
                "TRegistry", "%1 could not be read; starting with defaults, the file is left as it is")
                .arg(file);
        return;
    }
    const QString copy = freeCopyName(file);
    m_store.reset(); // let go of the file before it moves
    // With no free name, or a failed rename, the store reopens on the same path, but
    // m_writesRefused then blocks every write, so the unreadable file is never overwritten.
    if (!copy.isEmpty() && QFile::rename(file, copy)) {
        m_loadProblem = QCoreApplication::translate(
                            "TRegistry", "%1 could not be read; kept as %2, starting with defaults")
                            .arg(file, copy);
    } else {
        m_loadProblem =
            QCoreApplication::translate(
                "TRegistry", "%1 could not be read and could not be kept aside; settings are not saved")
                .arg(file);
        m_writesRefused = true;
    }
    // After a rename the file is gone, so the fresh store starts empty.
    m_store = std::make_unique<QSettings>(file, RegistryFormat::format());
}

bool TRegistry::KeyExists(const QString& key) const {
    const auto g = groupOf(key);
    if (!g) return false;
    // A key opened with creation counts as existing even before any value is written under it.
    if (m_created.contains(*g)) return true;
    const QStringList keys = m_store->allKeys();
    // The root exists once any value is stored; a subgroup exists once some value lies beneath it.
    if (g->isEmpty()) return !keys.isEmpty();
    for (const QString& k : keys)
        if (k.startsWith(*g + u'/')) return true;
    return false;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    // Only one key is open at a time; opening another closes, and so syncs, the previous one.
    if (m_open) CloseKey();
    const auto g = groupOf(key);
    if (!g) return false;
    if (!canCreate && !KeyExists(key)) return false;
    // The created mark lives in memory only; the file gains the group when a value is written into
    // it.
    if (canCreate) m_created.insert(*g);
    m_group = *g;
    m_open = true;
    return true;
}

bool TRegistry::CloseKey() {
    m_open = false;
    m_group.clear();
    if (m_readOnly) return true;
    if (m_writesRefused) {
        m_writeProblem.clear();
        // With refused writes, the close fails once after any attempted write and then resets, so
        // each lost write is reported once, with an empty WriteProblem.
        return !std::exchange(m_unsaved, false);
    }
    // Inside a batch, the sync waits for the last ReleaseWrites.
    if (m_holds > 0) return true;
    return sync();
}

bool TRegistry::sync() {
    // Clears any earlier outcome, so the one taken after sync belongs to this sync; a negative
    // byte count skips the size check.
    RegistryFormat::takeWriteOutcome();
    m_store->sync();
    const RegistryFormat::WriteOutcome written = RegistryFormat::takeWriteOutcome();
    const QString file = m_store->fileName();
    if (m_store->status() == QSettings::NoError) {
        // The file in place is the one written, whole.
        if (written.bytes < 0 || QFileInfo(file).size() == written.bytes) return true;
        m_writeProblem = QCoreApplication::translate("WholeFile", "the file on disk is not what was written");
        return false;
    }
    if (m_store->format() == QSettings::NativeFormat) {
        m_writeProblem = QCoreApplication::translate("TRegistry", "the registry refused the write");
        return false;
    }
    // The store does not say why. The write tells where it failed (a full disk); else opening
    // the file for writing (without changing it), then replacing it the way the store does,
    // tells the system's reason.
    if (m_writeProblem = written.problem; !m_writeProblem.isEmpty()) return false;
    QFile existing(file);
    QSaveFile replacement(file);
    // Opening in append mode tests write permission without changing the existing file.
    if (QFileInfo::exists(file) && !existing.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_writeProblem = existing.errorString();
    } else if (!replacement.open(QIODevice::WriteOnly)) {
        m_writeProblem = replacement.errorString();
    } else {
        // Its lock or its content could not be written (a full disk, a size limit): as many
        // bytes, written beside it and thrown away, tell the system's reason.
        const QByteArray probe(std::max<qint64>(QFileInfo(file).size(), 4096), ';');
        m_writeProblem =
            replacement.write(probe) != probe.size() || !WholeFile::Flush(replacement)
                ? replacement.errorString()
                : QCoreApplication::translate("WholeFile", "the file could not be written whole");
        // The probe is discarded, so the real file stays as it was.
        replacement.cancelWriting();
    }
    return false;
}

void TRegistry::HoldWrites() { ++m_holds; }

bool TRegistry::ReleaseWrites() {
    // A release with no hold succeeds without syncing; only the release that brings the count from
    // 1 to 0 syncs, and not when writes are refused or the store is read-only.
    if (m_holds == 0 || --m_holds > 0 || m_writesRefused || m_readOnly) return true;
    return sync();
}

// With a key open, names live inside its group: "Port" under group "iCom" becomes "iCom/Port";
// with no group, names go to the top level.
QString TRegistry::path(const QString& name) const { return m_group.isEmpty() ? name : m_group + u'/' + name; }

QString TRegistry::ReadString(const QString& name) const {
    const QVariant v = m_store->value(path(name));
    // A value of any other type reads as empty.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

std::optional<int32_t> TRegistry::ReadInteger(const QString& name) const {
    const QVariant v = m_store->value(path(name));
    if (v.typeId() != QMetaType::Int) return std::nullopt;
    return v.toInt();
}

int TRegistry::ReadBinaryData(const QString& name, void* buffer, int size) const {
    const QVariant v = m_store->value(path(name));
    // Returns 0 when absent, -1 when not binary or longer than size, otherwise the number of bytes
    // copied into buffer.
    if (!v.isValid()) return 0;
    if (v.typeId() != QMetaType::QByteArray) return -1;
    const QByteArray bytes = v.toByteArray();
    if (bytes.size() > size) return -1;
    std::memcpy(buffer, bytes.constData(), bytes.size());
    return static_cast<int>(bytes.size());
}

bool TRegistry::ValueExists(const QString& name) const { return m_store->contains(path(name)); }

void TRegistry::setValue(const QString& name, const QVariant& value) {
    // Read-only drops the write silently; with refused writes, the value is only marked unsaved,
    // so the next CloseKey fails.
    if (m_readOnly) return;
    if (m_writesRefused)
        m_unsaved = true;
    else
        m_store->setValue(path(name), value);
}

void TRegistry::WriteString(const QString& name, const QString& value) { setValue(name, value); }

void TRegistry::WriteInteger(const QString& name, int32_t value) { setValue(name, static_cast<int>(value)); }

void TRegistry::WriteBinaryData(const QString& name, const void* buffer, int size) {
    setValue(name, QByteArray(static_cast<const char*>(buffer), size));
}

QStringList TRegistry::AllValueNames() const { return m_store->allKeys(); }

QVariant TRegistry::RawValue(const QString& fullName) const { return m_store->value(fullName); }

QString TRegistry::StoreLocation() const { return m_store->fileName(); }
