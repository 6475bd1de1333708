/*
 * Keeps the program's settings in a TRegistry store. Load opens the main key with full access and
 * runs the Init steps, each of which reads a value and writes a default back when that value is
 * missing or unusable; closing the key then sends those writes to the file. Each setter updates
 * its member first, then reopens the main key or the serial key, writes, and closes through
 * closeKey, which turns a failed write into a reported error. Errors go to the bound sink, or wait
 * in a queue until setErrorSink binds one. View records travel as 17-byte little-endian blocks
 * through TVPos.
 */
#include "settings/AT91Ini.h"

#include "link/SerialSettings.h"
#include "settings/Languages.h"
#include "settings/ViewWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QtEndian>
#include <cstring>

// Layout: l at offset 0, t at 4, h at 8, w at 12, each a little-endian int32, then the visibility
// byte at 16; out must hold TVPos::Size (17) bytes.
void TVPos::toBytes(uint8_t* out) const {
    qToLittleEndian<int32_t>(l, out);
    qToLittleEndian<int32_t>(t, out + 4);
    qToLittleEndian<int32_t>(h, out + 8);
    qToLittleEndian<int32_t>(w, out + 12);
    out[16] = s;
}

// Reads the same 17-byte layout that toBytes writes, so in must hold at least TVPos::Size bytes.
TVPos TVPos::fromBytes(const uint8_t* in) {
    TVPos p;
    p.l = qFromLittleEndian<int32_t>(in);
    p.t = qFromLittleEndian<int32_t>(in + 4);
    p.h = qFromLittleEndian<int32_t>(in + 8);
    p.w = qFromLittleEndian<int32_t>(in + 12);
    p.s = in[16];
    return p;
}

// The aggregate order follows the members l, t, h, w, s, so height comes before width here.
TVPos TVPos::of(const ViewRecord& r) {
    return {r.place.x(), r.place.y(), r.size.height(), r.size.width(), uint8_t(r.visible ? 1 : 0)};
}

// QSize takes width first, so w and h swap back here; only a stored byte of exactly 1 reads as
// visible, and any other value hides the window.
ViewRecord TVPos::record() const {
    return {QPoint(l, t), QSize(w, h), s == 1};
}

TParams::TParams(StoreUse use) : regist(use) {}

TParams::TParams(const QString& storeFile, StoreUse use) : regist(storeFile, use) {}

bool TParams::Load() {
    // The Init steps both read and write, so the key is opened with full access and created when
    // missing; they depend on this open key and must run before the close.
    regist.Access = KEY_ALL_ACCESS;
    regist.OpenKey(QString::fromLatin1(KorvaKey), true);
    InitDuration();
    InitPath();
    InitLogLevel();
    InitIROM();
    // An unreadable store is told as such; its "could not write" would only repeat it.
    const QString problem = regist.LoadProblem();
    // With no load problem, the close decides the result, and a failed write is reported as usual.
    if (problem.isEmpty()) return closeKey();
    // CloseKey is called directly instead of closeKey, so a failed write adds no message; its
    // result still becomes Load's result.
    const bool written = regist.CloseKey();
    reportError(QCoreApplication::translate("TParams", "settings store error: %1").arg(problem));
    return written;
}

bool TParams::closeKey() {
    // Called after writes. Read-only paths call regist.CloseKey directly, so reads never report a
    // write error.
    if (regist.CloseKey()) return true;
    reportWriteError();
    return false;
}

void TParams::reportWriteError() {
    // WriteProblem is empty when writes are refused, so the message then names only the store's
    // location.
    const QString why = regist.WriteProblem();
    reportError(why.isEmpty()
                    ? QCoreApplication::translate("TParams", "settings store error: could not write %1")
                          .arg(regist.StoreLocation())
                    : QCoreApplication::translate("TParams", "settings store error: could not write %1: %2")
                          .arg(regist.StoreLocation(), why));
}

