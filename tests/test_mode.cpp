// "Positions and Modes" under the offscreen platform: against a scripted peer
// where the bytes on the wire and precise replies matter, and against the
// virtual tracker for what an operator does end to end. Numbers are checked
// under the C locale and a decimal-comma locale.
#include "LinkFixture.h"
#include "WindowFixture.h"
#include "WireBytes.h"
#include "params/IROM.h"
#include "windows/AutoRefresh.h"
#include "windows/UMode.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <bit>
#include <cmath>

namespace {
// The float's exact bit pattern, so words on the wire are compared bit for bit rather than as
// approximate values.
uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}
// Word i of an argument block, read little-endian; for example, i = 1 reads bytes 4 to 7.
uint32_t argWord(const QByteArray& args, int i) {
    return qFromLittleEndian<uint32_t>(args.constData() + 4 * i);
}

// The thirteen read-only fields GetPos fills, in the order of the reply's words after mode and
// sub-mode.
const char* const PositionFields[] = {"edTAPA", "edTASA", "edTTPA", "edTTSA", "edCAPA", "edCASA", "edCTPA",
                                      "edCTSA", "edePA",  "edeSA",  "edhPA",  "edhSA",  "edflg"};

// The window on a complete core whose link is connected to the pseudo-terminal; the
// parameter editor's current block is `block` (defaults: PA -5211..5211, SA -130..2345 counts).
template <typename Core> struct ModeWindowOn : WindowOn<Core, TFMode, EditorBlock::Own> {
    // Finds a group's radio button by its caption; gives nullptr when no caption matches.
    QRadioButton* item(const char* group, const QString& text) {
        for (QRadioButton* b : this->w->template findChild<QGroupBox*>(QString::fromLatin1(group))
                                   ->template findChildren<QRadioButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    // The caption of the selected item, empty when none is selected.
    QString selected(const char* group) {
        // Walks the group's buttons in child order and gives the caption of the first checked one.
        for (QRadioButton* b : this->w->template findChild<QGroupBox*>(QString::fromLatin1(group))
                                   ->template findChildren<QRadioButton*>())
            if (b->isChecked()) return b->text();
        return {};
    }
    // meShow is the status line that commands and operator reads write to.
    QString status() { return this->edit("meShow")->text(); }
    // meRefresh is the line the live refresh reports on, kept apart from the status line.
    QString refresh() { return this->edit("meRefresh")->text(); }
    // The fixture clock's time stamp followed by the text, the form the window writes on the
    // status line.
    QString stamped(const QString& text) { return TUtil::TimeStamp(this->clock.now()) + text; }
};

// On a scripted peer: procedures listed in `answers` are answered with their results,
// the others time out.
struct OnPeer : ModeWindowOn<LinkFixture> {
    // Procedure number to result bytes. An empty QByteArray still counts as an answer, a reply
    // with no results.
    QHash<int, QByteArray> answers;
    OnPeer() {
        peer.onFrame = [this](const ScriptedPeer::Frame& f, int) {
            // The procedure number is the low byte of the big-endian word at payload byte 20.
            const int proc = uint8_t(f.payload[23]);
            // Procedures without an entry get no reply, so the link times out and sends the frame
            // once more.
            if (answers.contains(proc)) peer.send(ScriptedPeer::replyFrame(answers[proc]));
        };
    }
    // The argument bytes of every frame of one procedure, in order (a retry counts as a frame).
    QList<QByteArray> sent(ERPCt proc) const {
        // Collects the argument bytes from payload byte 32 on; the peer's frame list holds every
        // frame sent, retries included.
        QList<QByteArray> args;
        for (const auto& f : peer.frames)
            if (uint8_t(f.payload[23]) == proc) args << f.payload.mid(32);
        return args;
    }
    QStringList fieldTexts() {
        QStringList texts;
        for (const char* n : PositionFields)
            texts << edit(n)->text();
        // Fifteen entries: the thirteen fields, then the selected mode and sub-mode captions.
        return texts << selected("ModeGroup") << selected("SubGroup");
    }
};
using OnTracker = ModeWindowOn<TrackerFixture>;

// Every row runs under the C locale and under a decimal-comma locale.
template <typename... T> void bothLocales(const QString& name, const T&... values) {
    ((QTest::newRow(qPrintable(name + " / C")) << false) << ... << values);
    ((QTest::newRow(qPrintable(name + " / de")) << true) << ... << values);
}
// A number text as the locale writes it.
QString local(bool comma, QString s) {
    // Every '.' becomes ','; only the decimal point needs changing in these number texts.
    return comma ? s.replace(u'.', u',') : s;
}
QStringList local(bool comma, QStringList l) {
    for (QString& s : l)
        s = local(comma, s);
    return l;
}
} // namespace

// Each slot builds its own window and peer, and cleanup puts back the C locale after each row.
class TestMode : public QObject {
    Q_OBJECT

    void useLocale(bool comma) {
        // The German locale writes numbers with a decimal comma. Without a comma, the locale stays
        // C.
        if (comma) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

private slots:
    // Runs after every test function and data row, so a comma locale never leaks into the next
    // row.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void layoutAndNames() {
        OnPeer f;
        QCOMPARE(f.w->objectName(), "FMode");
        QCOMPARE(f.w->windowTitle(), "Positions and Modes");
        QStringList modes, subs;
        for (auto* b : f.w->ModeGroup->findChildren<QRadioButton*>())
            modes << b->text();
        for (auto* b : f.w->SubGroup->findChildren<QRadioButton*>())
            subs << b->text();
        QCOMPARE(modes, QStringList({"INIT", "SUN", "CLOCK", "REMOTE", "TEST"}));
        QCOMPARE(subs, QStringList({"DAY", "EVENING", "NEARZERO", "WAITZERO", "REWIND", "MORNING"}));
        // At creation no mode has been read yet, so no item is checked and the sub-mode group is
        // disabled.
        QCOMPARE(f.selected("ModeGroup"), QString()); // nothing selected at start
        QVERIFY(!f.w->SubGroup->isEnabled());
        for (const char* box : {"SetPosBox", "TABox", "TTBox", "CABox", "CTBox", "EGroupBox", "HGroupBox",
                                "ZeroBox", "RunMotors"})
            QVERIFY2(f.w->findChild<QGroupBox*>(box), box);
        QCOMPARE(f.w->findChild<QGroupBox*>("TTBox")->title(), "Targ Tracker");
        QCOMPARE(f.w->findChild<QGroupBox*>("CTBox")->title(), "cur.Tracker");
        QCOMPARE(f.w->PABox->currentText(), "PA ccw");
        QCOMPARE(f.w->SABox->currentText(), "SA ccw");
        QCOMPARE(f.w->SABox->count(), 3);
        QCOMPARE(f.edit("edPA")->text(), "0");
        QCOMPARE(f.edit("edPAmot")->text(), "0");
        QCOMPARE(f.edit("edPA")->toolTip(), "in Degrees");
        QVERIFY(f.w->ResetButton->font().bold());
        QCOMPARE(f.w->ResetButton->toolTip(), "stops motors");
        for (const char* n : PositionFields)
            QVERIFY2(f.edit(n)->isReadOnly(), n);
        QVERIFY(f.edit("meShow")->isReadOnly());
        // Creating the window sends no frame.
        QVERIFY(f.peer.frames.isEmpty()); // nothing is read at creation
    }

    // --- SetTarget -----------------------------------------------------------------

    void setTarget_data() {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QString>("pa");
        QTest::addColumn<QString>("sa");
        QTest::addColumn<bool>("astro");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("fieldsAfter");
        QTest::addColumn<QString>("statusAfterStamp"); // empty: the status line is untouched
        // NaN marks a row where nothing may be sent.
        QTest::addColumn<float>("sentPA");             // degrees; NaN: nothing sent
        QTest::addColumn<float>("sentSA");

        // NaN cannot equal itself, so setTarget tests it with std::isnan rather than by
        // comparison.
        const float none = std::nanf("");
        const QString notSent = " error(s) in arguments - SetPos not sent";
        // Empty fields only raise a box; the fields and the status line are left as they were.
        bothLocales("both empty", QString(""), QString(""), false, QStringList{"PA-field is empty!"},
                    QStringList{"", ""}, QString(), none, none);
        bothLocales("SA empty", QString("5"), QString(""), false, QStringList{"SA-field is empty!"},
                    QStringList{"5", ""}, QString(), none, none);
        // A bad PA text does not stop SA from being read and rewritten. The bad field shows 0.000
        // and nothing is sent.
        bothLocales("abc in PA, SA still parsed", QString("abc"), QString("10.5"), false,
                    QStringList{"Bad string in PA out of range"}, QStringList{"   0.000", "  10.500"},
                    notSent, none, none);
        // A field holding blanks counts as a bad string, not as empty.
        bothLocales("blanks are not empty", QString(" "), QString("0"), false,
                    QStringList{"Bad string in PA out of range"}, QStringList{"   0.000", "   0.000"},
                    notSent, none, none);
        // The default limits are PA ±5211 and SA -130..2345 counts. At 360/9380 degrees per count
        // these are ±199.9957 and -4.9893 degrees, shown rounded toward zero as 199.995 and
        // -4.989.
        bothLocales(
            "both axes out of range", QString("250"), QString("-10"), false,
            QStringList{"PA out of range is too large - fixed", "SA out of range is too small - fixed"},
            QStringList{" 199.995", "  -4.989"}, notSent, none, none);
        // The status line carries the stamp, the call's status and the err word the peer returned.
        bothLocales("tracker target", QString("12.5"), QString("-3.25"), false, QStringList{},
                    QStringList{"  12.500", "  -3.250"}, QString(" SetPos sent - status:ok err-returned:0"),
                    12.5f, -3.25f);
        // The astro box changes only the first argument word; the angles are sent the same way.
        bothLocales("astro target", QString("-0.5"), QString("88"), true, QStringList{},
                    QStringList{"  -0.500", "  88.000"}, QString(" SetPos sent - status:ok err-returned:0"),
                    -0.5f, 88.0f);
        // What is sent is what the field shows: three decimals.
        bothLocales("rounded as shown", QString("1.23456"), QString("0.0004"), false, QStringList{},
                    QStringList{"   1.235", "   0.000"}, QString(" SetPos sent - status:ok err-returned:0"),
                    1.235f, 0.0f);
    }
    void setTarget() {
        QFETCH(bool, comma);
        QFETCH(QString, pa);
        QFETCH(QString, sa);
        QFETCH(bool, astro);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, fieldsAfter);
        QFETCH(QString, statusAfterStamp);
        QFETCH(float, sentPA);
        QFETCH(float, sentSA);
        useLocale(comma);
        OnPeer f;
        // SetPos is answered with err 0; no other procedure is answered.
        f.answers[fSetPos] = words({0});
        f.edit("edPA")->setText(local(comma, pa));
        f.edit("edSA")->setText(local(comma, sa));
        f.w->AstroBox->setChecked(astro);
        f.click("GoToPosButton");

        QCOMPARE(f.dialogs.shown, boxes);
        QCOMPARE(QStringList({f.edit("edPA")->text(), f.edit("edSA")->text()}), local(comma, fieldsAfter));
        // An empty expected status means the status line stays empty.
        QCOMPARE(f.status(), statusAfterStamp.isEmpty() ? QString() : f.stamped(statusAfterStamp));
        const QList<QByteArray> sent = f.sent(fSetPos);
        if (std::isnan(sentPA)) {
            // A refused target sends no frame of any kind, not just no SetPos.
            QVERIFY(f.peer.frames.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].size(), 12);
        // Three words: the coordinate system, then PA and SA as float radians. The degrees are
        // converted in double at about pi/180 and then narrowed to float.
        QCOMPARE(argWord(sent[0], 0), uint32_t(astro ? ASTRO : TRACKER));
        QCOMPARE(argWord(sent[0], 1), bits(float(double(sentPA) * 0.01745329252)));
        QCOMPARE(argWord(sent[0], 2), bits(float(double(sentSA) * 0.01745329252)));
    }

    // A value beyond a limit shows the limit and is not sent; pressing again sends it.
    void setTargetClampedThenSentOnSecondPress_data() {
        QTest::addColumn<bool>("comma");
        bothLocales("limits");
    }
    void setTargetClampedThenSentOnSecondPress() {
        QFETCH(bool, comma);
        useLocale(comma);
        OnPeer f;
        // The peer answers err as -1, which the status shows signed.
        f.answers[fSetPos] = words({uint32_t(-1)});
        // "-1000" has no decimal point, so it is given unchanged in either locale.
        f.edit("edPA")->setText("-1000");
        f.edit("edSA")->setText(local(comma, "2.5"));
        f.click("GoToPosButton");
        QCOMPARE(f.dialogs.shown, QStringList{"PA out of range is too small - fixed"});
        // The clamped value replaces the field text, so a second press reads a value within the
        // limits.
        QCOMPARE(f.edit("edPA")->text(), local(comma, "-199.995")); // the limit, -199.9957, rounded inward
        QVERIFY(f.peer.frames.isEmpty());

        f.dialogs.shown.clear();
        f.clock.advance(1);
        f.click("GoToPosButton");
        QCOMPARE(f.dialogs.shown, QStringList());
        QCOMPARE(f.edit("edPA")->text(), local(comma, "-199.995"));
        QCOMPARE(f.status(), f.stamped(" SetPos sent - status:ok err-returned:-1"));
        const QList<QByteArray> sent = f.sent(fSetPos);
        QCOMPARE(sent.size(), 1);
        // The second press sends the shown limit, -199.995 degrees, not the raw -199.9957.
        QCOMPARE(argWord(sent[0], 1), bits(float(-199.995f * 0.01745329252)));
        QCOMPARE(argWord(sent[0], 2), bits(float(2.5f * 0.01745329252)));
    }

    void setTargetUsesTheEditorsCurrentBlock() {
        OnPeer f;
        f.answers[fSetPos] = words({0});
        // range[1][1] is SA's upper limit: 469 counts × 360/9380 = 18.0 degrees.
        f.block.range[1][1] = 469; // 18 degrees
        f.edit("edSA")->setText("20");
        f.click("GoToPosButton");
        QCOMPARE(f.dialogs.shown, QStringList{"SA out of range is too large - fixed"});
        // The clamp follows the edited block, not the default SA limit.
        QCOMPARE(f.edit("edSA")->text(), "  18.000");
        QVERIFY(f.peer.frames.isEmpty());
    }

    // --- GetPos --------------------------------------------------------------------

    void getPosFillsEveryFieldAndATimeOutLeavesThem_data() {
        QTest::addColumn<bool>("comma");
        bothLocales("positions");
    }
    void getPosFillsEveryFieldAndATimeOutLeavesThem() {
        QFETCH(bool, comma);
        useLocale(comma);
        OnPeer f;
        // The reply has fifteen words: mode, sub-mode, eight angles as float radians, four signed
        // counts and the flags word.
        f.answers[fGetPos] =
            words({REMOTE, MORNING, bits(0.5f), bits(-0.25f), bits(1.0f), bits(0.1f), bits(0.0f), bits(-3.0f),
                   bits(0.123f), bits(-0.0001f), 1234, uint32_t(-56), 3702, uint32_t(-168), 0x2028});
        f.click("GetPosButton");
        QCOMPARE(f.status(), f.stamped(" GetPos done - status:ok"));
        const QStringList shown = f.fieldTexts();
        // Radians become degrees with three decimals: for example, 0.5 gives 28.648 and -0.0001
        // gives -0.006. Counts are right-aligned in five places and the flags are eight hex
        // digits.
        QCOMPARE(shown, local(comma, QStringList({"  28.648", " -14.324", "  57.296", "   5.730", "   0.000",
                                                  "-171.887", "   7.047", "  -0.006", " 1234", "  -56",
                                                  " 3702", " -168", "00002028", "REMOTE", "MORNING"})));

        // Removing the answer makes the next GetPos time out.
        f.answers.remove(fGetPos);
        f.click("GetPosButton");
        QCOMPARE(f.status(), "GetPos failed status:rtimeout");
        // A failed read leaves every field and both groups as they were.
        QCOMPARE(f.fieldTexts(), shown);
        QCOMPARE(f.sent(fGetPos).size(), 3); // one call, then one call sent twice
    }

    // --- Modes ---------------------------------------------------------------------

    void setModeByTheOperator_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<uint32_t>("modeSent");
        QTest::addColumn<uint32_t>("err");
        QTest::addColumn<QString>("status");
        // The mode number sent is the item's position in the group: INIT 0 up to TEST 4.
        QTest::newRow("SUN") << "SUN" << 1u << 0u << "Mode sent";
        QTest::newRow("TEST sends 4") << "TEST" << 4u << 0u << "Mode sent";
        // An err of 1 gives this text whatever mode was asked for.
        QTest::newRow("err 1 whatever the item") << "CLOCK" << 2u << 1u << "mode is INIT already";
        QTest::newRow("other err") << "REMOTE" << 3u << 2u << "illegal Mode sent";
        // Any err other than 0 and 1, here 0xFFFFFFFF, counts as illegal.
        QTest::newRow("err beyond") << "INIT" << 0u << 0xFFFFFFFFu << "illegal Mode sent";
    }
    void setModeByTheOperator() {
        QFETCH(QString, item);
        QFETCH(uint32_t, modeSent);
        QFETCH(uint32_t, err);
        QFETCH(QString, status);
        OnPeer f;
        f.answers[fSetMode] = words({err});
        // The read-back answers a different mode than the one clicked, to show the groups follow
        // the controller.
        f.answers[fGetMode] = words({CLOCK, EVENING}); // what the controller has now
        f.item("ModeGroup", item)->click();
        // One click sends exactly one SetMode with the item's number.
        QCOMPARE(f.sent(fSetMode), QList<QByteArray>{words({modeSent})});
        QCOMPARE(f.sent(fGetMode).size(), 1);
        QCOMPARE(f.status(), status);
        // The groups show the mode read back; selecting it sent nothing more, nor waits to.
        QCOMPARE(f.selected("ModeGroup"), "CLOCK");
        QCOMPARE(f.selected("SubGroup"), "EVENING");
        // Checking the read-back mode in the group sends no further frame: two in all, SetMode and
        // GetMode.
        QCOMPARE(f.peer.frames.size(), 2);
        // No command is left queued after the read-back.
        QCOMPARE(f.guard.waitingCommands(), 0);
    }

    void modesReadBack_data() {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("statusAfterStamp"); // without a stamp when unanswered
        // The first GetMode selects REMOTE and MORNING; each row then checks what a second GetMode
        // changes.
        QTest::newRow("known") << true << words({SUN, DAY}) << "SUN"
                               << "DAY"
                               << " modes updated";
        QTest::newRow("TEST") << true << words({4, WAITZERO}) << "TEST"
                              << "WAITZERO"
                              << " modes updated";
        // Numbers beyond the lists select nothing, and the status line names them.
        QTest::newRow("mode beyond") << true << words({5, REWIND}) << ""
                                     << "REWIND"
                                     << " modes updated - unknown mode 5";
        // Only the low byte of the mode word counts, so 0x0107 is reported as mode 7. Sub-mode 6
        // is past MORNING.
        QTest::newRow("both beyond") << true << words({0x0107, 6}) << ""
                                     << ""
                                     << " modes updated - unknown mode 7 - unknown sub-mode 6";
        // On a time-out the groups keep REMOTE and MORNING, and the status has no stamp.
        QTest::newRow("time-out keeps the groups") << false << QByteArray() << "REMOTE"
                                                   << "MORNING"
                                                   << "GetMode failed status:rtimeout";
    }
    void modesReadBack() {
        QFETCH(bool, answered);
        QFETCH(QByteArray, results);
        QFETCH(QString, mode);
        QFETCH(QString, sub);
        QFETCH(QString, statusAfterStamp);
        OnPeer f;
        f.answers[fGetMode] = words({REMOTE, MORNING});
        f.click("GetModeButton");
        QCOMPARE(f.selected("ModeGroup"), "REMOTE");
        if (answered)
            f.answers[fGetMode] = results;
        else
            f.answers.remove(fGetMode);
        f.click("GetModeButton");
        QCOMPARE(f.selected("ModeGroup"), mode);
        QCOMPARE(f.selected("SubGroup"), sub);
        QCOMPARE(f.status(), answered ? f.stamped(statusAfterStamp) : statusAfterStamp);
        QVERIFY(f.sent(fSetMode).isEmpty()); // the window's own selections send no mode
    }

    void setModeWithoutAnswer() {
        OnPeer f;
        f.answers[fGetMode] = words({INIT, DAY});
        f.item("ModeGroup", "SUN")->click();
        // Both frames go unanswered, so the status keeps the failure.
        QCOMPARE(f.sent(fSetMode).size(), 2); // sent, and once more after the time-out
        QCOMPARE(f.status(), "SetMode failed status:rtimeout");
        // GetMode is still read after the failed SetMode, and the group shows its answer even
        // though SUN was clicked.
        QCOMPARE(f.selected("ModeGroup"), "INIT"); // what the controller says it has
    }

    // --- FindZero and ChkAxis -----------------------------------------------------

    void findZero_data() {
        QTest::addColumn<int>("pa");
        QTest::addColumn<int>("sa");
        // The FindZero code: the low byte is PA, the next byte is SA; item 0 gives 1, item 1 gives
        // 2, item 2 gives 0.
        QTest::addColumn<int>("codeSent"); // -1: nothing sent
        QTest::addColumn<QString>("status");
        // When both bytes are 0, whether from item 2 or from no item (-1), nothing is sent.
        QTest::newRow("none") << 2 << 2 << -1 << "Findzero - nothing selected - nothing sent";
        QTest::newRow("no item") << -1 << 2 << -1 << "Findzero - nothing selected - nothing sent";
        QTest::newRow("first items") << 0 << 0 << 0x101 << "Findzero($101) sent err=0 status:ok";
        QTest::newRow("PA cw only") << 1 << 2 << 0x002 << "Findzero($2) sent err=0 status:ok";
        QTest::newRow("SA cw only") << 2 << 1 << 0x200 << "Findzero($200) sent err=0 status:ok";
        // PA ccw (1) and SA cw (2 << 8) give 0x201, shown as $201 without leading zeros.
        QTest::newRow("PA ccw, SA cw") << 0 << 1 << 0x201 << "Findzero($201) sent err=0 status:ok";
    }
    void findZero() {
        QFETCH(int, pa);
        QFETCH(int, sa);
        QFETCH(int, codeSent);
        QFETCH(QString, status);
        OnPeer f;
        f.answers[fFindZero] = words({0});
        f.w->PABox->setCurrentIndex(pa);
        f.w->SABox->setCurrentIndex(sa);
        f.click("GoButton");
        QCOMPARE(f.status(), status);
        QCOMPARE(f.sent(fFindZero),
                 codeSent < 0 ? QList<QByteArray>() : QList<QByteArray>{words({uint32_t(codeSent)})});
    }

    void findZeroReportsErrAndStatus() {
        OnPeer f;
        // err -1 is printed signed.
        f.answers[fFindZero] = words({uint32_t(-1)});
        f.click("GoButton");
        QCOMPARE(f.status(), "Findzero($101) sent err=-1 status:ok");
        f.answers.remove(fFindZero);
        f.click("GoButton");
        // After a time-out the err value is not fixed, so only the start and the end are checked.
        QVERIFY(f.status().startsWith("Findzero($101) sent err="));
        QVERIFY(f.status().endsWith(" status:rtimeout"));
    }

    void chkAxis_data() {
        QTest::addColumn<uint32_t>("word");
        QTest::addColumn<QString>("status");
        // In these rows the warning comes only when the PA byte is zero, whatever the SA byte
        // holds.
        const QString warn = " Warning: PA and SA positions invalid";
        QTest::newRow("0") << 0u << "ChkAxis done - st:ok 00000000:" + warn;
        // 0x0100 sets SA bit 0 but the PA byte is zero, so the warning is shown and no name is
        // given.
        QTest::newRow("only SA byte") << 0x0100u << "ChkAxis done - st:ok 00000100:" + warn;
        QTest::newRow("SA all, PA none") << 0x3F00u << "ChkAxis done - st:ok 00003F00:" + warn;
        QTest::newRow("both valid") << 0x2020u << "ChkAxis done - st:ok 00002020: PApos valid SApos valid";
        // Bit 6 has no name. Because it makes the PA byte non-zero, no warning is shown either.
        QTest::newRow("bit 6 alone is a PA byte") << 0x0040u << "ChkAxis done - st:ok 00000040:";
        // The names follow bit order per axis: 0x01 ccw search, 0x02 cw search, 0x04 zero not
        // found, 0x08 zero found, 0x10 e/h mismatch, 0x20 pos valid. PA comes first.
        QTest::newRow("every bit") << 0xFFFFFFFFu
                                   << "ChkAxis done - st:ok FFFFFFFF: PAccw search PAcw search PAzero not "
                                      "found PAzero found PAe/h mismatch "
                                      "PApos valid SAccw search SAcw search SAzero not found SAzero found "
                                      "SAe/h mismatch SApos valid";
        // 0x0A05: PA 0x05 is ccw search + zero not found; SA 0x0A is cw search + zero found.
        QTest::newRow("searching")
            << 0x0A05u
            << "ChkAxis done - st:ok 00000A05: PAccw search PAzero not found SAcw search "
               "SAzero found";
    }
    void chkAxis() {
        QFETCH(uint32_t, word);
        QFETCH(QString, status);
        OnPeer f;
        f.answers[fChkAxis] = words({word});
        f.click("CheckButton");
        QCOMPARE(f.status(), status);
        // After ChkAxis the flags field shows a leading blank and a trailing colon, unlike the
        // plain hex that GetPos writes.
        QCOMPARE(f.edit("edflg")->text(), QString::asprintf(" %08X:", word));
    }

    // --- Run and Reset -------------------------------------------------------------

    void runMotors_data() {
        QTest::addColumn<QString>("pa");
        QTest::addColumn<QString>("sa");
        QTest::addColumn<QStringList>("boxes");
        // The RunMot arguments are 1, then PA and SA × 1000 as signed words.
        QTest::addColumn<QByteArray>("sent"); // empty: nothing sent
        QTest::addColumn<QStringList>("fieldsAfter");
        QTest::addColumn<QString>("status"); // after the stamp when something was sent
        // 1500 is clamped to 1000 and sent as 1000000; -7 is sent as -7000.
        QTest::newRow("1500 and -7") << "1500"
                                     << "-7" << QStringList{"PA-value is too large - fixed"}
                                     << words({1, 1000000, uint32_t(-7000)}) << QStringList{"1000", "-7"}
                                     << " modes updated";
        // "$10" is read as hex 16 and sent as 16000; -1001 is clamped to -1000.
        QTest::newRow("low limit and hex")
            << "-1001"
            << "$10" << QStringList{"PA-value is too small - fixed"} << words({1, uint32_t(-1000000), 16000})
            << QStringList{"-1000", "16"} << " modes updated";
        QTest::newRow("x in SA") << "12"
                                 << "x" << QStringList{"Bad string in SA-value"} << QByteArray()
                                 << QStringList{"12", "x"} << "RunMotors - arg errors";
        // Only whole numbers are accepted, so 1.5 is refused; the empty SA is a bad string too.
        // Both boxes are shown and nothing is sent.
        QTest::newRow("both unreadable")
            << "1.5"
            << "" << QStringList{"Bad string in PA-value", "Bad string in SA-value"} << QByteArray()
            << QStringList{"1.5", ""} << "RunMotors - arg errors";
    }
    void runMotors() {
        QFETCH(QString, pa);
        QFETCH(QString, sa);
        QFETCH(QStringList, boxes);
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, fieldsAfter);
        QFETCH(QString, status);
        OnPeer f;
        // An empty result is still an answer: RunMot replies without results.
        f.answers[fRunMot] = QByteArray();
        f.answers[fGetMode] = words({REMOTE, DAY});
        f.edit("edPAmot")->setText(pa);
        f.edit("edSAmot")->setText(sa);
        f.click("RunButton");
        QCOMPARE(f.dialogs.shown, boxes);
        QCOMPARE(QStringList({f.edit("edPAmot")->text(), f.edit("edSAmot")->text()}), fieldsAfter);
        if (sent.isEmpty()) {
            QVERIFY(f.peer.frames.isEmpty());
            QCOMPARE(f.status(), status);
            return;
        }
        QCOMPARE(f.sent(fRunMot), QList<QByteArray>{sent});
        QCOMPARE(f.sent(fGetMode).size(), 1); // then the mode is read back
        QCOMPARE(f.selected("ModeGroup"), "REMOTE");
        // The stamped " modes updated" comes from the mode read-back after the motor command.
        QCOMPARE(f.status(), f.stamped(status));
    }

    void resetSendsZerosWithoutReadingFields() {
        OnPeer f;
        f.answers[fRunMot] = QByteArray();
        f.answers[fGetMode] = words({SUN, DAY});
        f.edit("edPAmot")->setText("abc");
        f.edit("edSAmot")->setText("5000");
        // Reset sends zeros without reading the fields, so the bad "abc" raises no box.
        f.click("ResetButton");
        QCOMPARE(f.dialogs.shown, QStringList());
        QCOMPARE(f.sent(fRunMot), QList<QByteArray>{words({0, 0, 0})});
        // Both motor fields are set back to "0".
        QCOMPARE(f.edit("edPAmot")->text(), "0");
        QCOMPARE(f.edit("edSAmot")->text(), "0");
        QCOMPARE(f.selected("ModeGroup"), "SUN");
        QCOMPARE(f.status(), f.stamped(" modes updated"));
    }

    // A motor command without an answer stays on the status line; the mode read-back
    // does not cover it with "modes updated".
    void motorCommandWithoutAnswerStaysOnTheStatusLine() {
        OnPeer f;
        f.answers[fGetMode] = words({REMOTE, DAY});
        f.click("ResetButton");
        // No RunMot answer: the read-back still selects REMOTE but leaves the failure on the
        // status line.
        QCOMPARE(f.status(), "ResetMotors done - st:rtimeout");
        QCOMPARE(f.selected("ModeGroup"), "REMOTE");
        f.edit("edPAmot")->setText("10");
        f.click("RunButton");
        QCOMPARE(f.status(), "RunMotors done - st:rtimeout");
    }

    // --- Live refresh ("auto") and the recording's action notes ----------------------

    void autoRefreshReadsPositionsWhileShown() {
        OnPeer f;
        f.answers[fGetPos] = words({SUN, DAY, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0x2028});
        AutoRefresh* a = f.w->Auto;
        QCOMPARE(a->AutoBox->text(), "auto");
        QVERIFY(!a->AutoBox->isChecked());
        QCOMPARE(a->AutoInterval->currentText(), "1 s");
        // Item 0 of the interval list is the shortest, 0.5 s.
        a->AutoInterval->setCurrentIndex(0);
        QCOMPARE(a->AutoInterval->currentText(), "0.5 s");
        a->AutoBox->setChecked(true);
        // Polling needs both the box checked and the window shown.
        QVERIFY(!a->poll().polling()); // a hidden window reads nothing
        f.w->show();
        QVERIFY(a->poll().polling());
        // Read after read, each showing what the tracker says then. (On a loaded machine a read
        // can time out; the next one comes, later once reads back off.)
        QTRY_COMPARE_WITH_TIMEOUT(f.edit("edflg")->text(), "00002028", 30000);
        f.answers[fGetPos] = words({SUN, DAY, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0x2029});
        QTRY_COMPARE_WITH_TIMEOUT(f.edit("edflg")->text(), "00002029", 30000);
        QTRY_COMPARE_WITH_TIMEOUT(f.refresh(), f.stamped(" GetPos done - status:ok"), 30000);
        a->AutoBox->setChecked(false);
        QVERIFY(!a->poll().polling());
        a->AutoBox->setChecked(true);
        f.w->close();
        // Closing the window stops polling even with the box still checked.
        QVERIFY(!a->poll().polling()); // closed: nothing is watched
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // A silent tracker is asked every 5 s after three failed reads, its error lines fold; an
    // operator's command given during a read runs right after it, before the next read; a
    // closed port is said on the status line, not in a message box.
    void autoRefreshBacksOffAndGivesWay() {
        OnPeer f;
        f.answers[fChkAxis] = words({0});
        LivePoll& poll = f.w->Auto->poll();
        // Terminal lines from earlier are dropped, so only the failed reads' error lines are
        // counted.
        f.term.lines.clear();
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(poll.pollOnce());
            // Backing off starts with the third failed read in a row.
            QCOMPARE(poll.backingOff(), i == 3);
        }
        QCOMPARE(f.refresh(), "GetPos failed status:rtimeout - tracker not answering, every 5 s");
        QCOMPARE(poll.currentIntervalMs(), 5000);
        // The three failed reads fold into one error line.
        QCOMPARE(f.term.lines.filter("ERROR rtatus:rtimeout").size(), 1);

        // ChkAxis clicked while a read waits for its reply.
        QTimer::singleShot(20, f.w.get(), [&] {
            // The click comes 20 ms into a read that waits for a reply that never comes, so the
            // link is busy.
            QVERIFY(f.remote.Busy());
            f.click("CheckButton");
        });
        QVERIFY(poll.pollOnce());
        // The queued ChkAxis takes this tick, so the poll reads nothing and returns false.
        QVERIFY(!poll.pollOnce()); // the command is due: this tick is its
        QTRY_COMPARE(f.sent(fChkAxis).size(), 1);
        // Eight frames: four failed reads, each sent twice; the skipped tick sent nothing.
        QCOMPARE(f.sent(fGetPos).size(), 8); // four reads, each sent twice; the skipped one sent nothing
        QVERIFY(f.status().startsWith("ChkAxis done - st:ok"));

        f.answers[fGetPos] = words({SUN, DAY, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0});
        QVERIFY(poll.pollOnce());
        QVERIFY(!poll.backingOff());
        // One answered read ends backing off and brings the interval back to 1000 ms.
        QCOMPARE(poll.currentIntervalMs(), 1000);
        QCOMPARE(f.refresh(), f.stamped(" GetPos done - status:ok"));
        // The refresh writes only its own line, so the ChkAxis outcome stays on the status line.
        QVERIFY(f.status().startsWith("ChkAxis done - st:ok")); // the command's outcome stays

        f.cif.FormClose();
        // With the port closed, the poll still runs and says so on the refresh line, never in a
        // box.
        QVERIFY(poll.pollOnce());
        QCOMPARE(f.refresh(), f.stamped("port not open"));
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // What the refresh reads does not cover a command's outcome: the ChkAxis answer and a
    // clamped target's message stay on the status line while the refresh reports on its own.
    // The flags word has the names of its flags beside it.
    void commandOutcomeOutlivesTheRefresh() {
        OnPeer f;
        f.answers[fChkAxis] = words({0x0828});
        f.answers[fGetPos] = words({SUN, DAY, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0x2028});
        LivePoll& poll = f.w->Auto->poll();
        f.click("CheckButton");
        const QString chkAxis = "ChkAxis done - st:ok 00000828: PAzero found PApos valid SAzero found";
        QCOMPARE(f.status(), chkAxis);
        // The label lists the named flags, comma-separated.
        QCOMPARE(f.w->lbFlags->text(), "PAzero found, PApos valid, SAzero found");
        QVERIFY(poll.pollOnce());
        QCOMPARE(f.status(), chkAxis);
        QCOMPARE(f.refresh(), f.stamped(" GetPos done - status:ok"));
        QCOMPARE(f.edit("edflg")->text(), "00002028");
        // GetPos also updates the flags label, here from its flags word 0x2028.
        QCOMPARE(f.w->lbFlags->text(), "PAzero found, PApos valid, SApos valid");

        // 999 is past the PA limit, so the press clamps the value, raises a box and sends nothing.
        f.edit("edPA")->setText("999"); // beyond the travel range: clamped, not sent
        f.click("GoToPosButton");
        f.dialogs.shown.clear();
        const QString clamped = f.stamped(" error(s) in arguments - SetPos not sent");
        QCOMPARE(f.status(), clamped);
        QVERIFY(poll.pollOnce());
        QCOMPARE(f.status(), clamped);
        QVERIFY(f.sent(fSetPos).isEmpty());

        f.answers[fGetPos] = words({SUN, DAY, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0});
        f.click("GetPosButton"); // the operator's own read says how it went where commands do
        QCOMPARE(f.status(), f.stamped(" GetPos done - status:ok"));
        // A flags word of 0 shows "no flag set".
        QCOMPARE(f.w->lbFlags->text(), "no flag set");
    }

    // Values read before the port went are drawn greyed and say when they were read, until
    // they are read again.
    void staleValuesWhileThePortIsGone() {
        OnPeer f;
        f.answers[fGetPos] = words({SUN, DAY, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0x2020});
        f.w->show();
        QLineEdit* encoder = f.edit("edePA");
        const QColor fresh = encoder->palette().color(QPalette::Text);
        QVERIFY(!f.w->lbStale->isVisible());
        // Nothing has been read yet, so closing the port marks nothing stale.
        f.cif.FormClose(); // nothing read yet: nothing goes stale
        QVERIFY(!f.w->lbStale->isVisible());
        QVERIFY(f.connect());
        f.click("GetPosButton");
        // The clock moves on after the read, so the stale note shows the read's time, not the
        // close's.
        f.clock.advance(75);
        f.cif.FormClose();
        QVERIFY(f.w->lbStale->isVisible());
        QCOMPARE(f.w->lbStale->text(), "read at 14:07:09, before the port was closed");
        QCOMPARE(encoder->toolTip(), f.w->lbStale->text());
        QCOMPARE(encoder->palette().color(QPalette::Text),
                 encoder->palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(encoder->palette().color(QPalette::Text) != fresh);
        // The flags field greys the same way as the encoder fields.
        QCOMPARE(f.edit("edflg")->palette().color(QPalette::Text), encoder->palette().color(QPalette::Text));
        QVERIFY(f.connect()); // back, but the values are still those of 14:07:09
        // Reconnecting leaves the values stale; only a new read clears the note.
        QVERIFY(f.w->lbStale->isVisible());
        f.click("GetPosButton");
        QVERIFY(!f.w->lbStale->isVisible());
        QCOMPARE(encoder->palette().color(QPalette::Text), fresh);
        QCOMPARE(encoder->toolTip(), QString());
    }

    // What was done to the tracker, one line each, for the recording; reads and commands
    // refused before sending are not noted.
    void actionNotesForTheRecording() {
        OnPeer f;
        QStringList notes;
        // Every note the window writes goes to this list instead of the recording.
        f.util.ActionSink = [&notes](const QString& line) { notes << line; };
        f.answers[fSetMode] = words({0});
        f.answers[fGetMode] = words({REMOTE, DAY});
        f.answers[fSetPos] = words({0});
        f.answers[fFindZero] = words({0});
        f.answers[fRunMot] = QByteArray();
        f.answers[fGetPos] = words({REMOTE, DAY, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0});
        f.item("ModeGroup", "REMOTE")->click();
        f.edit("edPA")->setText("12.5");
        f.edit("edSA")->setText("20.75");
        f.click("GoToPosButton");
        // "abc" is refused before sending, so this press adds no note.
        f.edit("edPA")->setText("abc"); // refused: nothing sent, nothing noted
        f.click("GoToPosButton");
        f.dialogs.shown.clear();
        // PA item 1 (cw, code 2) and SA item 0 (ccw, code 0x100) give 0x102.
        f.w->PABox->setCurrentIndex(1);
        f.w->SABox->setCurrentIndex(0);
        f.click("GoButton");
        f.edit("edPAmot")->setText("500");
        f.edit("edSAmot")->setText("-200");
        f.click("RunButton");
        f.click("ResetButton");
        // GetPos and GetMode are reads, so neither adds a note.
        f.click("GetPosButton");
        f.click("GetModeButton");
        // Without an answer the call and its retry both time out, and the note carries rtimeout.
        f.answers.remove(fSetMode); // no answer: noted with its status, it may have arrived
        f.item("ModeGroup", "SUN")->click();
        QCOMPARE(notes,
                 QStringList({"[KorvaCfg2] SetMode 3 (REMOTE) - status:ok err:0",
                              "[KorvaCfg2] SetPos tracker PA 12.500 SA 20.750 degrees - status:ok err:0",
                              "[KorvaCfg2] FindZero PA cw, SA ccw ($102) - status:ok err:0",
                              "[KorvaCfg2] RunMotors PA 500 SA -200 - status:ok",
                              "[KorvaCfg2] RunMotors stop (Reset) - status:ok",
                              "[KorvaCfg2] SetMode 1 (SUN) - status:rtimeout"}));
    }

    // --- Against the virtual tracker -----------------------------------------------

    // What an operator does: REMOTE, a target in degrees, GetPos until the tracker is
    // there; the degrees shown agree with the target within one encoder count.
    void targetReachedOnTheTracker_data() {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("astro");
        bothLocales("tracker", false);
        bothLocales("astro", true);
    }
    void targetReachedOnTheTracker() {
        QFETCH(bool, comma);
        QFETCH(bool, astro);
        useLocale(comma);
        OnTracker f;
        f.item("ModeGroup", "REMOTE")->click();
        QCOMPARE(f.status(), "Mode sent");
        QCOMPARE(f.selected("ModeGroup"), "REMOTE");
        // After the mode change the tracker reports sub-mode DAY.
        QCOMPARE(f.selected("SubGroup"), "DAY");

        f.edit("edPA")->setText(local(comma, "30.5"));
        f.edit("edSA")->setText(local(comma, "20.25"));
        f.w->AstroBox->setChecked(astro);
        f.click("GoToPosButton");
        QCOMPARE(f.status(), f.stamped(" SetPos sent - status:ok err-returned:0"));

        const QLocale loc;
        // The field texts are read back in the current locale, comma or point.
        auto shown = [&](const char* field) { return loc.toDouble(f.edit(field)->text().trimmed()); };
        // One encoder count is 360/9380 degrees, about 0.038, so the checks allow one count.
        const double resolution = 360.0 / 9380;
        bool reached = false;
        for (int press = 0; press < 30 && !reached; ++press) {
            // Each press moves the tracker's time forward 500 ms, so 30 presses allow 15 s of its
            // time.
            f.skewMs += 500; // the tracker's time runs faster than the test's
            f.click("GetPosButton");
            QCOMPARE(f.status(), f.stamped(" GetPos done - status:ok"));
            reached = std::fabs(shown("edCTPA") - 30.5) <= resolution &&
                      std::fabs(shown("edCTSA") - 20.25) <= resolution;
        }
        QVERIFY2(reached, qPrintable(f.edit("edCTPA")->text() + f.edit("edCTSA")->text()));
        // The default block has no axis offsets: both systems agree.
        for (const char* field : {"edTAPA", "edTTPA", "edCAPA"})
            QVERIFY(std::fabs(shown(field) - 30.5) <= resolution);
        for (const char* field : {"edTASA", "edTTSA", "edCASA"})
            QVERIFY(std::fabs(shown(field) - 20.25) <= resolution);
        const int encoderPA = f.edit("edePA")->text().trimmed().toInt();
        // 30.5 × 9380 / 360 = 794.69, which rounds to 795 counts.
        QCOMPARE(encoderPA, int(std::lround(30.5 * 9380 / 360)));
        // The second PA count is three times the first.
        QCOMPARE(f.edit("edhPA")->text().trimmed().toInt(), 3 * encoderPA);
        // 20.25 × 9380 / 360 = 527.625, which rounds to 528 counts.
        QCOMPARE(f.edit("edeSA")->text().trimmed().toInt(), int(std::lround(20.25 * 9380 / 360)));
    }

    // Zero searches set the search bits, then zero found and position valid.
    void zeroSearchOnTheTracker() {
        OnTracker f;
        f.click("CheckButton");
        // Before any search, both position bytes are zero, so the warning is shown.
        QCOMPARE(f.status(), "ChkAxis done - st:ok 00000000: Warning: PA and SA positions invalid");
        f.w->PABox->setCurrentIndex(1);
        f.w->SABox->setCurrentIndex(0);
        f.click("GoButton");
        // PA cw (2) and SA ccw (0x100) give the code 0x102.
        QCOMPARE(f.status(), "Findzero($102) sent err=0 status:ok");
        f.click("CheckButton");
        // The search bits match the code: 0x02 is the PA cw search and 0x0100 is the SA ccw
        // search.
        QCOMPARE(f.status(), "ChkAxis done - st:ok 00000102: PAcw search SAccw search");
        // 2.5 s of tracker time is enough for both searches to finish.
        f.skewMs += 2500;
        f.click("CheckButton");
        // 0x28 in each byte is zero found plus pos valid.
        QCOMPARE(f.status(),
                 "ChkAxis done - st:ok 00002828: PAzero found PApos valid SAzero found SApos valid");
        QCOMPARE(f.edit("edflg")->text(), " 00002828:");
    }
};

// Creates the application and runs every private slot of the class in order, data rows included.
QTEST_MAIN(TestMode)
#include "test_mode.moc"
