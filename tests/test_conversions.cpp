// The parameter editor's conversions without its window: degrees typed into a field
// become counts (ties to the even count), radians or fractions in the block, and the
// block's values show as degrees and percent again, with the locale's separator.
#include "BlockHelpers.h"
#include "TestSeams.h"
#include "WireBytes.h"
#include "common/Util.h"
#include "params/IROMFields.h"

#include <QTest>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
const IROMField& field(const QString& control) {
    for (const IROMField& f : IROMFields)
        if (control == QLatin1String(f.control)) return f;
    qFatal("no field %s", qPrintable(control));
}
int fieldIndex(const QString& control) {
    return int(&field(control) - IROMFields.data());
}
QByteArray floatBytes(uint32_t bits) {
    return le32(bits);
}
QByteArray floatBytes(float v) {
    return le32(std::bit_cast<uint32_t>(v));
}
QString inLocale(QString text, bool comma) {
    return comma ? text.replace(u'.', u',') : text;
}
} // namespace

class TestConversions : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs;
    MovableClock clock;
    TUtil util{dialogs, clock, [] { return Severe; }};

private slots:
    void init() { dialogs.clear(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // One field typed over a view of the zero block and checked: what the block gets (its
    // four bytes) and what the field shows afterwards. In the C locale and with a decimal comma.
    void typedIntoTheBlock_data() {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        struct Row {
            const char* name;
            const char* control;
            const char* typed;
            QStringList messages;
            QByteArray stored;
            const char* shown;
        };
        const QList<Row> rows = {
            // counts = degrees × 9380/360, a tie to the even count
            {"offset 1.5", "edPAoffset", "1.5", {}, le32(39), "   1.497"},
            {"offset 0.1", "edSAoffset", "0.1", {}, le32(3), "   0.115"},
            {"offset at its bound -5", "edPAoffset", "-5", {}, le32(uint32_t(-130)), "  -4.989"},
            {"range 9, a tie down to 234", "edSAlow", "9", {}, le32(234), "       9"},
            {"range 27, a tie up to 704", "edPAhigh", "27", {}, le32(704), "      27"},
            {"range -297, a tie to -7738", "edPAlow", "-297", {}, le32(uint32_t(-7738)), "    -297"},
            {"range 90", "edSAhigh", "90", {}, le32(2345), "      90"},
            {"range -401, fixed", "edPAlow", "-401", {"Range PA low is too small - fixed"}, le32(uint32_t(-10422)), "    -400"},
            // radians = the Single read × 0.01745329252, rounded to a Single
            {"latitude 47.24", "edSitelat", "47.24", {}, floatBytes(0x3F531203u), "   47.24"},
            {"longitude 8.73", "edSitelong", "8.73", {}, floatBytes(0x3E1C0628u), "    8.73"},
            // one bit apart from pi/180 and from the constant without its last digit
            {"longitude 110.85", "edSitelong", "110.85", {}, floatBytes(0x3FF7A42Bu), "  110.85"},
            {"low angle 15", "edSUlowelev", "15", {}, floatBytes(0x3E860A92u), "   15.00"},
            {"azimuth at its bound -180", "edALat", "-180", {}, floatBytes(0xC0490FDBu), "-180.000"},
            {"sensor offset 100, fixed", "edSUsof1", "100", {"Sensor offset SA is too large - fixed"},
             floatBytes(0x3FDD2B0Au), "  99.000"},
            // percent in the view, a fraction in the block
            {"sunfrac 75", "edSUfrac", "75", {}, floatBytes(0.75f), "    75.0"},
            {"sunfrac 0.5", "edSUfrac", "0.5", {}, floatBytes(0.005f), "     0.5"},
            // the text is rounded to a Single before it meets the bounds, which are Singles
            {"Io at its bound 0.4", "edSUI0", "0.4", {}, floatBytes(0.4f), "     0.4"},
            {"Io one Single below 0.4", "edSUI0", "0.39999998", {"Io is too small - fixed"}, floatBytes(0.4f),
             "     0.4"},
            {"sigma 0.05", "edSUsigma", "0.05", {}, floatBytes(0.05f), "   0.050"},
        };
        for (bool comma : {false, true})
            for (const Row& r : rows)
                QTest::addRow("%s: %s", comma ? "de_DE" : "C", r.name)
                    << comma << QString::fromLatin1(r.control) << inLocale(QString::fromLatin1(r.typed), comma)
                    << r.messages << r.stored << inLocale(QString::fromLatin1(r.shown), comma);
    }
    void typedIntoTheBlock() {
        QFETCH(bool, comma);
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        if (comma) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const TIROM zero{};
        const IROMForm filled = FormOf(zero, gears());
        IROMForm form = filled;
        form.texts[fieldIndex(control)] = typed;
        TIROM ee;
        QVERIFY(ReadForm(form, filled, zero, gears(), util, ee));
        QCOMPARE(dialogs.shown, messages);
        const IROMField& f = field(control);
        QCOMPARE(bytesOf(ee).mid(int(f.offset), 4).toHex(' '), stored.toHex(' '));
        QCOMPARE(FieldText(f, ee), shown);
    }

    // The default block as the editor shows it: counts, radians and the fraction in degrees
    // and percent.
    void viewOfTheDefaults() {
        const IROMForm form = FormOf(defaultBlock(), gears());
        const QList<std::pair<const char*, QString>> shown = {
            {"edPAoffset", "   0.000"}, {"edPAlow", "    -200"},   {"edPAhigh", "     200"},
            {"edSAlow", "      -5"},    {"edSAhigh", "      90"},   {"edSUlowelev", "   15.00"},
            {"edSUhigh", "   0.785"},   {"edSUfrac", "    75.0"},   {"edSitelat", "   47.24"},
            {"edSitelong", "    8.73"}, {"edSiteele", "  420.00"},
        };
        for (const auto& [control, text] : shown) QCOMPARE(form.texts[fieldIndex(control)], text);
    }

    // Beyond what a field takes: counts stay 32-bit, a NaN is no count.
    void countsAtTheExtremes() {
        QCOMPARE(DegreesToCounts(360), 9380);
        QCOMPARE(DegreesToCounts(-360), -9380);
        QCOMPARE(DegreesToCounts(1e12), std::numeric_limits<int32_t>::max());
        QCOMPARE(DegreesToCounts(-1e12), std::numeric_limits<int32_t>::min());
        QCOMPARE(DegreesToCounts(std::nan("")), 0);
        QCOMPARE(double(CountsToDegrees(9380)), 360.0);
        QCOMPARE(double(CountsToDegrees(-2345)), -90.0);
    }
};

QTEST_GUILESS_MAIN(TestConversions)
#include "test_conversions.moc"