void TParams::reportError(const QString& text) {
    // The text becomes the last error in every case; with no sink bound, it waits in the queue.
    m_lastError = text;
    if (m_errorSink)
        m_errorSink(text);
    else
        m_pendingErrors << text;
}

void TParams::setErrorSink(std::function<void(const QString&)> sink) {
    m_errorSink = std::move(sink);
    // The queue is emptied before the replay, so reportError, which now has a sink, delivers each
    // error once; an empty sink would queue them all again.
    const QStringList pending = std::exchange(m_pendingErrors, {});
    for (const QString& e : pending)
        reportError(e);
}

int32_t TParams::GetInteger(const QString& name, int32_t Default) {
    // An absent value, or one not stored as an integer, gives Default, and Default is written back
    // into the open key.
    if (const auto v = regist.ReadInteger(name)) return *v;
    regist.WriteInteger(name, Default);
    return Default;
}

QString TParams::DefaultPathVariable() {
#ifdef Q_OS_WIN
    return QStringLiteral("HOMEPATH");
#else
    return QStringLiteral("HOME");
#endif
}

QString TParams::GetEnvVarValue(const QString& VarName) {
    // An unset variable, and one set to the empty text, give the fallback directory.
    const QString value = qEnvironmentVariable(VarName.toLocal8Bit().constData());
    if (!value.isEmpty()) return value;
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\tmp");
#else
    return QDir::tempPath();
#endif
}

QString TParams::ChkPath(const QString& s) {
    const QChar sep = QDir::separator();
    // Appends the native separator when missing: "/home/u" becomes "/home/u/" on Unix, a path that
    // already ends with it is unchanged, and an empty string becomes the separator alone.
    return s.endsWith(sep) ? s : s + sep;
}

void TParams::InitDuration() {
    // A missing or non-integer Duration becomes 3 and is written back; the stored integer is read
    // as unsigned.
    pDuration = static_cast<uint32_t>(GetInteger(QStringLiteral("Duration"), 3));
}

void TParams::InitPath() {
    pPath = regist.ReadString(QStringLiteral("MyPath"));
    // Only an empty read brings in the default; that default is stored without a trailing
    // separator, because ChkPath adds it in memory only.
    if (pPath.isEmpty()) {
        pPath = GetEnvVarValue(DefaultPathVariable());
        regist.WriteString(QStringLiteral("MyPath"), pPath);
    }
    pPath = ChkPath(pPath);
    pLabel = regist.ReadString(QStringLiteral("MyLabel"));
    // A stored label that the save window would refuse (it could not stand in a file
    // name, or the label field could not show it whole) counts as missing.
    if (pLabel.isEmpty() || !LabelRefusal(pLabel).isEmpty()) {
        pLabel = QStringLiteral("Primer");
        regist.WriteString(QStringLiteral("MyLabel"), pLabel);
    }
}

void TParams::InitLogLevel() {
    // Only the low byte of the stored integer is kept, so a stored 257 reads as 1; the default is
    // 1.
    Logger = static_cast<TErrSeverty>(GetInteger(QStringLiteral("LogLevel"), 1) & 0xFF);
}

// Sets the access mode before opening; OpenKey first closes any key that is still open.
bool TParams::RegOpen(uint32_t access, const QString& key, bool cancreate) {
    regist.Access = access;
    return regist.OpenKey(key, cancreate);
}

void TParams::SetDuration(uint32_t index) {
    pDuration = index;
    // Memory changes before the write, so the new value holds even when the store cannot be
    // written or is read-only.
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteInteger(QStringLiteral("Duration"), static_cast<int32_t>(pDuration));
    closeKey();
}

void TParams::SetLogLevel(TErrSeverty lev) {
    Logger = lev;
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteInteger(QStringLiteral("LogLevel"), Logger);
    closeKey();
}

void TParams::SetPath(const QString& s) {
    // The path is stored with its trailing separator, unlike the default that InitPath writes.
    pPath = ChkPath(s);
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteString(QStringLiteral("MyPath"), pPath);
    closeKey();
}

