// Status texts, the terminal and its log, dumps, field parsers, the clock reading;
// and the tracker fixture's own clock, which the tracker tests rely on.
#include "LinkFixture.h"
#include "TestSeams.h"
#include "common/Util.h"
#include "common/VisibleText.h"
#include "readouts/RtcText.h"

#include <QLocale>
#include <QTest>

// The fixtures are members shared by all slots, and init() resets them before each slot. util is
// built from dialogs, clock and a lambda reading level, and the tests steer it by changing those
// members directly.
class TestCommon : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs;
    MovableClock clock;
    TErrSeverty level = Extensive;
    LineTerminal term;
    // util reads the level through the lambda at each call, so assigning level in a slot changes
    // util's filtering from then on.
    TUtil util{dialogs, clock, [this] { return level; }};

private slots:
    // QtTest calls init() before every test function. Each one therefore starts with no boxes, an
    // empty terminal, full logging, the clock at 14:07:09 on 5 March 2014 and the C locale;
    // getSingle changes the default locale per row and relies on this reset.
    void init() {
        dialogs.shown.clear();
        term.lines.clear();
        level = Extensive;
        clock.t = QDateTime(QDate(2014, 3, 5), QTime(14, 7, 9));
        // MyMemo is set again because nothingShownWithoutTerminal clears it.
        util.MyMemo = &term;
        QLocale::setDefault(QLocale::c());
    }

    void statusTexts() {
        const char* names[] = {"ok", "argerr", "chkserr", "cmderror", "verserror",
                               "iderror", "bcerror", "rtimeout", "rpending"};
        // The nine status codes 0 to 8 map to these names in this order; any other value, 9 as
        // much as 255, gives "invalid".
        for (int i = 0; i < 9; ++i) QCOMPARE(TUtil::StatusStr(EStatus(i)), QString::fromLatin1(names[i]));
        QCOMPARE(TUtil::StatusStr(EStatus(9)), QStringLiteral("invalid"));
        QCOMPARE(TUtil::StatusStr(EStatus(255)), QStringLiteral("invalid"));
    }

    void terminalKeepsAtMost501Lines() {
        // Show() adds no time stamp, unlike LogMsg(), so each line is just the number.
        for (int i = 0; i < 500; ++i) util.Show(QString::number(i));
        util.Show(QStringLiteral("500"));
        QCOMPARE(term.lines.size(), 501);
        // 501 lines are kept. The 502nd makes room by dropping the oldest 11 at once, so 502 - 11
        // = 491 lines remain, starting at "11".
        util.Show(QStringLiteral("501"));
        QCOMPARE(term.lines.size(), 491);
        QCOMPARE(term.lines.first(), QStringLiteral("11"));
        QCOMPARE(term.lines.last(), QStringLiteral("501"));
    }

    // Text from outside made visible: every control character escaped, nothing else changed.
    void visibleText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Backslashes and printable non-ASCII such as é stay as they are, so only the escapes mark
        // control characters.
        QTest::newRow("plain, backslash and Latin-1 kept") << "KORVA 1.0 C:\\tmp caf\u00e9"
                                                           << "KORVA 1.0 C:\\tmp caf\u00e9";
        // CR and LF become \x0d and \x0a: two lower-case hex digits after \x.
        QTest::newRow("line ends") << "a\r\nt999 ok"
                                   << "a\\x0d\\x0at999 ok";
        // fromLatin1 gets the length 8, so the NUL and the x after it are kept rather than ending
        // the string.
        QTest::newRow("escape sequence, bell, tab, NUL")
            << QString::fromLatin1("\x1b[2K\x07\t\0x", 8) << "\\x1b[2K\\x07\\x09\\x00x";
        // These UTF-8 bytes decode to U+007F, U+0085 and U+009B, which get the same two-digit \x
        // form.
        QTest::newRow("DEL and C1 controls")
            << QString::fromUtf8("\x7f\xc2\x85\xc2\x9b") << "\\x7f\\x85\\x9b";
        QTest::newRow("invisible format and separators") << "a\u202eb\u2028c\u200bd"
                                                         << "a\\u202eb\\u2028c\\u200bd";
    }
    void visibleText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(VisibleText(text), shown);
        // In the terminal the same, whoever shows the line.
        util.Show(text);
        QCOMPARE(term.lines, QStringList{shown});
    }
    void visibleTextCut() {
        // The limit counts input characters. "abc\x1b" has four, so nothing is cut even though the
        // output has seven; with seven input characters, the text is cut after four and "..." is
        // added.
        QCOMPARE(VisibleText(QStringLiteral("abc\x1b"), 4), QStringLiteral("abc\\x1b"));
        QCOMPARE(VisibleText(QStringLiteral("abc\x1b"
                                            "def"),
                             4),
                 QStringLiteral("abc\\x1b..."));
    }

    // Without a terminal, neither Show() nor LogMsg() writes anything, whatever the level.
    void nothingShownWithoutTerminal() {
        util.MyMemo = nullptr;
        util.Show(QStringLiteral("x"));
        util.LogMsg(Severe, QStringLiteral("x"));
        QVERIFY(term.lines.isEmpty());
    }

    void logFilteredByLevelAndStamped() {
        // The level names how much is shown: at Short, Extensive messages drop out, and at Severe,
        // Short ones drop out too. Each shown line gets the stamp "yy.mm.dd hh:mm:ss " from the
        // clock.
        level = Short;
        util.LogMsg(Extensive, QStringLiteral("hidden"));
        util.LogMsg(Short, QStringLiteral("short"));
        level = Severe;
        util.LogMsg(Short, QStringLiteral("hidden"));
        util.LogMsg(Severe, QStringLiteral("severe"));
        QCOMPARE(term.lines, QStringList({QStringLiteral("14.03.05 14:07:09 short"),
                                          QStringLiteral("14.03.05 14:07:09 severe")}));
    }

    // A silent tracker under polling: each poll logs the same error line. Inside the polls
    // it shows once, then as a count; every other line shows as it comes.
    void repeatedLogLinesFoldWhilePolling() {
        // A fresh TUtil, so no repeat run left in the member util can touch this test.
        TUtil u{dialogs, clock, [this] { return level; }};
        u.MyMemo = &term;
        level = Short;
        clock.t = QDateTime(QDate(2014, 3, 5), QTime(14, 7, 9));
        const QString ts = QStringLiteral("14.03.05 14:07:09 ");
        const QString err = QStringLiteral("ERROR rtatus:rtimeout");

        // An operator's command (outside a poll): both attempts' lines show.
        u.LogMsg(Severe, err);
        u.LogMsg(Severe, err);
        QCOMPARE(term.lines, QStringList({ts + err, ts + err}));

        term.lines.clear();
        {
            // RepeatFolding is a scope guard: while it lives, a line equal to the one that started
            // the run is counted instead of shown.
            const TUtil::RepeatFolding poll(&u);
            for (int i = 0; i < 40; ++i) {
                u.LogMsg(Severe, err);
                u.LogMsg(Extensive, QStringLiteral("filtered out: neither shown nor breaking the run"));
            }
            QCOMPARE(term.lines, QStringList{ts + err});
            u.Show(QStringLiteral("tracker text")); // the tracker's own lines pass, the run goes on
            u.LogMsg(Severe, err);
            // A different shown line ends the run, with the stamped count first and the new line
            // after it. The run held 40 loop errors plus one more, 41 in all; the first was shown,
            // so 40 are counted.
            u.LogMsg(Short, QStringLiteral("another line"));
        }
        QCOMPARE(term.lines, QStringList({ts + err, "tracker text", ts + err + " (repeated 40 times)",
                                          ts + "another line"}));

        // The run ended by an answer; the next such line shows again. One repeat reads "1 time".
        term.lines.clear();
        {
            const TUtil::RepeatFolding poll(&u);
            u.LogMsg(Severe, err);
            u.LogMsg(Severe, err);
            // EndRepeats() writes the count of the run so far, here one repeat.
            u.EndRepeats();
            u.EndRepeats(); // nothing more to say
            // With the run ended, this line starts a new one and so is shown again.
            u.LogMsg(Severe, err);
        }
        QCOMPARE(term.lines, QStringList({ts + err, ts + err + " (repeated 1 time)", ts + err}));

        // A long run says once a minute that it goes on; a line outside the polls ends it.
        u.EndRepeats(); // (the line just shown starts no run now)
        term.lines.clear();
        {
            const TUtil::RepeatFolding poll(&u);
            u.LogMsg(Severe, err);
            // 59 s after the first line, at 14:08:08, the repeat is only counted. At 14:08:09, a
            // full minute on, the count of 2 is written with the current stamp.
            clock.advance(59);
            u.LogMsg(Severe, err);
            clock.advance(1);
            u.LogMsg(Severe, err);
            // This fourth line is one more repeat, reported as "1 time" before the line outside
            // the guard is shown.
            u.LogMsg(Severe, err);
        }
        u.LogMsg(Severe, err);
        const QString later = QStringLiteral("14.03.05 14:08:09 ");
        QCOMPARE(term.lines, QStringList({ts + err, later + err + " (repeated 2 times)",
                                          later + err + " (repeated 1 time)", later + err}));

        // A dump's identical lines are all shown.
        level = Extensive;
        term.lines.clear();
        {
            const TUtil::RepeatFolding poll(&u);
            // Each 32-byte dump is two lines of 16 bytes. The identical second dump is shown in
            // full too, so there are four lines.
            const uint8_t zeros[32] = {};
            u.ShowRaw(Extensive, QString(), 32, zeros);
            u.ShowRaw(Extensive, QString(), 32, zeros);
        }
        QCOMPARE(term.lines.size(), 4);
    }

    void actionNotes() {
        TUtil u{dialogs, clock, [this] { return level; }};
        u.MyMemo = &term;
        // With no ActionSink bound, the note is dropped.
        u.NoteAction(QStringLiteral("unbound: goes nowhere"));
        QStringList notes;
        // A bound sink receives each note with the program's bracketed tag in front.
        u.ActionSink = [&notes](const QString& line) { notes << line; };
        u.NoteAction(QStringLiteral("SetMode 1 (SUN) - status:ok err:0"));
        QCOMPARE(notes, QStringList{"[KorvaCfg2] SetMode 1 (SUN) - status:ok err:0"});
        QVERIFY(term.lines.isEmpty()); // the recording's, not the terminal's
    }

    void showRawOfIdentificationFrame() {
        const uint8_t frame[] = {0x02, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x53, 0x23, 0x45, 0x67, 0x89,
                                 0,    0,    0,    0x64, 0,    0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0x98, 0x03};
        // Each line holds 16 bytes, with an extra blank after the eighth. Each byte is upper-case
        // hex without a leading zero, right-aligned in three columns, the title appears only on
        // the first line, and every line is stamped; 36 bytes make lines of 16, 16 and 4.
        util.ShowRaw(Extensive, QStringLiteral(" Send raw:"), sizeof frame, frame);
        const QString ts = QStringLiteral("14.03.05 14:07:09 ");
        QCOMPARE(term.lines,
                 QStringList({ts + " Send raw:  2 11 22 33 44  0  0  0     0  0  0  0 10 53 23 45",
                              ts + " 67 89  0  0  0 64  0  0     0  0  0  0  0  0  0  0",
                              ts + "  0  0 98  3"}));
    }

    void showPackLayouts() {
        TPack p;
        util.ShowPack(Extensive, QStringLiteral("RPack:"), p);
        const QString ts = QStringLiteral("14.03.05 14:07:09 ");
        // A default TPack has count 0, so the dump shows only the four count bytes and then the
        // check sum. Here that is 256 - 0 = 0x100, shown as "100" because it is not reduced to a
        // byte.
        QCOMPARE(term.lines, QStringList({ts + "RPack: bc:0", ts + "  0  0  0  0 chs:100"}));

        term.lines.clear();
        // A count of 13 dumps 4 + 13 = 17 bytes, so the last user byte and the check sum spill
        // onto a third line.
        p.bc = 13;
        for (int i = 0; i < 13; ++i) p.user[i] = uint8_t(0xA0 + i);
        util.ShowPack(Extensive, QStringLiteral("RPack:"), p);
        // 17 bytes: count 0D 00 00 00 then A0..AC; sum 0x87B -> 0x7B, 256 - 0x7B = 0x85
        QCOMPARE(term.lines, QStringList({ts + "RPack: bc:13",
                                          ts + "  D  0  0  0 A0 A1 A2 A3   A4 A5 A6 A7 A8 A9 AA AB  ",
                                          ts + " AC chs:85"}));

        term.lines.clear();
        p.bc = 1000; // at most 101 bytes are dumped
        util.ShowPack(Extensive, QStringLiteral("RPack:"), p);
        // 101 bytes make six full lines of 16 and one of 5, plus the bc line.
        QCOMPARE(term.lines.size(), 1 + 7);
        // At Short, the Extensive dump is dropped entirely.
        level = Short;
        term.lines.clear();
        util.ShowPack(Extensive, QStringLiteral("RPack:"), p);
        QVERIFY(term.lines.isEmpty());
    }

    // GetSingle returns 0 when the text is in range, 1 when the value was clamped, and 2 when the
    // text is no number, with the value then set to 0. A box names the field in the last two
    // cases.
    void getSingle_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("low");
        QTest::addColumn<float>("high");
        QTest::addColumn<float>("value");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("message");
        // "2u - 1" is code 1: a clamp, the same code as too small.
        QTest::newRow("comma too large") << "de_DE" << "2,5" << 0.f << 1.f << 1.f << 2u - 1 << "f is too large - fixed";
        // Blanks around the number are allowed, and in de_DE the comma is the decimal separator.
        QTest::newRow("comma in range") << "de_DE" << " -0,25 " << -1.f << 1.f << -0.25f << 0u << "";
        // In de_DE the point is not accepted as the separator, so "2.5" is no number.
        QTest::newRow("point in comma locale") << "de_DE" << "2.5" << 0.f << 9.f << 0.f << 2u << "Bad string in f";
        QTest::newRow("exponent") << "C" << "1.5e2" << 0.f << 1000.f << 150.f << 0u << "";
        QTest::newRow("too small") << "C" << "-3" << -2.f << 2.f << -2.f << 1u << "f is too small - fixed";
        QTest::newRow("letters") << "C" << "abc" << 0.f << 1.f << 0.f << 2u << "Bad string in f";
        QTest::newRow("empty") << "C" << "" << 0.f << 1.f << 0.f << 2u << "Bad string in f";
        // 1e40 does not fit a float and counts as no number, not as too large; nan is rejected the
        // same way.
        QTest::newRow("beyond float") << "C" << "1e40" << 0.f << 1.f << 0.f << 2u << "Bad string in f";
        QTest::newRow("nan") << "C" << "nan" << 0.f << 1.f << 0.f << 2u << "Bad string in f";
    }
    void getSingle() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(float, low);
        QFETCH(float, high);
        QFETCH(float, value);
        QFETCH(uint, code);
        QFETCH(QString, message);
        QLocale::setDefault(QLocale(locale));
        // z starts at 99, so each row shows what GetSingle writes, on failure as well.
        float z = 99;
        QCOMPARE(util.GetSingle(text, QStringLiteral("f"), low, high, z), code);
        QCOMPARE(z, value);
        QCOMPARE(dialogs.shown, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // GetInt and GetCard read the same texts: decimal, or hexadecimal after "$", "0x" or "X", with
    // an optional sign and surrounding blanks. Their codes are as in GetSingle: 0 in range, 1
    // clamped, 2 no number with the value set to 0.
    void getIntAndCard_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<uint>("intCode");
        QTest::addColumn<uint>("cardValue");
        QTest::addColumn<uint>("cardCode");
        // For GetCard a negative number counts as too large and is clamped to the top: "-5" gives
        // 10.
        QTest::newRow("-5") << "-5" << 0 << 10 << 0 << 1u << 10u << 1u;
        QTest::newRow("7") << "7" << 0 << 10 << 7 << 0u << 7u << 0u;
        QTest::newRow("$A") << "$A" << 0 << 100 << 10 << 0u << 10u << 0u;
        QTest::newRow("0x1f") << "  0x1f" << 0 << 100 << 31 << 0u << 31u << 0u;
        QTest::newRow("X10") << "X10" << 0 << 100 << 16 << 0u << 16u << 0u;
        QTest::newRow("-$10") << "-$10" << -100 << 100 << -16 << 0u << 100u << 1u;
        // For GetInt, "$FFFFFFFF" is the bit pattern of -1 and lies inside -5..5; for GetCard it
        // is 4294967295 and is clamped to 5.
        QTest::newRow("hex pattern") << "$FFFFFFFF" << -5 << 5 << -1 << 0u << 5u << 1u;
        QTest::newRow("int max") << "2147483647" << 0 << 10 << 10 << 1u << 10u << 1u;
        // 2147483648 is beyond int32 and is rejected by both, GetCard as well.
        QTest::newRow("beyond 32 bit") << "2147483648" << 0 << 10 << 0 << 2u << 0u << 2u;
        QTest::newRow("hex beyond") << "$100000000" << 0 << 10 << 0 << 2u << 0u << 2u;
        // INT_MIN itself is in range for GetInt; for GetCard it is negative and is clamped to 0,
        // since both limits are 0 there.
        QTest::newRow("int min") << "-2147483648" << INT_MIN << 0 << INT_MIN << 0u << 0u << 1u;
        // Trailing letters or a bare prefix make the whole text no number.
        QTest::newRow("trailing junk") << "12a" << 0 << 100 << 0 << 2u << 0u << 2u;
        QTest::newRow("prefix only") << "0x" << 0 << 100 << 0 << 2u << 0u << 2u;
        QTest::newRow("empty") << "" << 0 << 100 << 0 << 2u << 0u << 2u;
    }
    void getIntAndCard() {
        QFETCH(QString, text);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, intValue);
        QFETCH(uint, intCode);
        QFETCH(uint, cardValue);
        QFETCH(uint, cardCode);
        int32_t zi = 99;
        QCOMPARE(util.GetInt(text, QStringLiteral("n"), low, high, zi), intCode);
        QCOMPARE(zi, intValue);
        uint32_t zc = 99;
        // GetCard gets the same limits, with a negative low limit raised to 0.
        QCOMPARE(util.GetCard(text, QStringLiteral("n"), uint32_t(std::max(low, 0)), uint32_t(high), zc), cardCode);
        QCOMPARE(zc, cardValue);
    }

    void parserMessages() {
        int32_t z;
        // Each failing call raises one box naming the field, and the boxes arrive in call order.
        util.GetInt(QStringLiteral("abc"), QStringLiteral("PA"), 0, 1, z);
        util.GetInt(QStringLiteral("-1"), QStringLiteral("PA"), 0, 1, z);
        util.GetInt(QStringLiteral("2"), QStringLiteral("PA"), 0, 1, z);
        QCOMPARE(dialogs.shown, QStringList({"Bad string in PA", "PA is too small - fixed", "PA is too large - fixed"}));
    }

    // The clock's fields at their limits, as "Time & Date" reads them (a value beyond is
    // corrected, with its message, so nothing is sent) and as korvactl's set-time checks them
    // (refused, naming the limits). The other fields hold 24 6 21 12 0 0 6.
    void clockFieldLimits_data() {
        QTest::addColumn<int>("field"); // in the order of reading
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("low");
        QTest::addColumn<uint>("high");
        QTest::newRow("Year") << 0 << "Year" << 0u << 9999u;
        QTest::newRow("Month") << 1 << "Month" << 0u << 12u;
        QTest::newRow("Day") << 2 << "Day" << 0u << 31u;
        QTest::newRow("Hour") << 3 << "Hour" << 0u << 23u;
        QTest::newRow("Minutes") << 4 << "Minutes" << 0u << 59u;
        QTest::newRow("Seconds") << 5 << "Seconds" << 0u << 59u;
        QTest::newRow("DayOfWeek") << 6 << "DayOfWeek" << 1u << 7u;
    }
    void clockFieldLimits() {
        QFETCH(int, field);
        QFETCH(QString, name);
        QFETCH(uint, low);
        QFETCH(uint, high);
        // Member pointers in the same order as the field index, so into[field] picks the TRTC
        // member that the tested text fills.
        constexpr std::array<uint32_t TRTC::*, 7> into{&TRTC::yy, &TRTC::mm, &TRTC::dd, &TRTC::ho,
                                                       &TRTC::mi, &TRTC::se, &TRTC::dw};
        // All other texts hold values inside their limits, so only the tested field can fail.
        auto texts = [field](qint64 v) {
            std::array<QString, 7> t{"24", "6", "21", "12", "0", "0", "6"};
            t[size_t(field)] = QString::number(v);
            return t;
        };
        // Both limits pass both readers. RtcCheckTexts keeps only the year's last two digits, so
        // 9999 is stored as 99.
        for (const qint64 v : {qint64(low), qint64(high)}) {
            TRTC checked{};
            QCOMPARE(RtcCheckTexts(texts(v), checked), QString());
            QCOMPARE(qint64(checked.*into[field]), field == 0 ? v % 100 : v);
            TRTC read{};
            // RtcFromTexts returns 0 and raises no box when every field is in range.
            QCOMPARE(RtcFromTexts(util, texts(v), read), 0u);
            QCOMPARE(dialogs.shown, QStringList());
        }
        // One past each limit, RtcCheckTexts refuses with a message naming the limits, while
        // RtcFromTexts clamps to the limit, returns 1 and raises one box. Only the day of week has
        // a low limit above 0, so only it tests "too small" here.
        for (const qint64 v : {qint64(low) - 1, qint64(high) + 1}) {
            TRTC checked{};
            QCOMPARE(RtcCheckTexts(texts(v), checked),
                     QStringLiteral("%1 %2 is outside %3 .. %4").arg(name).arg(v).arg(low).arg(high));
            if (v < 0) continue; // "-1" is no number of the window's unsigned fields
            // Boxes from the previous value are cleared, so only this value's box is compared.
            dialogs.shown.clear();
            TRTC read{};
            QCOMPARE(RtcFromTexts(util, texts(v), read), 1u);
            QCOMPARE(dialogs.shown, QStringList{name + (v < low ? " is too small - fixed" : " is too large - fixed")});
            QCOMPARE(read.*into[field], v < low ? low : high);
        }
    }

    void charsToStr() {
        // CharsToStr stops at the first zero character or after the given count, whichever comes
        // first.
        const char16_t withZero[] = {u'A', 0, u'B'};
        QCOMPARE(TUtil::CharsToStr(withZero, 3), QStringLiteral("A"));
        const char16_t noZero[] = {u'x', u'y'};
        QCOMPARE(TUtil::CharsToStr(noZero, 2), QStringLiteral("xy"));
    }

    void jetzt() {
        // Jetzt fills the TRTC from the clock with a two-digit year, returns the stamp with a
        // trailing space and updates util.lastnow. The day of week counts Sunday as 1 and Saturday
        // as 7.
        clock.t = QDateTime(QDate(2014, 3, 9), QTime(7, 5, 3)); // a Sunday
        TRTC d;
        QCOMPARE(util.Jetzt(d), QStringLiteral("14.03.09 07:05:03 "));
        QCOMPARE(d.yy, 14u);
        QCOMPARE(d.mm, 3u);
        QCOMPARE(d.dd, 9u);
        QCOMPARE(d.ho, 7u);
        QCOMPARE(d.mi, 5u);
        QCOMPARE(d.se, 3u);
        QCOMPARE(d.dw, 1u);
        QCOMPARE(util.lastnow.dd, 9u);
        clock.t = QDateTime(QDate(2014, 3, 15), QTime(23, 0, 0)); // a Saturday
        util.Jetzt(d);
        QCOMPARE(d.dw, 7u);
    }

    // The in-process tracker starts at the fixture's date, not centuries later.
    void trackerFixtureStartsAtItsDate() {
        TrackerFixture f;
        QVERIFY(f.connect());
        TRTC t{};
        QCOMPARE(f.remote.GetDateTime(t), ok);
        // The tracker's two-digit year is read as 20xx, and its time as UTC.
        const QDateTime got(QDate(2000 + int(t.yy), int(t.mm), int(t.dd)), QTime(int(t.ho), int(t.mi), int(t.se)),
                            QTimeZone::utc());
        // A minute's leeway covers the time between starting the fixture and reading its clock.
        QVERIFY2(qAbs(TrackerFixture::Start.secsTo(got)) < 60, qPrintable(got.toString(Qt::ISODate)));
    }
};

// No widgets are needed here, so QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestCommon)
#include "test_common.moc"
