#pragma once
// Access to the per-user settings store: one current key, typed values.
// Keys are written as registry paths below the per-user root
// ("Software\Velmora\KorvaCfg\", "Software\Velmora\KorvaCfg\iCom\").

#include <QSet>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>

constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_SET_VALUE = 2;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

inline constexpr const char* KorvaKey = "Software\\Velmora\\KorvaCfg\\";
inline constexpr const char* ComKey = "Software\\Velmora\\KorvaCfg\\iCom\\";

// How a program uses the store: a command that only reads it (korvactl's remote
// commands) must leave the file exactly as it was, not even create it.
enum class StoreUse { ReadWrite, ReadOnly };

class TRegistry {
public:
    // The user's store (the registry on Windows, a file elsewhere).
    explicit TRegistry(StoreUse use = StoreUse::ReadWrite);
    // A store in the given file, in the program's file format.
    explicit TRegistry(const QString& fileName, StoreUse use = StoreUse::ReadWrite);

    // A store file that exists but cannot be read at all is moved aside (name + ".unreadable")
    // before anything is written, so the defaults that follow destroy nothing. When it cannot be
    // moved, it is left alone and nothing is written to it. Read-only, it always stays where it
    // is. Empty when the store was read; otherwise what happened, for the operator.
    QString LoadProblem() const { return m_loadProblem; }

    uint32_t Access = KEY_ALL_ACCESS;

    bool OpenKey(const QString& key, bool canCreate);
    bool KeyExists(const QString& key) const;
    // Closes the current key and writes what changed. False when the store could not be written.
    bool CloseKey();

    // Why the last write failed, in the system's words ("Read-only file system", "No such
    // file or directory"); empty when the store refused it (an unreadable file left in place).
    QString WriteProblem() const { return m_writeProblem; }

    // While held, closing a key keeps what changed in memory; the last release writes it all
    // at once (one file replacement instead of one per key closed). False when that write failed.
    void HoldWrites();
    bool ReleaseWrites();

    // A missing value, or one of another type, reads as the empty string.
    QString ReadString(const QString& name) const;
    // Empty when the value is missing or not an integer.
    std::optional<int32_t> ReadInteger(const QString& name) const;
    // Bytes stored (0 when missing), or -1 when the value is not binary or longer than size.
    int ReadBinaryData(const QString& name, void* buffer, int size) const;
    bool ValueExists(const QString& name) const;

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int32_t value);
    void WriteBinaryData(const QString& name, const void* buffer, int size);

    // Every value of the program's key and its sub-keys, by "group/name".
    QStringList AllValueNames() const;
    QVariant RawValue(const QString& fullName) const;
    QString StoreLocation() const;

private:
    void keepUnreadableAside();
    bool sync();
    void setValue(const QString& name, const QVariant& value);
    QString path(const QString& name) const;
    std::unique_ptr<QSettings> m_store;
    QString m_loadProblem;
    QString m_writeProblem;
    bool m_readOnly = false;      // writes change nothing, in memory or in the file
    bool m_writesRefused = false; // an unreadable file that stayed in place
    bool m_unsaved = false;       // a write was refused since the key was opened
    QString m_group;
    bool m_open = false;
    int m_holds = 0;
    QSet<QString> m_created;
};