QString TParams::LabelRefusal(const QString& s) {
    // Length is counted in UTF-16 units, so a 26-unit label is refused, since the limit is 25.
    if (s.size() > MaxLabelLength)
        return QCoreApplication::translate("TParams", "label \"%1\" is too long - at most %2 characters")
            .arg(s, QString::number(MaxLabelLength));
        // The label becomes part of a file name in the recording directory: no separator, and
        // nothing the file system cannot hold.
#ifdef Q_OS_WIN
    const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // On Windows, every character below 32 and each listed character is refused; elsewhere only
    // NUL and '/' are refused.
    const char16_t lowestAllowed = 32;
#else
    const QString forbidden = QStringLiteral("/");
    const char16_t lowestAllowed = 1;
#endif
    for (const QChar c : s) {
        if (c.unicode() >= lowestAllowed && !forbidden.contains(c)) continue;
        // Only the first refused character is named; a control character is given by its code, for
        // example "the control character 9" for a tab.
        const QString shown =
            c.unicode() < 32
                ? QCoreApplication::translate("TParams", "the control character %1").arg(c.unicode())
                : QStringLiteral("\"%1\"").arg(c);
        return QCoreApplication::translate("TParams", "label refused: a file name cannot hold %1").arg(shown);
    }
    return {};
}

bool TParams::SetLabel(const QString& s) {
    // A refused label still writes the previous label again, so the store matches memory.
    const bool taken = LabelRefusal(s).isEmpty();
    if (taken) pLabel = s;
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteString(QStringLiteral("MyLabel"), pLabel);
    closeKey();
    return taken;
}

QString TParams::Port() {
    // A missing serial key gives an empty name; the key is opened without creating it, and closed
    // without error reporting.
    if (!RegOpen(KEY_READ, QString::fromLatin1(ComKey), false)) return {};
    const QString port = regist.ReadString(QStringLiteral("Port"));
    regist.CloseKey();
    return port;
}

void TParams::SetPort(const QString& name) {
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(ComKey), true);
    regist.WriteString(QStringLiteral("Port"), name);
    closeKey();
}

bool TParams::HasSerialSettings() const {
    return regist.KeyExists(QString::fromLatin1(ComKey));
}

SerialSettings TParams::GetSerialSettings() {
    // An absent key gives SerialSettings::Missing(); inside an existing key, each missing text
    // reads as empty and CustomBaudRate as 0.
    if (!RegOpen(KEY_READ, QString::fromLatin1(ComKey), false)) return SerialSettings::Missing();
    SerialSettings s;
    s.Port = regist.ReadString(QStringLiteral("Port"));
    s.BaudRate = regist.ReadString(QStringLiteral("BaudRate"));
    s.StopBits = regist.ReadString(QStringLiteral("StopBits"));
    s.DataBits = regist.ReadString(QStringLiteral("DataBits"));
    s.Parity = regist.ReadString(QStringLiteral("Parity"));
    s.FlowControl = regist.ReadString(QStringLiteral("FlowControl"));
    s.CustomBaudRate = regist.ReadInteger(QStringLiteral("CustomBaudRate")).value_or(0);
    regist.CloseKey();
    return s;
}

bool TParams::PutSerialSettings(const SerialSettings& s) {
    RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(ComKey), true);
    regist.WriteString(QStringLiteral("Port"), s.Port);
    regist.WriteString(QStringLiteral("BaudRate"), s.BaudRate);
    // CustomBaudRate is written only for the "Custom" rate; with any other rate, the earlier
    // stored custom value stays as it was.
    if (s.BaudRate == QLatin1String("Custom"))
        regist.WriteInteger(QStringLiteral("CustomBaudRate"), s.CustomBaudRate);
    regist.WriteString(QStringLiteral("StopBits"), s.StopBits);
    regist.WriteString(QStringLiteral("DataBits"), s.DataBits);
    regist.WriteString(QStringLiteral("Parity"), s.Parity);
    regist.WriteString(QStringLiteral("FlowControl"), s.FlowControl);
    return closeKey();
}

