#pragma once
// The program's settings: loaded once at start, each setter writes the store at
// once. Also keeps the stored copy of the tracker parameter block and the view
// records of the windows.

#include "common/AT91def.h"
#include "params/IROM.h"
#include "settings/Registry.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class IViewWindow;
struct SerialSettings;
struct ViewRecord;

// View record of a window as the store holds it: 17 bytes, little-endian, height before width.
struct TVPos {
    int32_t l = 0, t = 0, h = 0, w = 0;
    uint8_t s = 0;
    static constexpr int Size = 17;
    void toBytes(uint8_t* out) const;
    static TVPos fromBytes(const uint8_t* in);
    static TVPos of(const ViewRecord& r);
    ViewRecord record() const;
};

class TParams {
public:
    // The user's own store. Read-only, the setters and a first start's defaults change the
    // values in memory only: the file stays as it was (or absent).
    explicit TParams(StoreUse use = StoreUse::ReadWrite);
    // A store in the given file (tests, demonstration profiles).
    explicit TParams(const QString& storeFile, StoreUse use = StoreUse::ReadWrite);

    // The start-up load: Duration, MyPath and MyLabel, LogLevel, the parameter block.
    // False when what it had to write (a first start's defaults) could not be written.
    bool Load();

    TIROM dIROM{};
    // The open-key / read / close-key access; windows and the link use the named
    // accessors below instead.
    TRegistry regist;
    bool romdefaults = false;
    Gears pGears{};

    TErrSeverty LogLevel() const { return Logger; }
    void SetLogLevel(TErrSeverty lev);
    QString MyLabel() const { return pLabel; }
    // Takes a label of at most MaxLabelLength characters that a file name can hold
    // (false: the previous label stays and is written again).
    bool SetLabel(const QString& s);
    static constexpr int MaxLabelLength = 25;
    // Why a label cannot be taken (too long, or a character that file names cannot
    // hold); empty when it can.
    static QString LabelRefusal(const QString& s);
    QString MyPath() const { return pPath; }
    void SetPath(const QString& s);
    uint32_t Duration() const { return pDuration; }
    void SetDuration(uint32_t index);
    const TIROM& EEData() const { return pIROM; }
    // False when the store could not be written (the block in memory is the new one).
    bool SetEEData(const TIROM& ee);

    // The serial settings ("iCom" key): the port name, and the whole set.
    QString Port();
    void SetPort(const QString& name);
    bool HasSerialSettings() const;
    // Missing texts read as empty (SerialSettings turns them into the starting values).
    SerialSettings GetSerialSettings();
    bool PutSerialSettings(const SerialSettings& s); // false: not written
    // The link's settings at its creation: the stored ones, or the starting ones, which are
    // then stored.
    SerialSettings SerialSettingsForLink();
    // The same without storing anything: the stored settings, or the starting ones.
    SerialSettings StoredOrStartingSerialSettings();
    // Writes the named values of the "iCom" key (texts, or the integer "CustomBaudRate") and
    // leaves its other values as they are.
    void SetSerialValues(const QList<QPair<QString, QVariant>>& values);

    // The ports that opened, the most recent first: the string "RecentPorts" in the main key,
    // names joined by '|'. The port window offers them again.
    QStringList RecentPorts();
    // Puts an opened port first (a name holding '|' is not kept).
    void NoteRecentPort(const QString& name);
    static constexpr int MaxRecentPorts = 8;

    // The park last opened in the park window: an inventory's path, or a monitor's address
    // (http:// or https://); the string "LastPark" in the main key.
    QString LastPark();
    void SetLastPark(const QString& park);

    // The language of the windows, taken at the next start: the string "Language" in the main
    // key, "system" (the system's languages decide) or a code of UiLanguages ("es"). Missing,
    // of another type or naming no such language, it reads as "system".
    QString Language();
    void SetLanguage(const QString& code);

    bool RegOpen(uint32_t access, const QString& key, bool cancreate);
    int32_t GetInteger(const QString& name, int32_t Default);
    static QString GetEnvVarValue(const QString& VarName);
    static QString ChkPath(const QString& s);
    // The variable that gives the default recording directory on this platform.
    static QString DefaultPathVariable();

    void InitDuration();
    void InitPath();
    void InitLogLevel();
    void InitIROM();
    void Reg2IROM();
    void IROMDefaults(TIROM& ee);
    uint32_t ComputeChkSum(const TIROM& ee) const { return ChkSumRuleA(ee); }

    // The view record "View_NAME", and a table's columns "Columns_NAME" (a string) where the
    // window has them.
    bool GetView(IViewWindow& v);
    // True when the store holds a whole view record for the window (none at a first start).
    bool HasView(const IViewWindow& v);
    void PutView(IViewWindow& v);

    // Store writes made while a batch lives reach the file once, when it ends (a first
    // start writes a view record for every window it creates).
    class WriteBatch {
    public:
        explicit WriteBatch(TParams& p) : m_p(p) { m_p.regist.HoldWrites(); }
        ~WriteBatch() {
            if (!m_p.regist.ReleaseWrites()) m_p.reportWriteError();
        }
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        TParams& m_p;
    };

    // Store errors are told to the operator through this sink once it is bound;
    // errors found before (during the start-up load) wait for it.
    void setErrorSink(std::function<void(const QString&)> sink);
    // The last store error told (empty while there was none).
    QString LastStoreError() const { return m_lastError; }

private:
    TErrSeverty Logger = Short;
    QString pLabel;
    QString pPath;
    TIROM pIROM{};
    uint32_t pDuration = 3;

    bool closeKey();
    void reportError(const QString& text);
    // "settings store error: could not write FILE: REASON".
    void reportWriteError();
    QString m_lastError;
    std::function<void(const QString&)> m_errorSink;
    QStringList m_pendingErrors;
};
