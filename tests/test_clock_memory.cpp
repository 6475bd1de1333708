// "Time & Date" and "Get- / SetMemory" under the offscreen platform, against a
// scripted peer (where the bytes on the wire matter) and the virtual tracker.
#include "ActionRecording.h"
#include "LinkFixture.h"
#include "WindowFixture.h"
#include "WireBytes.h"
#include "readouts/MemText.h"
#include "windows/UAny.h"
#include "windows/ZeitDatum.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
// choose() and sentArgs() for the clock and memory windows.
template <typename Core, typename W> struct ToolOn : WindowOn<Core, W> {
    // The item of a radio group, by its caption.
    void choose(const char* group, const QString& item) {
        // Finds the group box by object name and clicks each radio button whose caption equals the
        // item exactly, so a caption that matches nothing leaves the group's selection as it was.
        // click() emits clicked() as an operator's click would, where setChecked() would not.
        for (QRadioButton* b : this->w->template findChild<QGroupBox*>(QString::fromLatin1(group))
                                   ->template findChildren<QRadioButton*>())
            if (b->text() == item) b->click();
    }
    // The argument bytes of the frames sent.
    QList<QByteArray> sentArgs() const {
        // The first 32 bytes of each payload come before the arguments (send() reads the command
        // code at byte 20 of them), so mid(32) keeps only the argument words. A frame without
        // arguments yields an empty array, which remoteTimeOut relies on.
        QList<QByteArray> args;
        for (const auto& f : this->peer.frames)
            args << f.payload.mid(32);
        return args;
    }
};
using ClockOnPeer = ToolOn<LinkFixture, TFZeitDatum>;
using ClockOnTracker = ToolOn<TrackerFixture, TFZeitDatum>;
using MemoryOnPeer = ToolOn<LinkFixture, TFAny>;
using MemoryOnTracker = ToolOn<TrackerFixture, TFAny>;

// Object names of the clock window's edits, in the order every expected "shown" list in this file
// uses: the three time fields, then year, month, day and day of week. The texts for 14:07:09 on 5
// March 2014 in startAndShowShowPcTime bear this out.
const char* const TimeFields[] = {"edhh", "edmm", "edss", "edYe", "edMo", "edDay", "edDoW"};

// Collects the current text of each field in TimeFields order, so one QCOMPARE checks the whole
// clock window at once.
QStringList fieldTexts(ClockOnPeer& f) {
    QStringList texts;
    for (const char* n : TimeFields)
        texts << f.edit(QString::fromLatin1(n))->text();
    return texts;
}
} // namespace

// Every slot builds its own fixture, so no window, peer or clock state carries from one slot to
// the next. In each fixture the PC clock reads 5 March 2014 14:07:09 until a test moves it, which
// is why that stamp opens the expected status lines.
class TestClockMemory : public QObject {
    Q_OBJECT

private slots:
    // --- Time & Date -------------------------------------------------------------

    void startAndShowShowPcTime() {
        // Constructing the fixture is enough to fill the fields: no button is clicked and no frame
        // reaches the peer.
        ClockOnPeer f;
        // 2014-03-05 14:07:09, a Wednesday; the year has two digits here.
        QCOMPARE(fieldTexts(f), QStringList({"14", "07", "09", "0014", "03", "05", "04"}));
        // The status stamp puts the year first: 2014-03-05 becomes "14.03.05".
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 PC-time read");
        // Reading the PC time also stores it in util.lastnow.
        QCOMPARE(f.util.lastnow.yy, 14u);
        QVERIFY(f.peer.frames.isEmpty());

        // Showing the window again replaces typed text with the PC's time; the status line stays.
        f.w->show();
        f.edit("edhh")->setText("22");
        f.w->hide();
        // Four days on from Wednesday 5 March is Sunday 9 March at the same time of day. Only the
        // day ("09") and the day of week ("01", Sunday counted as 1) change below, and the status
        // line keeps its 14:07:09 stamp because showing does not restamp it.
        f.clock.advance(3600 * 24 * 4); // Sunday
        f.w->show();
        QCOMPARE(fieldTexts(f), QStringList({"14", "07", "09", "0014", "03", "09", "01"}));
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 PC-time read");
    }

