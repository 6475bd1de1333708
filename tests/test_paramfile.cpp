// Parameter files: the text written for a block, the round trip to the same 148
// bytes, and the files that are refused whole with one message naming the file
// and the key. Real files in a temporary directory. korvactl's "params" commands
// as a process against the virtual tracker on a pseudo-terminal.
#include "BlockHelpers.h"
#include "StoreFile.h"
#include "params/IROMFields.h"
#include "params/ParamFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <cfloat>
#include <cstring>
#include <limits>

// Checks parameter blocks against their file text with QTest: the block builders below produce
// blocks whose checksum is reapplied after every change, and WriteParamFile, ReadParamFile,
// ParseParamFile and ParamFileText are compared byte for byte through bytesOf. Faulty files are
// made by editing single lines of DefaultsText with defaultsWith, so each one differs from a good
// file in one place only. The korvactl tests start child processes that inherit XDG_CONFIG_HOME
// from initTestCase, so that must run before them, and TrackerProcess gives each test its own
// virtual tracker for as long as its scope lasts. The cleanup slot puts the C locale back after
// every test, because one test switches it to German.
Q_DECLARE_METATYPE(TIROM)

namespace {
// What a successful check of the editor builds from the defaults' values.
TIROM checkedDefaults() {
    TIROM b = defaultBlock();
    ApplyChkSumRuleB(b);
    return b;
}

// Gives every field a value other than the default, including both int32 extremes and a tbits with
// its highest and lowest bits set, so that a reader that skips or swaps any field cannot pass. The
// checksum is applied last so that it covers the changed fields.
TIROM everyFieldChanged() {
    TIROM b = checkedDefaults();
    b.serno = 123.456f;
    b.aofs[0] = 39;
    b.aofs[1] = -130;
    b.range[0][0] = -10422;
    b.range[0][1] = 0;
    b.range[1][0] = -391;
    b.range[1][1] = 4820;
    // Takes two other entries of the gear table, because a gear field only accepts a value found
    // in gears().
    b.gears[0] = gears()[g592];
    b.gears[1] = gears()[g14];
    b.tcm[0] = -3;
    b.tcm[1] = std::numeric_limits<int32_t>::max();
    b.tcd[0] = std::numeric_limits<int32_t>::min();
    b.tcd[1] = 0;
    b.scm[0] = 1;
    b.scm[1] = 2;
    b.scd[0] = 3;
    b.scd[1] = 4;
    b.sofs[0] = DegreesToRadians(-99);
    b.sofs[1] = DegreesToRadians(12.5f);
    b.Io = 3.0f;
    b.sigma = 0.05f;
    b.lowelev = DegreesToRadians(15);
    b.sunrange[0] = 0;
    b.sunrange[1] = 5;
    b.sunfrac = 1;
    b.sun2rad = 0.01f;
    b.alp[0] = DegreesToRadians(10);
    b.alp[1] = DegreesToRadians(-179.9f);
    b.alp[2] = DegreesToRadians(30);
    b.site[0] = DegreesToRadians(-33.87f);
    b.site[1] = DegreesToRadians(151.21f);
    b.site[2] = -100;
    b.tbits = 0x80000001;
    ApplyChkSumRuleB(b);
    return b;
}

// Signed zero, the smallest normal and subnormal, and values on the editor's bounds.
TIROM extremeFloats() {
    TIROM b = checkedDefaults();
    b.serno = 1000;
    b.sofs[0] = -0.0f;
    b.sofs[1] = std::numeric_limits<float>::denorm_min();
    b.Io = 0.4f;
    b.sigma = 0.3f;
    b.lowelev = FLT_MIN;
    b.sunrange[0] = -0.0f;
    b.sunfrac = 0;
    b.sun2rad = 0.15f;
    b.alp[0] = DegreesToRadians(10);
    b.alp[1] = DegreesToRadians(-180);
    b.alp[2] = DegreesToRadians(30);
    b.site[0] = DegreesToRadians(-90);
    b.site[1] = DegreesToRadians(180);
    b.site[2] = 6000;
    b.tbits = 0xFFFFFFFF;
    ApplyChkSumRuleB(b);
    return b;
}

// The text of the defaults, field by field, with a stated time.
const char* const DefaultsText = R"({
  "format": "KorvaCfg2 parameter block",
  "version": 1,
  "saved": "2014-03-05 14:07:09",
  "source": "defaults",
  "serno": 0.0,
  "aofs": [0, 0],
  "range": [[-5211, 5211], [-130, 2345]],
  "gears": [0.00010067452, 0.00010067452],
  "tcm": [250, 250],
  "tcd": [10, 10],
  "scm": [1000, 1000],
  "scd": [10, 10],
  "sofs": [0.0, 0.0],
  "Io": 0.6,
  "sigma": 0.15,
  "lowelev": 0.2617994,
  "sunrange": [0.3, 0.7853982],
  "sunfrac": 0.75,
  "sun2rad": 0.0434,
  "alp": [0.0, 0.0, 0.0],
  "site": [0.8244935, 0.15236725, 420.0],
  "tbits": "0x00000000"
}
)";

