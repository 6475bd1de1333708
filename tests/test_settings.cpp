// The settings store in a real file: first start, damaged stores, view records,
// and the parameter block's defaults and checksum rules.
#include "BlockHelpers.h"
#include "link/SerialSettings.h"
#include "settings/AT91Ini.h"
#include "settings/RegistryFormat.h"
#include "settings/ViewWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The expected parameter block of a first start, as 37 groups of four bytes (148 bytes in all).
// The spaces only make it readable, and hex() strips them before the bytes are compared.
const char* DefaultBlockHex =
    "00000000 01010000 00000000 00000000 00000000 a5ebffff 5b140000 7effffff 29090000 3921d338 3921d338 fa000000 "
    "fa000000 0a000000 0a000000 e8030000 e8030000 0a000000 0a000000 00000000 00000000 9a99193f 9a99193e 920a863e "
    "9a99993e db0f493f 0000403f 33c4313d 00000000 00000000 00000000 00000000 0212533f 29061c3e 0000d243 00000000 "
    "71fd0000";
// Removes the grouping spaces before QByteArray::fromHex, so a spaced literal compares byte for
// byte with a stored binary value.
QByteArray hex(const char* s) { return QByteArray::fromHex(QByteArray(s).replace(' ', "")); }

// A test window with plain fields. viewRecord packs l, t, w and h and the visible flag into a
// ViewRecord, and setViewRecord unpacks it again, so a test can read back exactly what GetView
// applied.
struct FakeWindow : IViewWindow {
    QString name;
    // These defaults are what a store records for a window it has no record of. For example, the
    // 17 bytes expected for FiAp in viewRecords are the words 10, 20, 300 and 400 (height before
    // width), then one byte for visible.
    int l = 10, t = 20, h = 300, w = 400;
    bool vis = false;
    // viewVisibleAtFirst is true when either this or vis is set. A main window with no stored
    // record therefore comes up visible, as viewRecords expects.
    bool mainWindow = false; // shown at its first start
    explicit FakeWindow(QString n) : name(std::move(n)) {}
    bool viewVisibleAtFirst() const override { return mainWindow || vis; }
    QString viewName() const override { return name; }
    ViewRecord viewRecord() const override { return {QPoint(l, t), QSize(w, h), vis}; }
    // Every field is overwritten, so after GetView the fields hold exactly the record the store
    // supplied.
    void setViewRecord(const ViewRecord& r) override {
        l = r.place.x();
        t = r.place.y();
        w = r.size.width();
        h = r.size.height();
        vis = r.visible;
    }
};

// Raw access to the store file, for setting up damage and reading results back.
struct Store {
    // The path of the settings file under the test's temporary directory; init sets it for each
    // test.
    QString file;
    // Writes the value with the type its QVariant carries: a byte array goes in as binary, an int
    // as an integer, anything else as text. damagedStores uses this to plant values of the wrong
    // type.
    void put(const QString& name, const QVariant& v) {
        TRegistry r(file);
        // The second argument creates the key when the file or section does not exist yet.
        r.OpenKey(QString::fromLatin1(KorvaKey), true);
        if (v.typeId() == QMetaType::QByteArray)
            r.WriteBinaryData(name, v.toByteArray().constData(), int(v.toByteArray().size()));
        else if (v.typeId() == QMetaType::Int)
            r.WriteInteger(name, v.toInt());
        else
            r.WriteString(name, v.toString());
        r.CloseKey();
    }
    // Reads through a fresh TRegistry and keeps the stored type, so QVariant(3) and QVariant("3")
    // differ. A name that is absent gives an invalid QVariant.
    QVariant get(const QString& name) const { return TRegistry(file).RawValue(name); }
};
} // namespace

// Each test gets an empty temporary directory and HOME set to /home/operator, so every default
// derived from HOME is predictable.
class TestSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    Store store;
    // Captured when the test object is constructed, before init first changes HOME;
    // cleanupTestCase puts it back.
    QByteArray savedHome = qgetenv("HOME");