// A default-constructed SerialSettings is the starting set; it is stored, the write result is
// ignored, and the set is returned.
SerialSettings TParams::SerialSettingsForLink() {
    if (HasSerialSettings()) return GetSerialSettings();
    const SerialSettings starting;
    PutSerialSettings(starting);
    return starting;
}

SerialSettings TParams::StoredOrStartingSerialSettings() {
    return HasSerialSettings() ? GetSerialSettings() : SerialSettings();
}

void TParams::SetSerialValues(const QList<QPair<QString, QVariant>>& values) {
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(ComKey), true);
    for (const auto& [name, value] : values) {
        // Only a QVariant that holds an int is written as an integer; every other type is written
        // through toString.
        if (value.typeId() == QMetaType::Int)
            regist.WriteInteger(name, value.toInt());
        else
            regist.WriteString(name, value.toString());
    }
    closeKey();
}

QStringList TParams::RecentPorts() {
    if (!RegOpen(KEY_READ, QString::fromLatin1(KorvaKey), false)) return {};
    const QString joined = regist.ReadString(QStringLiteral("RecentPorts"));
    regist.CloseKey();
    // Empty pieces are dropped, a duplicate keeps only its first position, and at most
    // MaxRecentPorts (8) remain: "a||b|a" gives a, b.
    QStringList ports = joined.split(u'|', Qt::SkipEmptyParts);
    ports.removeDuplicates();
    return ports.mid(0, MaxRecentPorts);
}

void TParams::NoteRecentPort(const QString& name) {
    // '|' is the separator, so a name holding it would split into two names on the next read.
    if (name.isEmpty() || name.contains(u'|')) return;
    QStringList ports = RecentPorts();
    if (!ports.isEmpty() && ports.first() == name) return; // the store stays untouched
    // Moves an existing name to the front: with a|b|c stored, noting b writes b|a|c; the list is
    // cut to 8 after the prepend.
    ports.removeAll(name);
    ports.prepend(name);
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteString(QStringLiteral("RecentPorts"), ports.mid(0, MaxRecentPorts).join(u'|'));
    closeKey();
}

void TParams::IROMDefaults(TIROM& ee) {
    // romdefaults is set on every call, including the one InitIROM makes at each load.
    FillIROMDefaults(ee, pGears);
    romdefaults = true;
}

void TParams::InitIROM() {
    // Gears are filled first because FillIROMDefaults takes pGears; dIROM holds the defaults that
    // replace an unusable stored block.
    FillGears(pGears);
    IROMDefaults(dIROM);
    TIROM read = pIROM;
    // read starts as a copy of pIROM, so a short stored value overwrites only its first n bytes of
    // the current block.
    const int n = regist.ReadBinaryData(QStringLiteral("IROM"), &read, IROMSize);
    // A value of another type, or longer than the block, is unusable like a short one.
    if (n > 0) std::memcpy(&pIROM, &read, static_cast<size_t>(n));
    // Any length other than IROMSize (0 when absent, -1 for a wrong type or an oversize value), or
    // another version, replaces the block with the defaults and stores them.
    if (n != IROMSize || pIROM.Vers != IROMVersion) {
        pIROM = dIROM;
        regist.WriteBinaryData(QStringLiteral("IROM"), &pIROM, IROMSize);
    }
}

void TParams::Reg2IROM() {
    // Runs InitIROM under its own open key, so a block reset to the defaults is written and any
    // write failure is reported.
    RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(KorvaKey), true);
    InitIROM();
    closeKey();
}

bool TParams::SetEEData(const TIROM& ee) {
    // The block in memory is replaced first; the result tells whether the write reached the file.
    pIROM = ee;
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteBinaryData(QStringLiteral("IROM"), &pIROM, IROMSize);
    return closeKey();
}