// The same fixed time as the "saved" line in DefaultsText, so that the written text can be
// compared whole.
const QDateTime Saved(QDate(2014, 3, 5), QTime(14, 7, 9));

// A virtual tracker process; its link goes with it.
struct TrackerProcess {
    QProcess p;
    QString link;
    // The link path is given with --link and kept in `link`, so that korvactl can be pointed at
    // this tracker through --port.
    TrackerProcess(const QString& linkPath, const QStringList& options) : link(linkPath) {
        p.start(KORVA_TRACKER, QStringList{"--link", link, "--log-level", "0"} + options);
        // Waits for the first output the tracker prints. If none comes within 10 s, qFatal aborts
        // the whole test run rather than letting later commands fail one by one.
        if (!p.waitForReadyRead(10000)) qFatal("the tracker did not start");
    }
    // Terminates the tracker and waits up to 5 s, so that one test's tracker has ended before the
    // next test starts its own.
    ~TrackerProcess() {
        p.terminate();
        p.waitForFinished(5000);
    }
};

// One korvactl run: its exit code, the first line of stdout parsed as JSON (empty when it is not
// JSON), and the raw stdout and stderr for exact comparison.
struct Run {
    int exitCode;
    QJsonObject json;
    QByteArray out, err;
};
} // namespace

// The temporary directory lives as long as the fixture, so every test shares it. Some file names
// are reused across tests, such as pipe.json and none.json.
class TestParamFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Truncates any earlier file of the same name, aborts the run on an open failure or a short
    // write, and returns the full path.
    QString writeText(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
            qFatal("cannot write");
        return path;
    }
    // The defaults' text with one line replaced (or dropped, when `with` is empty).
    static QByteArray defaultsWith(const char* line, const char* with) {
        QByteArray t(DefaultsText);
        // Finds the first occurrence of the prefix. Prefixes such as "  \"Io\"" are chosen to be
        // unique in DefaultsText, and qFatal stops at once if one is not found.
        const qsizetype at = t.indexOf(line);
        if (at < 0) qFatal("no such line");
        // The span runs through the line's newline, so the replacement must carry its own "\n".
        // With an empty `with` the whole line, newline included, disappears. For example, the
        // "missing key" row removes the sigma line completely.
        const qsizetype end = t.indexOf('\n', at) + 1;
        t.replace(at, end - at, with);
        return t;
    }

    // korvactl with the test's own settings store (XDG_CONFIG_HOME), on `link` when given.
    Run korvactl(const QStringList& args, const QString& link = {}) {
        QProcess p;
        // The --port option goes before the subcommand's arguments. Without a link, korvactl falls
        // back on the port written into the store file.
        p.start(KORVACTL, (link.isEmpty() ? QStringList{} : QStringList{"--port", link}) + args);
        // Kills a hung korvactl after 20 s. The comparisons that follow then fail on its exit code
        // rather than the test blocking.
        if (!p.waitForFinished(20000)) p.kill();
        Run r{p.exitCode(), {}, p.readAllStandardOutput(), p.readAllStandardError()};
        // Only the first line of stdout is parsed, so with --json any later text on stdout does
        // not spoil the object.
        r.json = QJsonDocument::fromJson(r.out.split('\n').first()).object();
        return r;
    }
    // Lies under dir/config, which initTestCase sets as XDG_CONFIG_HOME, so korvactl reads and
    // writes this file and not the user's store.
    QString storeFile() const { return dir.filePath(QStringLiteral("config/Velmora/KorvaCfg.reg")); }