private slots:
    void init() {
        // Replacing the pointer deletes the previous QTemporaryDir, which removes the previous
        // test's store with it.
        dir = std::make_unique<QTemporaryDir>();
        store.file = dir->filePath(QStringLiteral("KorvaCfg.reg"));
        // Makes the default MyPath /home/operator, as firstStart and the "MyPath empty" row
        // expect.
        qputenv("HOME", "/home/operator");
    }
    void cleanupTestCase() { qputenv("HOME", savedHome); }

    void firstStart() {
        TParams p(store.file);
        // With no file present, Load writes every default into the store as well as into memory.
        p.Load();
        QCOMPARE(store.get("Duration"), QVariant(3));
        QCOMPARE(store.get("LogLevel"), QVariant(1));
        QCOMPARE(store.get("MyPath"), QVariant(QStringLiteral("/home/operator")));
        QCOMPARE(store.get("MyLabel"), QVariant(QStringLiteral("Primer")));
        QCOMPARE(store.get("IROM").toByteArray().toHex(), hex(DefaultBlockHex).toHex());
        // The stored path has no trailing separator; the accessor adds one.
        QCOMPARE(p.MyPath(), QStringLiteral("/home/operator/"));
        // The stored integer 1 reads back as Short.
        QCOMPARE(p.LogLevel(), Short);
        QCOMPARE(p.Duration(), 3u);
        QCOMPARE(bytesOf(p.EEData()), hex(DefaultBlockHex));
        QCOMPARE(bytesOf(p.dIROM), hex(DefaultBlockHex));
        // Set because the block came from the defaults and not from the store.
        QVERIFY(p.romdefaults);

        // The file is a readable text with typed values.
        QFile f(store.file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains("[Software\\Velmora\\KorvaCfg]"));
        QVERIFY(text.contains("\"Duration\"=dword:00000003"));
        QVERIFY(text.contains("\"MyPath\"=\"/home/operator\""));
        // Binary values are written as comma-separated hex bytes after "hex:". Only the first
        // eight bytes are checked here.
        QVERIFY(text.contains("\"IROM\"=hex:00,00,00,00,01,01,00,00,"));
    }

    void checksumRules() {
        TParams p(store.file);
        p.Load();
        // The checksum of the default block; rule A and rule B are checked separately below.
        QCOMPARE(p.ComputeChkSum(p.dIROM), 0x0000FD71u);
        TIROM b = p.dIROM;
        // Rule B clears next, so this value must not survive into the sum.
        b.next = 0x12345678;
        ApplyChkSumRuleB(b);
        QCOMPARE(uint32_t(b.ChkSum), 0x170AE661u);
        QCOMPARE(b.next, 0u);
        // Treats the block as 37 32-bit words (148 bytes). The loop checks that, with ChkSum
        // included and next cleared, the total wraps to zero modulo 2^32.
        uint32_t words[37];
        std::memcpy(words, &b, sizeof words);
        uint32_t sum = 0;
        for (uint32_t w : words) sum += w;
        QCOMPARE(sum, 0u);
        TIROM zero{};
        // An all-zero block gives 0x10000, and a block whose only non-zero 16-bit word is 1 gives
        // 0xFFFF. Both fit the form 0x10000 minus the 16-bit sum.
        QCOMPARE(ChkSumRuleA(zero), 0x00010000u);
        zero.Vers = 0xFFFF; // words 0xFFFF and 0x0001 add up to 0 as well
        // Sets the 16-bit word 0x0001 through the float's bit pattern. This is the partner of
        // 0xFFFF in the comment above: the two add to 0x10000, which wraps to zero in 16 bits.
        zero.serno = std::bit_cast<float>(0x00000001u);
        QCOMPARE(ChkSumRuleA(zero), 0x00010000u);
    }

    // Each word before ChkSum counts, the last (tbits' high half) as much as the first: a block
    // with only that word set. Rule A sums 72 16-bit words, rule B 36 words after next.
    void checksumsCountEveryWord_data() {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("word");
        // Byte offsets 0 to 142 in steps of 2, the 144 bytes that come before ChkSum.
        for (int w = 0; w < 72; ++w) QTest::addRow("rule A, 16-bit word %d", w) << int('A') << w;
        // Starts at word 1, skipping the word at offset 0.
        for (int w = 1; w < 36; ++w) QTest::addRow("rule B, word %d", w) << int('B') << w;
    }
    void checksumsCountEveryWord() {
        QFETCH(int, rule);
        QFETCH(int, word);
        // A zeroed block, so only the chosen word contributes.
        TIROM b{};
        if (rule == 'A') {
            const uint16_t one = 1;
            // Writes the 16-bit value 1 in host byte order at byte offset 2 * word.
            std::memcpy(reinterpret_cast<char*>(&b) + 2 * word, &one, sizeof one);
            QCOMPARE(ChkSumRuleA(b), 0xFFFFu);
        } else {
            const uint32_t v = 0x01020304;
            std::memcpy(reinterpret_cast<char*>(&b) + 4 * word, &v, sizeof v);
            ApplyChkSumRuleB(b);
            // ChkSum must be the negation of v modulo 2^32. For 0x01020304 that is 0xFEFDFCFC, so
            // the words sum to zero.
            QCOMPARE(uint32_t(b.ChkSum), 0u - v);
        }
    }

    void damagedStores_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("afterLoad"); // what the store holds afterwards
        // Built from defaultBlock(), so the rows that fall back to defaults compare against the
        // same bytes Load writes.
        const QByteArray defaults = bytesOf(defaultBlock());
        QByteArray v100 = defaults;
        v100[4] = 0x00;
        // Bytes 4 and 5 become 0x00 and 0x01, which the row name calls version 0x100. Load
        // replaces a block like this with the defaults.
        v100[5] = 0x01;
        QByteArray wrongSum = defaults;
        // Byte 144 lies in ChkSum, the word after the 144 summed bytes, so only the checksum is
        // wrong. Load keeps such a block as it is.
        wrongSum[144] = 0x11;
        // A LogLevel stored as text is rewritten as the integer default 1. An integer LogLevel,
        // even 258, is kept, and damagedStores then expects it to read as Extensive.
        QTest::newRow("LogLevel as string") << "LogLevel" << QVariant("2") << QVariant(1);
        QTest::newRow("LogLevel 258") << "LogLevel" << QVariant(258) << QVariant(258);
        QTest::newRow("Duration as binary") << "Duration" << QVariant(QByteArray("x")) << QVariant(3);
        // A stored path without a separator stays unchanged in the store. Only the value in memory
        // gains the separator.
        QTest::newRow("MyPath without separator") << "MyPath" << QVariant("/data/rec") << QVariant("/data/rec");
        QTest::newRow("MyPath empty") << "MyPath" << QVariant("") << QVariant("/home/operator");
        QTest::newRow("MyLabel empty") << "MyLabel" << QVariant("") << QVariant("Primer");
        // A block of the wrong length, as in the 100- and 200-byte rows, or of the wrong type is
        // replaced with the defaults.
        QTest::newRow("IROM 100 bytes") << "IROM" << QVariant(QByteArray(100, '\x55')) << QVariant(defaults);
        QTest::newRow("IROM version 0x100") << "IROM" << QVariant(v100) << QVariant(defaults);
        QTest::newRow("IROM wrong checksum kept") << "IROM" << QVariant(wrongSum) << QVariant(wrongSum);
        QTest::newRow("IROM 200 bytes") << "IROM" << QVariant(QByteArray(200, '\x01')) << QVariant(defaults);
        QTest::newRow("IROM as string") << "IROM" << QVariant("abc") << QVariant(defaults);
        QTest::newRow("IROM as integer") << "IROM" << QVariant(7) << QVariant(defaults);
    }
    void damagedStores() {
        QFETCH(QString, name);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, afterLoad);
        // Plants the damaged value before any TParams has touched the file, so Load meets it as
        // the first thing it reads.
        store.put(name, stored);
        TParams p(store.file);
        p.Load();
        // The store holds either the repaired value or the kept one, depending on the row.
        QCOMPARE(store.get(name), afterLoad);
        // What a later start reads back is the same.
        TParams again(store.file);
        // A second start must neither repair the value again differently nor lose it: the same
        // stored value and the same block.
        again.Load();
        QCOMPARE(store.get(name), afterLoad);
        QCOMPARE(bytesOf(again.EEData()), bytesOf(p.EEData()));
        // Integer rows expect Extensive and the string row expects Short, its default.
        if (name == "LogLevel") QCOMPARE(p.LogLevel(), stored.typeId() == QMetaType::Int ? Extensive : Short);
        if (name == "MyPath") QVERIFY(p.MyPath().endsWith(QDir::separator()));
        if (name == "IROM") QCOMPARE(bytesOf(p.EEData()), afterLoad.toByteArray());
    }

    void setters() {
        TParams p(store.file);
        p.Load();
        // Twenty-five characters is accepted and stored.
        p.SetLabel(QString(25, u'a'));
        QCOMPARE(store.get("MyLabel").toString(), QString(25, u'a'));
        // Twenty-six characters is rejected: memory and store keep the previous label.
        p.SetLabel(QString(26, u'b'));
        QCOMPARE(p.MyLabel(), QString(25, u'a'));
        QCOMPARE(store.get("MyLabel").toString(), QString(25, u'a'));
        p.SetPath(QStringLiteral("/data/rec"));
        // SetPath appends the separator before storing, unlike the stored form firstStart sees.
        QCOMPARE(store.get("MyPath").toString(), QStringLiteral("/data/rec/"));
        p.SetDuration(5);
        QCOMPARE(store.get("Duration"), QVariant(5));
        p.SetLogLevel(Extensive);
        // Extensive is stored as 2.
        QCOMPARE(store.get("LogLevel"), QVariant(2));
        TIROM b = p.EEData();
        // A value with the top bit set must come back unchanged through the store as an unsigned
        // 32-bit word.
        b.tbits = 0x80000001;
        p.SetEEData(b);
        TParams again(store.file);
        again.Load();
        QCOMPARE(again.EEData().tbits, 0x80000001u);
        QCOMPARE(again.MyPath(), QStringLiteral("/data/rec/"));
    }

    void environmentFallback() {
        // An empty HOME counts as unset, so MyPath falls back to the temporary directory with a
        // separator.
        qputenv("HOME", "");
        TParams p(store.file);
        p.Load();
        QCOMPARE(p.MyPath(), TParams::ChkPath(QDir::tempPath()));
        qunsetenv("HOME");
        QCOMPARE(TParams::GetEnvVarValue("HOME"), QDir::tempPath());
        // ChkPath does not double a separator that is already there.
        QCOMPARE(TParams::ChkPath("/x/"), QStringLiteral("/x/"));
    }

    void keysAndOpen() {
        TParams p(store.file);
        // Without the create flag, reading a key fails on a fresh store.
        QVERIFY(!p.RegOpen(KEY_READ, QString::fromLatin1(ComKey), false));
        QVERIFY(p.RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(ComKey), true));
        p.regist.WriteString("Port", "COM3");
        p.regist.CloseKey();
        TParams other(store.file);
        QVERIFY(other.RegOpen(KEY_READ, QString::fromLatin1(ComKey), false));
        QCOMPARE(other.regist.ReadString("Port"), QStringLiteral("COM3"));
        // A string value is not converted: ReadInteger gives an empty optional.
        QVERIFY(!other.regist.ReadInteger("Port").has_value());
        other.regist.CloseKey();
        // A key under another software path cannot be opened, even with the create flag.
        QVERIFY(!p.RegOpen(KEY_READ, "Software\\Other\\", true));
    }

    void viewRecords() {
        TParams p(store.file);
        p.Load();
        FakeWindow main("FiAp"), tool("FMode");
        main.mainWindow = true;
        // With no record, GetView writes one from the window's own fields. Its result follows the
        // visible flag it applies: true for the main window, false for the tool window.
        QVERIFY(p.GetView(main));
        QVERIFY(main.vis);
        QVERIFY(!p.GetView(tool));
        QCOMPARE(store.get("View_FiAp").toByteArray(), hex("0a000000 14000000 2c010000 90010000 01"));
        // The last byte is the visible flag, 00 for the hidden tool window.
        QCOMPARE(store.get("View_FMode").toByteArray().right(1), hex("00"));

        tool.l = -5;
        tool.h = 111;
        tool.vis = true;
        // Stores the negative left and the changed height.
        p.PutView(tool);
        FakeWindow restored("FMode");
        QVERIFY(p.GetView(restored));
        QCOMPARE(restored.l, -5);
        QCOMPARE(restored.h, 111);
        // The width was never changed, so the stored 400 comes back.
        QCOMPARE(restored.w, 400);
    }

    // A batch of view records reaches the file once, when the batch ends; a failed write
    // is reported then, once.
    void viewRecordsInOneWrite() {
        TParams p(store.file);
        p.Load();
        FakeWindow mode("FMode"), sun("FSun");
        {
            // WriteBatch holds writes back until the batch object is destroyed at the end of the
            // block.
            const TParams::WriteBatch batch(p);
            p.GetView(mode);
            sun.l = 77;
            p.PutView(sun);
            QFile file(store.file); // not yet on disk (a store of the same file would see memory)
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The record for FMode exists only in memory while the batch is open.
            QVERIFY(!file.readAll().contains("View_FMode"));
            FakeWindow readBack("FSun");
            p.GetView(readBack); // but read back from memory
            QCOMPARE(readBack.l, 77);
        }
        // One 17-byte record per window reaches the file when the batch ends.
        QCOMPARE(store.get("View_FMode").toByteArray().size(), 17);
        // 0x4d is 77, the left edge set inside the batch.
        QCOMPARE(store.get("View_FSun").toByteArray().left(4), hex("4d000000"));

        QFile blocker(dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // A regular file named "blocker" makes the directory blocker/ impossible to create, so
        // every write to this store fails.
        blocker.close();
        TParams blocked(dir->filePath("blocker/KorvaCfg.reg"));
        QStringList errors;
        blocked.setErrorSink([&](const QString& e) { errors << e; });
        {
            const TParams::WriteBatch batch(blocked);
            blocked.GetView(mode);
            blocked.GetView(sun);
            // Nothing is reported while the batch is open.
            QVERIFY(errors.isEmpty());
        }
        // The two failed records give one error, delivered when the batch ends.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith("settings store error: could not write"));
    }

    void damagedViewRecords() {
        QStringList errors;
        TParams p(store.file);
        p.Load();
        p.setErrorSink([&](const QString& e) { errors << e; });
        // Sixteen bytes is one short of a record.
        store.put("View_FSun", QByteArray(16, '\x7f'));
        FakeWindow sun("FSun");
        // GetView refuses the short record and leaves the window's fields alone. It replaces the
        // record with a 17-byte one without reporting an error.
        QVERIFY(!p.GetView(sun));
        QCOMPARE(store.get("View_FSun").toByteArray().size(), 17);
        QCOMPARE(sun.l, 10);
        QVERIFY(errors.isEmpty());

        // Eighteen bytes is one too many. This record is left as stored and reported, naming its
        // value.
        store.put("View_FAny", QByteArray(18, '\x01'));
        FakeWindow any("FAny");
        any.vis = false;
        QVERIFY(!p.GetView(any));
        QCOMPARE(any.l, 10); // keeps its designed place
        QCOMPARE(store.get("View_FAny").toByteArray().size(), 18);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains("View_FAny"));
    }

    void storeWriteFailureReported() {
        // A store whose directory cannot exist: a regular file stands in its place.
        QFile blocker(dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TParams p(dir->filePath("blocker/KorvaCfg.reg"));
        // Load cannot create the file but still fills memory with the defaults.
        p.Load(); // goes on with the designed values
        QCOMPARE(p.Duration(), 3u);
        QCOMPARE(p.MyLabel(), QStringLiteral("Primer"));
        QStringList errors;
        // The error from Load was held until a sink exists and is delivered as soon as one is set.
        p.setErrorSink([&](const QString& e) { errors << e; }); // errors of the start-up load wait for it
        QCOMPARE(errors.size(), 1);
        p.SetDuration(1);
        // The value changes in memory even though writing it failed.
        QCOMPARE(p.Duration(), 1u); // memory keeps the new value
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[1].startsWith("settings store error: could not write"));
    }

    void damagedFileLinesSkipped() {
        QFile f(store.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A byte-order mark, as some editors write it, does not hide the first section.
        f.write("\xEF\xBB\xBF[Software\\Velmora\\KorvaCfg]\n"
                "\"Duration\"=dword:zz\n"
                "\"MyLabel\"=\"Pier \\\"7\\\"\"\n"
                "garbage\n"
                "\"LogLevel\"=dword:00000002\n"
                "\"iCom/Port\"=\"COM9\"\n"
                "[Other]\n"
                "\"LogLevel\"=dword:00000000\n");
        f.close();
        QStringList errors;
        TParams p(store.file);
        p.setErrorSink([&](const QString& e) { errors << e; });
        p.Load();
        // Escaped quotes inside a string value are unescaped.
        QCOMPARE(p.MyLabel(), QStringLiteral("Pier \"7\""));
        // The value 2 comes from the first section. The LogLevel of [Other] is ignored.
        QCOMPARE(p.LogLevel(), Extensive);
        // The malformed dword is skipped and the default 3 is used.
        QCOMPARE(p.Duration(), 3u);
        QCOMPARE(errors, QStringList());
        // A file that opens with the expected section line is not set aside as unreadable, even
        // though some of its lines are damaged.
        QVERIFY(!QFileInfo::exists(store.file + ".unreadable"));
        QVERIFY(!store.get("iCom/Port").isValid()); // a slash in a name does not reach another key
    }

    // A re-read within one process does not go through the file: the file format itself is
    // written and read back here. Every character a string escapes, in a value and in a name,
    // and the same file with CR LF line ends (edited on another system).
    void fileFormatRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << QStringLiteral("Pier \"7\"");
        QTest::newRow("backslash") << QStringLiteral("C:\\rec\\");
        QTest::newRow("line feed") << QStringLiteral("two\nlines");
        QTest::newRow("carriage return") << QStringLiteral("two\rlines");
        QTest::newRow("each at the end") << QStringLiteral("x\"\\\n\r");
        QTest::newRow("escapes as text") << QStringLiteral("\\n\\r\\\"");
        QTest::newRow("plain") << QStringLiteral("Primer");
    }
    void fileFormatRoundTrip() {
        QFETCH(QString, text);
        // Uses the text as a value, as a name with the integer 7, and beside binary bytes that
        // include a quote, a backslash, LF, CR and 0xff.
        const QSettings::SettingsMap map{{"MyLabel", text},
                                         {"iCom/Port", text},
                                         {text, 7},
                                         {"Duration", 3},
                                         {"IROM", hex("00 22 5c 0a 0d ff")}};
        QFile f(store.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(RegistryFormat::write(f, map));
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray lf = f.readAll();
        f.close();
        // A line end inside a text would end its line in the file.
        QVERIFY2(!lf.contains('\r'), lf.constData());
        // The second pass reads the same content with CR LF line ends.
        for (const QByteArray& bytes : {lf, QByteArray(lf).replace("\n", "\r\n")}) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
            QVERIFY(f.open(QIODevice::ReadOnly));
            QSettings::SettingsMap back;
            QVERIFY(RegistryFormat::read(f, back));
            f.close();
            QCOMPARE(back, map);
        }
    }

    void unreadableStoreKeptAside_data() {
        QTest::addColumn<QByteArray>("contents");
        // Binary bytes, with no section line to vouch for them.
        QTest::newRow("binary") << QByteArray::fromHex("7f454c4602010100000000fffe");
        QTest::newRow("zeros after a crash") << QByteArray(4096, '\0');
        QTest::newRow("another program's text") << QByteArray("Duration = 5\nlabel: North\n");
        // Comment lines vouch for nothing: what follows them must be of the format.
        QTest::newRow("comment line and zeros") << QByteArray("; KorvaCfg settings\n") + QByteArray(2000, '\0');
        QByteArray binary(4096, '\0');
        // A fixed seed, so the row has the same bytes on every run.
        QRandomGenerator random(23);
        for (char& c : binary) c = char(random.bounded(256));
        // Puts "\n;" every 97 bytes, so the random data contains many lines that begin like
        // comments.
        for (int at = 0; at + 1 < binary.size(); at += 97) binary.replace(at, 2, "\n;"); // lines that begin with ";"
        QTest::newRow("binary with comment lines") << binary;
        QTest::newRow("a key line of another program") << QByteArray("[Other]\n\x01\x02\n");
        // A whole store, every line of the format, but larger than a store can be.
        QByteArray large = "[Software\\Velmora\\KorvaCfg]\n\"MyLabel\"=\"North\"\n";
        while (large.size() <= 1024 * 1024) large += "; " + QByteArray(1000, 'x') + "\n";
        QTest::newRow("over 1 MiB") << large;
    }
    void unreadableStoreKeptAside() {
        QFETCH(QByteArray, contents);
        auto writeStore = [&] {
            QFile f(store.file);
            return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
        };
        // "<missing>" makes a file that does not exist compare unequal to any expected contents.
        auto fileBytes = [](const QString& name) {
            QFile f(name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        QVERIFY(writeStore());
        QStringList errors;
        {
            // The TParams lives only inside this block, so it is gone before the files are
            // inspected.
            TParams p(store.file);
            p.setErrorSink([&](const QString& e) { errors << e; });
            p.Load();
            QCOMPARE(p.MyLabel(), QStringLiteral("Primer"));
        }
        const QString copy = store.file + ".unreadable";
        // Exactly one message, naming both the unreadable file and the copy it was moved to.
        QCOMPARE(errors, QStringList{"settings store error: " + store.file + " could not be read; kept as " +
                                     copy + ", starting with defaults"});
        QCOMPARE(fileBytes(copy), contents);
        // The original name now holds a new file written with the defaults.
        QCOMPARE(store.get("MyLabel"), QVariant("Primer")); // the defaults are in a fresh file
        QCOMPARE(store.get("Duration"), QVariant(3));

        // A second unreadable store does not replace the first copy.
        QVERIFY(writeStore());
        TParams again(store.file);
        again.Load();
        QCOMPARE(fileBytes(copy), contents);
        // The first copy stays as it is, and the next copy takes the suffix ".2".
        QCOMPARE(fileBytes(copy + ".2"), contents);
    }

    void unreadableStoreThatCannotBeMovedIsLeftAlone() {
        // Every name for a copy is taken: the file stays where it is and is never written.
        const QByteArray garbage(64, '\x01');
        QFile f(store.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
        f.close();
        QFile(store.file + ".unreadable").open(QIODevice::WriteOnly);
        for (int i = 2; i < 100; ++i)
            QFile(store.file + ".unreadable." + QString::number(i)).open(QIODevice::WriteOnly);
        QStringList errors;
        TParams p(store.file);
        p.setErrorSink([&](const QString& e) { errors << e; });
        p.Load();
        QCOMPARE(p.Duration(), 3u); // the designed values, in memory only
        p.SetLabel("North");
        QCOMPARE(p.MyLabel(), QStringLiteral("North"));
        // First the failed set-aside reported by Load, then the failed write of SetLabel.
        QCOMPARE(errors,
                 QStringList({"settings store error: " + store.file +
                                  " could not be read and could not be kept aside; settings are not saved",
                              "settings store error: could not write " + store.file}));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The unreadable file is byte for byte what was written before Load.
        QCOMPARE(f.readAll(), garbage);
    }

    // The values of the format are read strictly: a hexadecimal number has digits only.
    void strictNumbers() {
        QFile f(store.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A leading sign or space in a dword, and a sign in a hex byte, each make that value
        // unreadable.
        f.write("[Software\\Velmora\\KorvaCfg]\n"
                "\"Duration\"=dword:+0000001\n"
                "\"LogLevel\"=dword: 0000002\n"
                "\"IROM\"=hex:+1,00\n");
        f.close();
        TParams p(store.file);
        p.Load();
        QCOMPARE(p.Duration(), 3u); // unreadable, so the default
        QCOMPARE(p.LogLevel(), Short);
        // The unreadable block is replaced by the 148-byte default.
        QCOMPARE(store.get("IROM").toByteArray().size(), 148);
        QVERIFY(!QFileInfo::exists(store.file + ".unreadable")); // the section line vouches for it
    }

    // A write that failed is reported with the system's reason, and the operation says so.
    void storeWriteFailureNamesTheReason() {
        // The link points into a directory that does not exist, so opening the store for writing
        // fails with ENOENT.
        QVERIFY(QFile::link(dir->filePath("nowhere/KorvaCfg.reg"), store.file)); // a dangling link
        TParams p(store.file);
        QStringList errors;
        QVERIFY(!p.Load()); // a first start: its defaults cannot be written
        p.setErrorSink([&](const QString& e) { errors << e; });
        // The system's reason follows the file name after a colon.
        const QString expected = "settings store error: could not write " + store.file + ": No such file or directory";
        QCOMPARE(errors, QStringList{expected});
        QCOMPARE(p.LastStoreError(), expected);
        // Each later failed write returns false and adds one more report.
        QVERIFY(!p.SetEEData(p.dIROM));
        QCOMPARE(errors.size(), 2);
        QVERIFY(!p.PutSerialSettings(SerialSettings()));

        TParams fine(dir->filePath("fine.reg"));
        QVERIFY(fine.Load());
        QVERIFY(fine.SetEEData(fine.dIROM));
        // After successful writes there is no store error.
        QCOMPARE(fine.LastStoreError(), QString());
    }
};

// Only the store is exercised, so no GUI application is created.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