    void send_data() {
        QTest::addColumn<QStringList>("typed");    // "field=text"
        QTest::addColumn<QStringList>("messages"); // boxes, in order
        QTest::addColumn<QStringList>("shown");    // the fields afterwards, as TimeFields
        QTest::addColumn<QByteArray>("sent");      // the arguments on the wire; empty: nothing sent
        // Each row starts from base and appends overrides. send() types the entries in order, so a
        // later "edYe=..." replaces the earlier year before the click.
        const QStringList base = {"edhh=10", "edmm=20", "edss=30", "edYe=2024",
                                  "edMo=5",  "edDay=6", "edDoW=2"};
        // The seven words on the wire run year, month, day, hour, minutes, seconds, day of week,
        // and 2024 goes out as 24. The fields are rewritten in their own format afterwards, so the
        // typed "5" comes back as "05".
        QTest::newRow("four-digit year")
            << base << QStringList{} << QStringList{"10", "20", "30", "2024", "05", "06", "02"}
            << words({24, 5, 6, 10, 20, 30, 2});
        // A two-digit year is taken as it is and shown with the century prefixed: "24" sends 24
        // and reads back "2024".
        QTest::newRow("two-digit year")
            << base + QStringList{"edYe=24"} << QStringList{}
            << QStringList{"10", "20", "30", "2024", "05", "06", "02"} << words({24, 5, 6, 10, 20, 30, 2});
        // Only the year's last two digits survive: 1999 sends 99, and the field is rebuilt as
        // 2099, not 1999.
        QTest::newRow("year 1999") << base + QStringList{"edYe=1999"} << QStringList{}
                                   << QStringList{"10", "20", "30", "2099", "05", "06", "02"}
                                   << words({99, 5, 6, 10, 20, 30, 2});
        QTest::newRow("31 February, no calendar check")
            << base + QStringList{"edDay=31", "edMo=2"} << QStringList{}
            << QStringList{"10", "20", "30", "2024", "02", "31", "02"} << words({24, 2, 31, 10, 20, 30, 2});
        // Zero passes for day and month because their ranges start at 0, as clockFieldLimits in
        // test_common also checks.
        QTest::newRow("day 0 month 0")
            << base + QStringList{"edDay=0", "edMo=0"} << QStringList{}
            << QStringList{"10", "20", "30", "2024", "00", "00", "02"} << words({24, 0, 0, 10, 20, 30, 2});
        // A value outside its range is clamped, with a box naming the field, and the whole send is
        // refused. The corrected 12 stands in the field, but no frame goes out, as the empty sent
        // column says.
        QTest::newRow("month 13") << base + QStringList{"edMo=13"}
                                  << QStringList{"Month is too large - fixed"}
                                  << QStringList{"10", "20", "30", "2024", "12", "06", "02"} << QByteArray();
        // The day of week's range starts at 1, so 0 is raised to 1.
        QTest::newRow("day of week 0")
            << base + QStringList{"edDoW=0"} << QStringList{"DayOfWeek is too small - fixed"}
            << QStringList{"10", "20", "30", "2024", "05", "06", "01"} << QByteArray();
        // Text that is no number gets a "Bad string" box, and the field is set to zero, here
        // "0000".
        QTest::newRow("year abc") << base + QStringList{"edYe=abc"} << QStringList{"Bad string in Year"}
                                  << QStringList{"10", "20", "30", "0000", "05", "06", "02"} << QByteArray();
        // 10000 is clamped to the highest year, 9999.
        QTest::newRow("year 10000") << base + QStringList{"edYe=10000"}
                                    << QStringList{"Year is too large - fixed"}
                                    << QStringList{"10", "20", "30", "9999", "05", "06", "02"}
                                    << QByteArray();
        // A bad field does not stop the reading: all seven fields are read, and the boxes follow
        // the reading order year, month, day, hour, minutes, seconds, day of week, not the order
        // typed. "-1" for the month counts as too large and becomes 12, the empty hour is a bad
        // string set to 00, and 60 seconds is clamped to 59.
        QTest::newRow("every field is read, boxes in table order")
            << base + QStringList{"edss=60", "edMo=-1", "edYe=x", "edhh="}
            << QStringList{"Bad string in Year", "Month is too large - fixed", "Bad string in Hour",
                           "Seconds is too large - fixed"}
            << QStringList{"00", "20", "59", "0000", "12", "06", "02"} << QByteArray();
    }
    void send() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, sent);
        ClockOnPeer f;
        // The peer answers every frame at once with an empty reply, so each row that passes the
        // checks ends with status ok.
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f.peer.send(ScriptedPeer::replyFrame({})); };
        for (const QString& t : typed)
            f.edit(t.section(u'=', 0, 0))->setText(t.section(u'=', 1));
        // One second on, the send stamps 14:07:10, which tells its status line apart from the
        // 14:07:09 line written when the window opened.
        f.clock.advance(1);
        f.click("SendButton");
        QCOMPARE(f.dialogs.shown, messages);
        QCOMPARE(fieldTexts(f), shown);
        // An empty sent column means the fields were refused: no frame at all, and a status line
        // asking for the errors to be fixed first.
        if (sent.isEmpty()) {
            QVERIFY(f.peer.frames.isEmpty());
            QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:10 nothing sent - fix errors firstly");
        } else {
            QCOMPARE(f.sentArgs(), QList<QByteArray>{sent});
            // The command code is a big-endian 32-bit word at byte 20 of the payload, inside the
            // 32 bytes sentArgs() skips.
            QCOMPARE(qFromBigEndian<uint32_t>(f.peer.frames[0].payload.constData() + 20),
                     uint32_t(fSetDateTime));
            QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:10 SendTime ok ");
        }
    }

    void sendNowReplacesEditsAndSendsPcTime() {
        ClockOnPeer f;
        bool answer = true;
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            if (answer) f.peer.send(ScriptedPeer::replyFrame({}));
        };
        // SetButton ignores whatever is typed: the bad hour and the year 2030 raise no box, the
        // fields are overwritten with the PC time, and that time goes out.
        f.edit("edhh")->setText("abc");
        f.edit("edYe")->setText("2030");
        f.click("SetButton");
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(fieldTexts(f), QStringList({"14", "07", "09", "0014", "03", "05", "04"}));
        // The PC time on the wire: 14 3 5 for the date, 14 7 9 for the time, and 4 for Wednesday.
        QCOMPARE(f.sentArgs(), QList<QByteArray>{words({14, 3, 5, 14, 7, 9, 4})});
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 PC-time to remote ok ");

        answer = false;
        f.click("SetButton");
        // Three frames in all: one from the first click, and two from the second, which tries once
        // more after the first attempt times out.
        QCOMPARE(f.peer.frames.size(), 3); // the call and its one repetition
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 SetTime failed status:rtimeout ");
        // A send after the failed set leaves the status line exactly as the failed set wrote it.
        f.click("SendButton");
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 SetTime failed status:rtimeout ");
    }

    // Every clock set goes into the recording with the time sent and its status; a send
    // refused for its fields is not noted.
    void clockSetInTheRecording() {
        ClockOnPeer f;
        // While it lives, ActionRecording collects the lines the window notes for the recording.
        ActionRecording rec(f);
        bool answer = true;
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            if (answer) f.peer.send(ScriptedPeer::replyFrame({}));
        };
        f.click("SetButton");
        // The day of week is not typed, so the send uses the "04" the set left in the field; the
        // note shows only the date and time.
        const QStringList typed = {"edhh=23", "edmm=59", "edss=58", "edYe=2031", "edMo=12", "edDay=31"};
        for (const QString& t : typed)
            f.edit(t.section(u'=', 0, 0))->setText(t.section(u'=', 1));
        f.click("SendButton");
        // Month 13 is clamped and the send refused, which adds no note.
        f.edit("edMo")->setText("13");
        f.click("SendButton");
        answer = false;
        // A silent peer still gives a note, ending in the failure status.
        f.click("SetButton");
        // Notes stamp day first, "05.03.14", where status lines put the year first, "14.03.05".
        // The date in each note is written the same way, so 2031-12-31 reads "31.12.31".
        const QString at = "05.03.14 14:07:09, [KorvaCfg2] ";
        QCOMPARE(rec.lines(), QStringList({at + "SetDateTime 05.03.14 14:07:09 - status:ok",
                                           at + "SetDateTime 31.12.31 23:59:58 - status:ok",
                                           at + "SetDateTime 05.03.14 14:07:09 - status:rtimeout"}));
    }

    void remoteReadsTrackerClock() {
        ClockOnTracker f;
        // Against the tracker fixture the fields come from the tracker's own clock, while the
        // status line still takes its stamp from the PC clock, 14:07:09.
        f.click("GetButton");
        // The tracker's clock: 2024-06-21 11:00, a Friday; the year gets its century.
        QCOMPARE(f.edit("edYe")->text(), "2024");
        QCOMPARE(f.edit("edMo")->text(), "06");
        QCOMPARE(f.edit("edDay")->text(), "21");
        QCOMPARE(f.edit("edhh")->text(), "11");
        // Friday is 6 when Sunday counts as 1, as in the PC readings above.
        QCOMPARE(f.edit("edDoW")->text(), "06");
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 GetTime ok ");

        // A typed time goes to the tracker's clock, with the day of week as typed.
        const QStringList typed = {"edhh=23", "edmm=59",  "edss=58", "edYe=2031",
                                   "edMo=12", "edDay=31", "edDoW=2"};
        for (const QString& t : typed)
            f.edit(t.section(u'=', 0, 0))->setText(t.section(u'=', 1));
        f.click("SendButton");
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 SendTime ok ");
        // 23:59:58 on 31 December 2031 plus 3 s reads as 00:00:01 on 1 January 2032, so year,
        // month, day and hour all roll over, and the typed 2 becomes 3.
        f.skewMs += 3000; // past midnight: the day of week runs on from the one sent
        f.click("GetButton");
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 GetTime ok ");
        QCOMPARE(f.edit("edYe")->text(), "2032");
        QCOMPARE(f.edit("edMo")->text(), "01");
        QCOMPARE(f.edit("edDay")->text(), "01");
        QCOMPARE(f.edit("edhh")->text(), "00");
        QCOMPARE(f.edit("edDoW")->text(), "03");
    }

    // After "Remote": how far the tracker's clock is from the PC's (14:07:09 on 5 March 2014).
    void remoteShowsTheOffset_data() {
        // Each reply is the tracker's time as seven words, compared with the PC's 14:07:09 on
        // Wednesday 5 March 2014.
        QTest::addColumn<QByteArray>("reply"); // yy mm dd ho mi se dw
        QTest::addColumn<QString>("offset");
        QTest::newRow("same") << words({14, 3, 5, 14, 7, 9, 4}) << "tracker clock agrees with the PC";
        // 14:07:12 against 14:07:09 is 3 s ahead; no larger unit is needed, so only seconds are
        // given.
        QTest::newRow("ahead") << words({14, 3, 5, 14, 7, 12, 4}) << "tracker clock 3 s ahead of the PC";
        // 14:05:04 is 125 s before 14:07:09, shown as 2 min 5 s behind.
        QTest::newRow("behind") << words({14, 3, 5, 14, 5, 4, 4}) << "tracker clock 2 min 5 s behind the PC";
        // 6 March 15:07:09 is 90000 s on, that is 1 d 1 h; with days present, every smaller unit
        // is given here, zeros included.
        QTest::newRow("a day and an hour")
            << words({14, 3, 6, 15, 7, 9, 5}) << "tracker clock 1 d 1 h 0 min 0 s ahead of the PC";
        // 25 o'clock on 31 February is no real time, so instead of an offset the label repeats the
        // date with a four-digit year.
        QTest::newRow("no such date")
            << words({14, 2, 31, 25, 0, 0, 1}) << "tracker date 31.02.2014 25:00:00 does not exist";
    }
    void remoteShowsTheOffset() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, offset);
        ClockOnPeer f;
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f.peer.send(ScriptedPeer::replyFrame(reply));
        };
        f.click("GetButton");
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 GetTime ok ");
        QCOMPARE(f.w->lbOffset->text(), offset);
        f.click("SetButton"); // the tracker's clock is set: the offset read before no longer holds
        QCOMPARE(f.w->lbOffset->text(), QString());
        f.peer.onFrame = nullptr;
        f.click("GetButton");
        QCOMPARE(f.w->lbOffset->text(), QString()); // no answer, no offset
    }

    void remoteTimeOut() {
        ClockOnPeer f; // the peer never answers
        f.click("GetButton");
        QCOMPARE(f.edit("edTimeMsg")->text(), "14.03.05 14:07:09 GetDateTime failed status:rtimeout ");
        // GetDateTime carries no arguments, so both its frames, the call and its one repeat, come
        // out empty after the header.
        QCOMPARE(f.sentArgs(), QList<QByteArray>({{}, {}}));
    }

    // --- Get- / SetMemory ------------------------------------------------------

    void addressText_data() {
        // ParseAddress returns the address and writes the normalized text, "$" and eight
        // upper-case hex digits, to its second argument. A leading "$", surrounding blanks, either
        // case and any number of leading zeros are accepted; a value beyond 32 bits, a non-hex
        // digit, a sign or a "0x" prefix all give 0 and "$00000000".
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bare digits") << "1f" << 0x1Fu << "$0000001F";
        QTest::newRow("with $") << "$1f" << 0x1Fu << "$0000001F";
        QTest::newRow("blanks, upper case") << " 1F " << 0x1Fu << "$0000001F";
        // Eleven digits, but their value is 0x1F: the value decides, not the number of digits.
        QTest::newRow("leading zeros beyond eight digits") << "0000000001f" << 0x1Fu << "$0000001F";
        QTest::newRow("highest") << "ffffffff" << 0xFFFFFFFFu << "$FFFFFFFF";
        // 0x100000000 needs 33 bits, so it is rejected rather than cut to 32.
        QTest::newRow("more than 32 bits") << "100000000" << 0u << "$00000000";
        // Nine digits that would wrap to another address than 0.
        QTest::newRow("nine digits") << "123456789" << 0u << "$00000000";
        QTest::newRow("nine digits, the highest") << "fffffffff" << 0u << "$00000000";
        QTest::newRow("nine digits, the lowest beyond") << "100000001" << 0u << "$00000000";
        QTest::newRow("ten digits") << "$1000000000" << 0u << "$00000000";
        QTest::newRow("not hexadecimal") << "xyz" << 0u << "$00000000";
        QTest::newRow("only $") << "$" << 0u << "$00000000";
        QTest::newRow("sign") << "-5" << 0u << "$00000000";
        QTest::newRow("0x prefix") << "0x10" << 0u << "$00000000";
        // Blanks only: 0 is returned, and the output string is left untouched.
        QTest::newRow("empty: field unchanged") << "  " << 0u << "";
    }
    void addressText() {
        QFETCH(QString, text);
        QFETCH(uint, value);
        QFETCH(QString, shown);
        // got starts empty, so the blanks-only row passes only if ParseAddress writes nothing to
        // it.
        QString got;
        QCOMPARE(ParseAddress(text, got), value);
        QCOMPARE(got, shown);
    }

    // The peer always replies with 0x345678 as a little-endian word, and the chosen size picks how
    // much of it is shown: the low byte "$78", the low two bytes "$5678", or all four "$00345678",
    // two hex digits per byte.
    void getMem_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<uint>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Bit08") << "Bit08" << 1u << "$78";
        QTest::newRow("Bit16") << "Bit16" << 2u << "$5678";
        QTest::newRow("Bit32") << "Bit32" << 4u << "$00345678";
    }
    void getMem() {
        QFETCH(QString, size);
        QFETCH(uint, bytes);
        QFETCH(QString, shown);
        MemoryOnPeer f;
        bool answer = true;
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            if (answer) f.peer.send(ScriptedPeer::replyFrame(le32(0x345678)));
        };
        // Before any read, the value field says "undefined".
        QCOMPARE(f.edit("edV")->text(), "undefined");
        f.choose("rgGet", size);
        f.edit("edA")->setText("1f");
        f.click("GetButton");
        // After the click, the typed "1f" is rewritten in ParseAddress's form.
        QCOMPARE(f.edit("edA")->text(), "$0000001F");
        // The request carries two words: the address, and the number of bytes for the chosen size.
        QCOMPARE(f.sentArgs(), QList<QByteArray>{words({0x1F, bytes})});
        QCOMPARE(f.edit("edV")->text(), shown);
        QCOMPARE(f.edit("edStatus")->text(), "GetAny status:ok");

        // A failed read keeps the value shown.
        answer = false;
        f.click("GetButton");
        QCOMPARE(f.edit("edStatus")->text(), "GetAny status:rtimeout");
        QCOMPARE(f.edit("edV")->text(), shown);
    }

    // IncButton adds the chosen size in bytes to the address field without a call to the peer: 4
    // for Bit32, 1 for Bit08, 2 for Bit16.
    void incAddr_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("next");
        // $FFFFFFFE + 4 is 0x100000002, and only the low 32 bits remain: $00000002.
        QTest::newRow("wraps at 32 bits") << "Bit32"
                                          << "$FFFFFFFE"
                                          << "$00000002";
        QTest::newRow("Bit08") << "Bit08"
                               << "$00000010"
                               << "$00000011";
        // An empty field counts as address 0, so Bit16 gives 0 + 2.
        QTest::newRow("Bit16 from empty") << "Bit16"
                                          << ""
                                          << "$00000002";
    }
    void incAddr() {
        QFETCH(QString, size);
        QFETCH(QString, address);
        QFETCH(QString, next);
        MemoryOnPeer f;
        f.choose("rgGet", size);
        f.edit("edA")->setText(address);
        f.click("IncButton");
        QCOMPARE(f.edit("edA")->text(), next);
        QVERIFY(f.peer.frames.isEmpty());
    }

    // The request's three words are address, size code and value. Bit32 sends size code 4, while
    // Bit08 and Bit16 both send -4, that is 0xFFFFFFFC as an unsigned word.
    void setMem_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("Bit32 sends 4")
            << "2000"
            << "Bit32"
            << "$FF" << words({0x2000, 4, 255}) << "SetAny status:ok" << QStringList{};
        QTest::newRow("Bit08 sends -4")
            << "2000"
            << "Bit08"
            << "255" << words({0x2000, uint32_t(-4), 255}) << "SetAny status:ok" << QStringList{};
        QTest::newRow("Bit16 sends -4")
            << "2000"
            << "Bit16"
            << "255" << words({0x2000, uint32_t(-4), 255}) << "SetAny status:ok" << QStringList{};
        // The caption "  -4" goes to choose() as it stands; the size code sent is still -4.
        QTest::newRow("-4 sends -4") << "2000"
                                     << "  -4"
                                     << "255" << words({0x2000, uint32_t(-4), 255}) << "SetAny status:ok"
                                     << QStringList{};
        // "-1" is taken as the 32-bit pattern 0xFFFFFFFF.
        QTest::newRow("value -1") << "2000"
                                  << "Bit32"
                                  << "-1" << words({0x2000, 4, 0xFFFFFFFF}) << "SetAny status:ok"
                                  << QStringList{};
        // An empty, zero or unreadable address is refused with "bad address" in the status field
        // and no box, and nothing is sent.
        QTest::newRow("empty address") << ""
                                       << "Bit32"
                                       << "1" << QByteArray() << "bad address" << QStringList{};
        QTest::newRow("address 0") << "0"
                                   << "Bit32"
                                   << "1" << QByteArray() << "bad address" << QStringList{};
        QTest::newRow("unreadable address") << "zz"
                                            << "Bit32"
                                            << "1" << QByteArray() << "bad address" << QStringList{};
        // A bad value raises a box quoting the text, and the status field reads "undefined".
        QTest::newRow("value abc") << "2000"
                                   << "Bit32"
                                   << "abc" << QByteArray() << "undefined"
                                   << QStringList{"'abc' is not a valid integer value"};
        // 4294967296 is 2^32, one past the largest 32-bit value.
        QTest::newRow("value beyond 32 bits") << "2000"
                                              << "Bit32"
                                              << "4294967296" << QByteArray() << "undefined"
                                              << QStringList{"'4294967296' is not a valid integer value"};
    }
    void setMem() {
        QFETCH(QString, address);
        QFETCH(QString, size);
        QFETCH(QString, value);
        QFETCH(QByteArray, sent);
        QFETCH(QString, status);
        QFETCH(QStringList, messages);
        MemoryOnPeer f;
        // The controller answers its own address, size code and value.
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f.peer.send(ScriptedPeer::replyFrame(words({0x2000, 4, 255})));
        };
        f.edit("edAdrC")->setText(address);
        f.choose("rgSet", size);
        f.edit("edValueC")->setText(value);
        f.click("SetButton");
        QCOMPARE(f.dialogs.shown, messages);
        QCOMPARE(f.edit("edStatus")->text(), status);
        // The result fields mirror the reply, not the request, so whatever was asked they show
        // 0x2000, 4 and 255; when nothing is sent they stay empty.
        const bool done = !sent.isEmpty();
        QCOMPARE(f.sentArgs(), done ? QList<QByteArray>{sent} : QList<QByteArray>{});
        // The answered address is eight hex digits without the "$" that the request fields use.
        QCOMPARE(f.edit("edAdrR")->text(), done ? "00002000" : "");
        QCOMPARE(f.edit("edSizeR")->text(), done ? "4" : "");
        QCOMPARE(f.edit("edValR")->text(), done ? "$FF" : "");
    }

    // A write is noted with the tracker's answer; one refused before sending is not noted.
    void memoryWriteInTheRecording() {
        MemoryOnPeer f;
        ActionRecording rec(f);
        bool answer = true;
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            if (answer) f.peer.send(ScriptedPeer::replyFrame(words({0x2000, 4, 255})));
        };
        f.edit("edAdrC")->setText("2000");
        f.choose("rgSet", "Bit32");
        f.edit("edValueC")->setText("$FF");
        f.click("SetButton");
        f.edit("edAdrC")->setText("0");
        f.click("SetButton"); // refused: nothing sent
        f.edit("edAdrC")->setText("2004");
        answer = false;
        f.click("SetButton");
        const QString at = "05.03.14 14:07:09, [KorvaCfg2] ";
        // The ok note adds the tracker's answer in brackets; the timed-out one has no answer to
        // add.
        QCOMPARE(rec.lines(), QStringList({at + "SetMem $00002000 size code 4 value $FF - status:ok "
                                                "(answered $00002000 size code 4 value $FF)",
                                           at + "SetMem $00002004 size code 4 value $FF - status:rtimeout"}));
    }

    void setMemFailureKeepsResults() {
        MemoryOnPeer f;
        bool answer = true;
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            if (answer) f.peer.send(ScriptedPeer::replyFrame(words({0x10, uint32_t(-4), uint32_t(-2)})));
        };
        f.edit("edAdrC")->setText("10");
        f.edit("edValueC")->setText("7");
        f.click("SetButton");
        // The reply's size -4 appears signed, while its value -2 is shown as the unsigned pattern
        // $FFFFFFFE.
        QCOMPARE(f.edit("edAdrR")->text(), "00000010");
        QCOMPARE(f.edit("edSizeR")->text(), "-4");
        QCOMPARE(f.edit("edValR")->text(), "$FFFFFFFE");
        // A second write that times out changes the status but leaves the earlier answer in the
        // result fields.
        answer = false;
        f.edit("edValueC")->setText("8");
        f.click("SetButton");
        QCOMPARE(f.edit("edStatus")->text(), "SetAny status:rtimeout");
        QCOMPARE(f.edit("edValR")->text(), "$FFFFFFFE");
    }

    void walkTrackerMemory() {
        MemoryOnTracker f;
        // No size is chosen here; the "4" checked below is the tracker's answer for this write.
        f.edit("edAdrC")->setText("$20000010");
        f.edit("edValueC")->setText("$12345678");
        f.click("SetButton");
        QCOMPARE(f.edit("edStatus")->text(), "SetAny status:ok");
        QCOMPARE(f.edit("edAdrR")->text(), "20000010");
        QCOMPARE(f.edit("edSizeR")->text(), "4");
        QCOMPARE(f.edit("edValR")->text(), "$12345678");

        // Read back half-words: GetMem, IncAddr, GetMem.
        f.choose("rgGet", "Bit16");
        f.edit("edA")->setText("20000010");
        f.click("GetButton");
        // The tracker keeps the word little-endian: the half-word at 0x20000010 is the low half
        // 0x5678, and the one two bytes on, reached with IncButton, is 0x1234.
        QCOMPARE(f.edit("edV")->text(), "$5678");
        f.click("IncButton");
        QCOMPARE(f.edit("edA")->text(), "$20000012");
        f.click("GetButton");
        QCOMPARE(f.edit("edV")->text(), "$1234");
        QCOMPARE(f.edit("edStatus")->text(), "GetAny status:ok");
    }

    void formatGroupStaysDisabled() {
        MemoryOnPeer f;
        // The format group is disabled, so its four options can be seen but not changed; any
        // checked button has to be Hex.
        auto* format = f.w->findChild<QGroupBox*>("RGFormat");
        QVERIFY(!format->isEnabled());
        QStringList items;
        for (QRadioButton* b : format->findChildren<QRadioButton*>()) {
            items << b->text();
            if (b->isChecked()) QCOMPARE(b->text(), "Hex");
        }
        QCOMPARE(items, QStringList({"Binary", "Octal", "Hex", "Dec"}));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets of these windows need.
QTEST_MAIN(TestClockMemory)
#include "test_clock_memory.moc"