private slots:
    void initTestCase() {
        // Must come before any korvactl is started, since each child process takes its environment
        // from this process at start.
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        // No tracker at the stored port: a command that needs none must not open it.
        QVERIFY(WriteStoreFile(storeFile(), dir.path(), QStringLiteral("/dev/korva-none")));
    }
    // Runs after every test, so the German locale set in textOfTheDefaults cannot leak into the
    // number formatting of later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The whole text is fixed: one field per line in the block's order, the same with a
    // decimal comma in the locale.
    void textOfTheDefaults() {
        const TIROM b = defaultBlock();
        QCOMPARE(QString::fromUtf8(ParamFileText(b, BlockSource::Defaults, Saved)),
                 QString::fromUtf8(DefaultsText));
        // German uses a decimal comma. The second comparison therefore shows that the text does
        // not depend on the default locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(QString::fromUtf8(ParamFileText(b, BlockSource::Defaults, Saved)),
                 QString::fromUtf8(DefaultsText));
    }

    void roundTripGivesTheSameBytes_data() {
        QTest::addColumn<TIROM>("block");
        QTest::newRow("defaults") << checkedDefaults();
        QTest::newRow("every field changed") << everyFieldChanged();
        QTest::newRow("extreme floats") << extremeFloats();
    }
    void roundTripGivesTheSameBytes() {
        QFETCH(TIROM, block);
        const QString path = dir.filePath(QStringLiteral("round.json"));
        // WriteParamFile and ReadParamFile both return an empty string on success and a message
        // otherwise.
        QCOMPARE(WriteParamFile(path, block, gears(), BlockSource::Editor, Saved), QString());
        TIROM back;
        // Fills the target with 0xAB bytes, so any field the reader leaves unset differs from the
        // written block and shows up in the comparison.
        std::memset(&back, 0xAB, sizeof back);
        QCOMPARE(ReadParamFile(path, gears(), back), QString());
        // Compared as hex, so a failure prints the differing bytes. This includes padding and the
        // sign of zero, which a field comparison of floats would hide.
        QCOMPARE(bytesOf(back).toHex(), bytesOf(block).toHex());
    }

    // Every float that can stand in a file comes back to its bits, also where the
    // decimal text sits next to the middle between two floats.
    void everyFloatTextReadsBack() {
        // Steps through the bit patterns from +0.0 up to 1000.0f, about 17,534 samples. The low
        // patterns are subnormals. Each value is written with FloatText and must parse back to the
        // same bits.
        for (uint32_t bits = 0; bits <= std::bit_cast<uint32_t>(1000.0f); bits += 65521) {
            const float f = std::bit_cast<float>(bits);
            const QByteArray text = defaultsWith("  \"serno\": 0.0,", QByteArray("  \"serno\": ") +
                                                                          FloatText(f).toLatin1() + ",\n");
            TIROM back{};
            QCOMPARE(ParseParamFile(text, QStringLiteral("f"), gears(), back), QString());
            // Compares bits rather than float values, so -0.0 against 0.0, or a result one unit
            // off, counts as a failure.
            QCOMPARE(std::bit_cast<uint32_t>(back.serno), bits);
        }
    }

    void refusedWholeWithOneMessage_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message"); // after "<path>: "
        QTest::newRow("not JSON") << QByteArray("serno = 1\n")
                                  << "not a parameter file: illegal value at byte 1";
        QTest::newRow("empty") << QByteArray() << "the file is empty";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << "not a parameter file: no JSON object";
        QTest::newRow("other format") << defaultsWith("  \"format\"", "  \"format\": \"something else\",\n")
                                      << "key \"format\": not \"KorvaCfg2 parameter block\"";
        QTest::newRow("version 2")
            << defaultsWith("  \"version\"", "  \"version\": 2,\n")
            << "key \"version\": format version 2 is newer than this program reads (1)";
        QTest::newRow("unknown key") << defaultsWith("  \"Io\"", "  \"Io\": 0.6,\n  \"Iq\": 1,\n")
                                     << "unknown key \"Iq\"";
        QTest::newRow("missing key") << defaultsWith("  \"sigma\"", "") << "missing key \"sigma\"";
        QTest::newRow("string for a number")
            << defaultsWith("  \"Io\"", "  \"Io\": \"0.6\",\n") << "key \"Io\": expected a number";
        QTest::newRow("fraction for a whole number") << defaultsWith("  \"tcm\"", "  \"tcm\": [250, 2.5],\n")
                                                     << "key \"tcm[1]\": expected a 32-bit whole number";
        QTest::newRow("whole number beyond 32 bits")
            << defaultsWith("  \"tcd\"", "  \"tcd\": [2147483648, 10],\n")
            << "key \"tcd[0]\": expected a 32-bit whole number";
        QTest::newRow("pair too short") << defaultsWith("  \"aofs\"", "  \"aofs\": [0],\n")
                                        << "key \"aofs\": expected an array of 2 numbers";
        QTest::newRow("range not pairs")
            << defaultsWith("  \"range\"", "  \"range\": [-5211, 5211, -130, 2345],\n")
            << "key \"range\": expected an array of 2 pairs";
        QTest::newRow("out of bounds")
            << defaultsWith("  \"Io\"", "  \"Io\": 7,\n") << "key \"Io\": 7.0 is outside 0.4 .. 3.0";
        // 0.39999998 is the float one step below 0.4f. It must be refused, which shows the bound
        // is checked on the parsed float and not on rounded text.
        QTest::newRow("one float below a bound") << defaultsWith("  \"Io\"", "  \"Io\": 0.39999998,\n")
                                                 << "key \"Io\": 0.39999998 is outside 0.4 .. 3.0";
        // The second pair of "range" has its own bounds. The message names the element with both
        // indices.
        QTest::newRow("counts out of bounds")
            << defaultsWith("  \"range\"", "  \"range\": [[-5211, 5211], [-400, 2345]],\n")
            << "key \"range[1][0]\": -400 is outside -391 .. 521";
        // 1e39 is a valid JSON number but exceeds the largest 32-bit float.
        QTest::newRow("too large for a float") << defaultsWith("  \"site\"", "  \"site\": [0, 0, 1e39],\n")
                                               << "key \"site[2]\": too large for a 32-bit float";
        // 0.0001 lies close to the first gear value without being one. The message lists all
        // values allowed.
        QTest::newRow("not a gear") << defaultsWith("  \"gears\"", "  \"gears\": [0.0001, 0.00010067452],\n")
                                    << "key \"gears[0]\": 1e-04 is none of the gear values 0.00010067452, "
                                       "1.1258789e-05, 0.00048323185";
        QTest::newRow("bits not hexadecimal")
            << defaultsWith("  \"tbits\"", "  \"tbits\": 5\n")
            << "key \"tbits\": expected a hexadecimal text like \"0x00000000\"";
        // Nine hexadecimal digits are one bit beyond 32, and the message is the same one as for a
        // non-text value.
        QTest::newRow("bits beyond 32") << defaultsWith("  \"tbits\"", "  \"tbits\": \"0x100000000\"\n")
                                        << "key \"tbits\": expected a hexadecimal text like \"0x00000000\"";
        QTest::newRow("bits with a blank") << defaultsWith("  \"tbits\"", "  \"tbits\": \"0x 1\"\n")
                                           << "key \"tbits\": expected a hexadecimal text like \"0x00000000\"";
        QTest::newRow("bits with a sign") << defaultsWith("  \"tbits\"", "  \"tbits\": \"0x+1\"\n")
                                          << "key \"tbits\": expected a hexadecimal text like \"0x00000000\"";
        // The reader would keep one of them without a word.
        QTest::newRow("key twice") << defaultsWith("  \"Io\"", "  \"Io\": 0.6,\n  \"Io\": 2.5,\n")
                                   << "key \"Io\" appears twice";
        QTest::newRow("key twice, once escaped")
            << defaultsWith("  \"sigma\"", "  \"sigma\": 0.1,\n  \"sig\\u006da\": 0.1,\n") << "key \"sigma\" appears twice";
    }
    void refusedWholeWithOneMessage() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QString path = writeText(QStringLiteral("bad.json"), text);
        // Starts from a block unlike the defaults, so a reader that wrote some fields before
        // refusing the file would change `before`.
        TIROM b = everyFieldChanged();
        const QByteArray before = bytesOf(b);
        QCOMPARE(ReadParamFile(path, gears(), b), path + QStringLiteral(": ") + message);
        QCOMPARE(bytesOf(b), before);
    }

    // Each element of a pair or triple is checked as the first is: a value beyond every bound
    // (not a gear value, for the gears) in that element alone refuses the file and names the
    // element. The control factors have no bounds: every element takes it.
    void everyElementChecked_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("element");
        // Only keys with more than one element give rows: for a single value the condition `count
        // > 1` ends the inner loop at once.
        for (int i = 0; i < BlockKeyCount; ++i)
            for (int e = 0; BlockKeys[i].count > 1 && e < BlockKeys[i].count; ++e)
                QTest::addRow("%s", qPrintable(ValueName(BlockKeys[i], e))) << i << e;
    }
    void everyElementChecked() {
        QFETCH(int, key);
        QFETCH(int, element);
        const BlockKey& k = BlockKeys[key];
        TIROM b = checkedDefaults();
        // ValueOffset gives the byte offset of the element inside TIROM. The value is written with
        // memcpy into the raw bytes, whatever the field's declared type.
        char* value = reinterpret_cast<char*>(&b) + ValueOffset(k, element);
        if (k.kind == BlockKey::Int) {
            const int32_t far = 1000000; // 13,812 turns
            std::memcpy(value, &far, sizeof far);
        } else {
            // For the gears, 1e-4 is not in the gear table, matching the "not a gear" row. Every
            // other float key gets 1e6, which is taken to lie beyond its bounds.
            const float far = k.offset == offsetof(TIROM, gears) ? 1e-4f : 1e6f;
            std::memcpy(value, &far, sizeof far);
        }
        // The control factors tcm, tcd, scm and scd are the keys without bounds. For them the
        // altered block must parse with no fault at all.
        const bool bounded = !QList<QByteArray>{"tcm", "tcd", "scm", "scd"}.contains(k.name);
        TIROM back{};
        // The altered block is turned to text and parsed back under the file name "f", so the
        // expected message starts with "f: key ".
        const QString fault = ParseParamFile(ParamFileText(b, BlockSource::Editor, Saved), "f", gears(), back);
        if (bounded)
            QVERIFY2(fault.startsWith("f: key \"" + ValueName(k, element) + "\": "), qPrintable(fault));
        else
            QCOMPARE(fault, QString());
    }

    // A large file is refused before it is read; a byte-order mark is no fault.
    void sizeLimitAndByteOrderMark() {
        const QString big = dir.filePath(QStringLiteral("big.json"));
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Resizing gives a 50 MiB file without writing its bytes. The reader must refuse it by its
        // size, as the message shows, before reading it.
        QVERIFY(f.resize(50 * 1024 * 1024));
        f.close();
        TIROM b = everyFieldChanged();
        QCOMPARE(ReadParamFile(big, gears(), b),
                 big + QStringLiteral(": larger than 65536 bytes, not a parameter file"));
        QCOMPARE(bytesOf(b), bytesOf(everyFieldChanged()));

        // The three bytes are the UTF-8 byte-order mark. The file must read the same as
        // DefaultsText without it.
        const QString bom = writeText(QStringLiteral("bom.json"), "\xEF\xBB\xBF" + QByteArray(DefaultsText));
        QCOMPARE(ReadParamFile(bom, gears(), b), QString());
        // The block read from the defaults' text equals checkedDefaults byte for byte.
        QCOMPARE(bytesOf(b), bytesOf(checkedDefaults()));

        // Only the prefix is compared, since the system's reason for the failure follows it.
        const QString missing = dir.filePath(QStringLiteral("none.json"));
        QVERIFY(
            ReadParamFile(missing, gears(), b).startsWith(missing + QStringLiteral(": cannot be read: ")));
    }

    // A block that could not be read back is not written, and a failed write leaves the
    // old file as it was.
    void writeIsWholeOrNothing() {
        const QString path = writeText(QStringLiteral("old.json"), DefaultsText);
        TIROM b = checkedDefaults();
        // Io = 7 lies outside 0.4 .. 3.0. Writing must be refused before the file is touched, with
        // a message naming the block's source ("tracker RAM" for BlockSource::Ram).
        b.Io = 7;
        QCOMPARE(WriteParamFile(path, b, gears(), BlockSource::Ram, Saved),
                 QStringLiteral("tracker RAM not written to ") + path +
                     QStringLiteral(": key \"Io\": 7.0 is outside 0.4 .. 3.0"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(DefaultsText));

        // The parent directories do not exist, so the write fails with a "cannot be written"
        // message followed by the system's reason.
        const QString nowhere = dir.filePath(QStringLiteral("no/such/dir/x.json"));
        QVERIFY(WriteParamFile(nowhere, checkedDefaults(), gears(), BlockSource::Editor, Saved)
                    .startsWith(nowhere + QStringLiteral(": cannot be written: ")));
    }

    // Copying one tracker's settings to another, and diff against the tracker, the store,
    // the defaults and files.
    void korvactlCopiesATracker() {
        // Two virtual trackers, each on its own link in the temporary directory, so one can be
        // copied to the other.
        TrackerProcess first(dir.filePath("first"), {}), second(dir.filePath("second"), {});
        TIROM changed = checkedDefaults();
        changed.serno = 7;
        changed.Io = 2.5f;
        // The checksum is reapplied after the edits, as everyFieldChanged does.
        ApplyChkSumRuleB(changed);
        const QString changedFile = dir.filePath("changed.json");
        QCOMPARE(WriteParamFile(changedFile, changed, gears(), BlockSource::Editor, Saved), QString());

        Run r = korvactl({"--json", "params", "import", changedFile, "--to", "ram"}, first.link);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json, (QJsonObject{{"status", "ok"}, {"file", changedFile}, {"to", "tracker RAM"}}));

        const QString copy = dir.filePath("copy.json");
        r = korvactl({"--json", "params", "export", copy}, first.link);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json["from"].toString(), QStringLiteral("tracker RAM"));
        TIROM back{};
        QCOMPARE(ReadParamFile(copy, gears(), back), QString());
        QCOMPARE(bytesOf(back).toHex(), bytesOf(changed).toHex());

        // Imports without --json; only the exit code is checked here.
        QCOMPARE(korvactl({"params", "import", copy, "--to", "ram"}, second.link).exitCode, 0);
        r = korvactl({"--json", "params", "diff", "ram", changedFile}, second.link);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json, (QJsonObject{{"status", "ok"}, {"differs", QJsonArray{}}}));

        r = korvactl({"--json", "params", "diff", "ram", "defaults"}, second.link);
        // Exit code 4 means the two blocks differ, while 0 above means they are equal. The keys
        // are listed in the block's order, with "a" for the first operand and "b" for the second.
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.json["differs"].toArray(),
                 (QJsonArray{QJsonObject{{"key", "serno"}, {"a", 7}, {"b", 0}},
                             QJsonObject{{"key", "Io"}, {"a", 2.5}, {"b", 0.6}}}));
        r = korvactl({"params", "diff", "ram", "defaults"}, second.link);
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.out, QByteArray("serno: 7 | 0\nIo: 2.5 | 0.6\n"));
    }

    // The store and the defaults need no tracker: the stored port is never opened.
    void korvactlWithoutATracker() {
        TIROM changed = checkedDefaults();
        changed.tbits = 0x80000001;
        const QString changedFile = dir.filePath("bits.json");
        QCOMPARE(WriteParamFile(changedFile, changed, gears(), BlockSource::Editor, Saved), QString());
        // No link is given, so korvactl sees the stored port /dev/korva-none, which does not
        // exist. The store, file and defaults commands must succeed anyway.
        Run r = korvactl({"--json", "params", "import", changedFile, "--to", "store"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(korvactl({"params", "diff", "store", changedFile}).exitCode, 0);
        r = korvactl({"params", "diff", changedFile, "defaults"});
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.out, QByteArray("tbits: 0x80000001 | 0x00000000\n"));

        const QString defaults = dir.filePath("defaults.json");
        QCOMPARE(korvactl({"params", "export", defaults, "--from", "defaults"}).exitCode, 0);
        QFile f(defaults);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The text is compared from the "source" line on, because the "saved" line written at
        // export holds the time of the run and not Saved.
        QCOMPARE(text.mid(text.indexOf("  \"source\"")),
                 QByteArray(DefaultsText).mid(QByteArray(DefaultsText).indexOf("  \"source\"")));
    }

    // The tracker keeps another block than it was sent: exit 1, the value named. A silent
    // tracker: the status, and exit code 1 (a failed exchange).
    void korvactlTrackerFaults() {
        const QString file = dir.filePath("seven.json");
        TIROM b = checkedDefaults();
        b.serno = 7;
        QCOMPARE(WriteParamFile(file, b, gears(), BlockSource::Editor, Saved), QString());
        {
            // The tracker is started with --rom-drift. In the reply below it reads back serno 8
            // after 7 was sent, and korvactl reports that on stdout and stderr.
            TrackerProcess drifting(dir.filePath("drifting"), {"--rom-drift"});
            Run r = korvactl({"--json", "params", "import", file, "--to", "ram"}, drifting.link);
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.json,
                     (QJsonObject{
                         {"status", "differs"},
                         {"differs", QJsonArray{QJsonObject{{"key", "serno"}, {"sent", 7}, {"read", 8}}}}}));
            QVERIFY(r.err.contains("differs from the block sent in serno"));
        }
        // The tracker is started with --drop 1. Both a diff and an import that need its RAM end
        // with status "rtimeout" and exit code 1.
        TrackerProcess silent(dir.filePath("silent"), {"--drop", "1"});
        Run r = korvactl({"--json", "params", "diff", "ram", file}, silent.link);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.json["status"].toString(), QStringLiteral("rtimeout"));
        r = korvactl({"--json", "params", "import", file, "--to", "ram"}, silent.link);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.json["status"].toString(), QStringLiteral("rtimeout"));
    }

    // A refused file or a wrong command line: exit 2, the reason, nothing sent or stored.
    void korvactlRefusesBeforeAnything_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no subcommand") << QStringList{"params"} << "params export|import|diff";
        QTest::newRow("export without a file")
            << QStringList{"params", "export"} << "params export FILE [--from ram|store|defaults]";
        QTest::newRow("import to defaults")
            << QStringList{"params", "import", "x.json", "--to", "defaults"} << "--to is ram or store";
        QTest::newRow("diff of one") << QStringList{"params", "diff", "ram"}
                                     << "params diff A B (each ram, store, defaults or a FILE)";
        QTest::newRow("bad file") << QStringList{"params", "import", "@bad", "--to", "store"}
                                  << "@bad: key \"Io\": 7.0 is outside 0.4 .. 3.0";
        QTest::newRow("missing file")
            << QStringList{"params", "diff", "store", "@none"} << "@none: cannot be read: ";
    }
    void korvactlRefusesBeforeAnything() {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        // Written anew for every row, so the "bad file" row always finds a file with Io = 7.
        const QString bad =
            writeText(QStringLiteral("bad7.json"), defaultsWith("  \"Io\"", "  \"Io\": 7,\n"));
        // "@bad" and "@none" in the row data stand for paths in the temporary directory that only
        // exist here, and they are replaced in the arguments and in the reason alike.
        args.replaceInStrings("@bad", bad).replaceInStrings("@none", dir.filePath("none.json"));
        reason.replace("@bad", bad).replace("@none", dir.filePath("none.json"));
        QFile store(storeFile());
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray before = store.readAll();
        store.close();
        // Points korvactl at a port that does not exist, so nothing could be sent even if a
        // command tried.
        const Run r = korvactl(args, QStringLiteral("/dev/korva-none"));
        QCOMPARE(r.exitCode, 2);
        // Compares only the start of stderr, since the "missing file" reason ends with the
        // system's text. The stderr is printed on failure.
        QVERIFY2(r.err.startsWith("korvactl: " + reason.toUtf8()), r.err.constData());
        QVERIFY(store.open(QIODevice::ReadOnly));
        // The store's bytes must be unchanged after a refused command.
        QCOMPARE(store.readAll(), before);
    }

    // A pipe or a device is refused at once: opening a pipe would wait for a writer.
    void notARegularFile() {
        const QString fifo = dir.filePath(QStringLiteral("pipe.json"));
        // EEXIST is accepted because korvactlFileFaultInOneLine makes a pipe at the same path,
        // whichever test runs first.
        QVERIFY(::mkfifo(qPrintable(fifo), 0600) == 0 || errno == EEXIST);
        // A named pipe, a character device and a directory: each must be refused by its file type
        // without being opened for reading, and leave the block unchanged.
        for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
            TIROM b = everyFieldChanged();
            QCOMPARE(ReadParamFile(path, gears(), b), path + QStringLiteral(": not a regular file, not a parameter file"));
            QCOMPARE(bytesOf(b), bytesOf(everyFieldChanged()));
        }
        // A link to a parameter file is read as the file.
        const QString file = writeText(QStringLiteral("linked.json"), DefaultsText);
        const QString link = dir.filePath(QStringLiteral("link.json"));
        // Removes a link left by an earlier run in the same directory, since QFile::link fails
        // when the name already exists.
        QFile::remove(link);
        QVERIFY(QFile::link(file, link));
        TIROM b{};
        QCOMPARE(ReadParamFile(link, gears(), b), QString());
    }

    // A refused file is told in one line, without the usage text.
    void korvactlFileFaultInOneLine() {
        const QString fifo = dir.filePath(QStringLiteral("pipe.json"));
        QVERIFY(::mkfifo(qPrintable(fifo), 0600) == 0 || errno == EEXIST);
        const QString twice =
            writeText(QStringLiteral("twice.json"), defaultsWith("  \"Io\"", "  \"Io\": 0.6,\n  \"Io\": 2.5,\n"));
        // The whole stderr is compared, so exactly one line must appear, with no usage text after
        // it.
        const Run a = korvactl({"params", "import", fifo, "--to", "store"});
        QCOMPARE(a.exitCode, 2);
        QCOMPARE(a.err, "korvactl: " + fifo.toUtf8() + ": not a regular file, not a parameter file\n");
        const Run b = korvactl({"params", "diff", "store", twice});
        QCOMPARE(b.exitCode, 2);
        QCOMPARE(b.err, "korvactl: " + twice.toUtf8() + ": key \"Io\" appears twice\n");
    }
};

QTEST_GUILESS_MAIN(TestParamFile)
#include "test_paramfile.moc"