bool TParams::GetView(IViewWindow& v) {
    // Full access is needed because a missing or short record is replaced by the window's designed
    // one.
    const QString name = QStringLiteral("View_") + v.viewName();
    RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(KorvaKey), true);
    uint8_t bytes[TVPos::Size] = {};
    const int n = regist.ReadBinaryData(name, bytes, TVPos::Size);
    if (n < 0) {
        // Longer than a record or not binary: the window keeps its designed place.
        closeKey();
        reportError(
            QCoreApplication::translate("TParams", "settings store error: value %1 is not a view record")
                .arg(name));
        // Nothing is applied, so the window's current visibility is returned.
        return v.viewRecord().visible;
    }
    TVPos p;
    // An absent (0) or short record is replaced by the designed place, with its first-start
    // visibility, so the next read finds a whole record.
    if (n != TVPos::Size) {
        ViewRecord designed = v.viewRecord();
        designed.visible = v.viewVisibleAtFirst();
        p = TVPos::of(designed);
        p.toBytes(bytes);
        regist.WriteBinaryData(name, bytes, TVPos::Size);
    } else {
        p = TVPos::fromBytes(bytes);
    }
    // Read before closing, since reads need the key open; empty columns leave the window's own
    // columns in place.
    const QString columns = regist.ReadString(QStringLiteral("Columns_") + v.viewName());
    closeKey();
    v.setViewRecord(p.record());
    if (!columns.isEmpty()) v.setViewColumns(columns);
    // True only when the stored visibility byte is 1.
    return p.s == 1;
}

bool TParams::HasView(const IViewWindow& v) {
    // Opens without creating, so with no main key this answers false and creates nothing.
    if (!RegOpen(KEY_READ, QString::fromLatin1(KorvaKey), false)) return false;
    uint8_t bytes[TVPos::Size] = {};
    const int n = regist.ReadBinaryData(QStringLiteral("View_") + v.viewName(), bytes, TVPos::Size);
    closeKey();
    return n == TVPos::Size;
}

void TParams::PutView(IViewWindow& v) {
    // Columns are written only when non-empty, so an earlier stored set stays when the window
    // reports none.
    uint8_t bytes[TVPos::Size];
    TVPos::of(v.viewRecord()).toBytes(bytes);
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteBinaryData(QStringLiteral("View_") + v.viewName(), bytes, TVPos::Size);
    if (const QString columns = v.viewColumns(); !columns.isEmpty())
        regist.WriteString(QStringLiteral("Columns_") + v.viewName(), columns);
    closeKey();
}

QString TParams::LastPark() {
    if (!RegOpen(KEY_READ, QString::fromLatin1(KorvaKey), false)) return {};
    const QString park = regist.ReadString(QStringLiteral("LastPark"));
    regist.CloseKey();
    return park;
}

void TParams::SetLastPark(const QString& park) {
    if (park == LastPark()) return; // the store stays untouched
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteString(QStringLiteral("LastPark"), park);
    closeKey();
}

QString TParams::Language() {
    if (!RegOpen(KEY_READ, QString::fromLatin1(KorvaKey), false)) return QString::fromLatin1(SystemLanguage);
    const QString code = regist.ReadString(QStringLiteral("Language"));
    regist.CloseKey();
    // Only codes listed in UiLanguages pass; a stored "fr", or an empty value, reads as
    // SystemLanguage.
    for (const UiLanguage& l : UiLanguages)
        if (code == QLatin1String(l.code)) return code;
    return QString::fromLatin1(SystemLanguage);
}

void TParams::SetLanguage(const QString& code) {
    // Any code is stored unchecked; Language() filters it when reading.
    RegOpen(KEY_SET_VALUE, QString::fromLatin1(KorvaKey), true);
    regist.WriteString(QStringLiteral("Language"), code);
    closeKey();
}
