// The parameter editor "IROM" under the offscreen platform: its view and the
// check of its fields, in the C locale and in one with a decimal comma, and its
// eight actions against the virtual tracker (or a scripted peer) over a
// pseudo-terminal. Controls are found by name; messages are collected.
#include "ActionRecording.h"
#include "BlockHelpers.h"
#include "LinkFixture.h"
#include "WindowFixture.h"
#include "WireBytes.h"
#include "params/IROMFields.h"
#include "settings/RegistryFormat.h"
#include "windows/HandlerGuard.h"
#include "windows/QtSeams.h"
#include "windows/UiROM.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// The 37 words of a block with a rule-B checksum add up to 0.
uint32_t wordSum(const TIROM& b) {
    uint32_t words[37];
    std::memcpy(words, &b, sizeof words);
    uint32_t sum = 0;
    for (uint32_t w : words)
        sum += w;
    return sum;
}

// The default block as a check leaves it when no text was changed: every value as it
// was (not as the view rounds it), the editor's checksum.
TIROM checkedDefaults() {
    TIROM b = defaultBlock();
    ApplyChkSumRuleB(b);
    return b;
}

float bitsToFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// A value of the block by name, independent of the editor's own table.
double slotValue(const TIROM& b, const QString& slot) {
    static const QHash<QString, std::function<double(const TIROM&)>> byName = {
        {"serno", [](const TIROM& x) { return x.serno; }},
        {"aofs0", [](const TIROM& x) { return x.aofs[0]; }},
        {"range00", [](const TIROM& x) { return x.range[0][0]; }},
        {"range01", [](const TIROM& x) { return x.range[0][1]; }},
        {"range10", [](const TIROM& x) { return x.range[1][0]; }},
        {"range11", [](const TIROM& x) { return x.range[1][1]; }},
        {"tcm0", [](const TIROM& x) { return x.tcm[0]; }},
        {"scd1", [](const TIROM& x) { return x.scd[1]; }},
        {"sofs1", [](const TIROM& x) { return x.sofs[1]; }},
        {"Io", [](const TIROM& x) { return x.Io; }},
        {"sigma", [](const TIROM& x) { return x.sigma; }},
        {"lowelev", [](const TIROM& x) { return x.lowelev; }},
        {"sunfrac", [](const TIROM& x) { return x.sunfrac; }},
        {"sun2rad", [](const TIROM& x) { return x.sun2rad; }},
        {"site0", [](const TIROM& x) { return x.site[0]; }},
        {"site2", [](const TIROM& x) { return x.site[2]; }},
    };
    return byName.value(slot)(b);
}

// The editor, made with the shared window fixture over a core on a pseudo-terminal
// (Core: CoreOnPty, LinkFixture or TrackerFixture) and shown as the program shows it.
template <typename Core = CoreOnPty> struct EditorOn : WindowOn<Core, TFIROM, EditorBlock::Window> {
    // Like a real message box, a shown message may take the focus from this field and
    // run the event loop while it is up.
    QWidget* focusHolder = nullptr;

    EditorOn() {
        this->dialogs.whileShown = [this] {
            if (!focusHolder) return;
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(focusHolder, &out);
            QCoreApplication::processEvents();
        };
        this->w->show();
    }
    TFIROM& win() { return *this->w; }
    QString text(const QString& name) { return this->edit(name)->text(); }
    QCheckBox* box(int n) { return this->w->template findChild<QCheckBox*>(QString::asprintf("RB%2.2d", n)); }
    QComboBox* combo(const char* name) {
        return this->w->template findChild<QComboBox*>(QString::fromLatin1(name));
    }
    // Types into a field and leaves it; returns once the check has run.
    void leave(const QString& name, const QString& typed) {
        QLineEdit* e = this->edit(name);
        e->setText(typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
        settle();
    }
    void settle() {
        QCoreApplication::sendPostedEvents(this->w.get(), QEvent::MetaCall);
        QTRY_VERIFY_WITH_TIMEOUT(this->guard.idle(), 5000);
    }
    // Clicks a button and returns once its command (which may wait its turn) has run.
    void click(const char* name) {
        this->w->template findChild<QPushButton*>(QString::fromLatin1(name))->click();
        settle();
    }
    QString status() { return text("edStatus"); }
    QStringList allTexts() {
        QStringList t;
        for (QLineEdit* e : this->w->template findChildren<QLineEdit*>())
            t << e->objectName() + '=' + e->text();
        return t;
    }
    bool changed(QWidget* c) { return c->property(TFIROM::ChangedProperty).toBool(); }
    bool changed(const QString& name) { return changed(this->edit(name)); }
};
using Editor = EditorOn<>;

// A block as a tracker may hold it: values that the view rounds, and an Io beyond the
// editor's limits. Only what the operator changes may change in it.
TIROM unroundBlock() {
    TIROM b = defaultBlock();
    b.serno = 123.4567f;
    b.aofs[0] = 37;
    b.aofs[1] = -41;
    b.range[0][0] = -5200; // shows as -200, which is -5211 counts
    b.range[0][1] = 5190;
    b.range[1][0] = -129;
    b.range[1][1] = 2351;
    b.gears[0] = gears()[g592];
    b.gears[1] = gears()[g14];
    b.tcm[0] = 251;
    b.tcd[1] = -7;
    b.sofs[0] = 0.0123457f;
    b.sofs[1] = -0.00234567f;
    b.Io = 3.5f;
    b.sigma = 0.15432f;
    b.lowelev = 0.2617994f;
    b.sunrange[0] = 0.31234f;
    b.sunrange[1] = 0.7853982f; // shows as 0.785
    b.sunfrac = 0.7531f;
    b.sun2rad = 0.04345678f;
    b.alp[0] = 0.0012345f;
    b.alp[1] = 0.1234567f;
    b.alp[2] = -0.0234567f;
    b.site[2] = 420.123f; // site[0] and site[1] stay 0.8244935 and 0.15236725
    b.tbits = 0x80000001;
    return b;
}

uint32_t bitsAt(const TIROM& b, std::size_t offset) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&b) + offset, sizeof v);
    return v;
}

const QString Stamp = QStringLiteral("14.03.05 14:07:09 ");

QString inLocale(QString s, bool comma) {
    return comma ? s.replace(u'.', u',') : s;
}
} // namespace

class TestUiROM : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The view rounds, the block does not: a check keeps the exact value of every field
    // whose text the operator has not changed, and reads, checks and converts the others.
    void untouchedFieldsKeepTheirBits_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        const QList<std::pair<const char*, const char*>> rows = {
            {"edSerno", "12.5"},  {"edPAoffset", "1.5"}, {"edSAoffset", "-1"}, {"edPAlow", "-100"},
            {"edPAhigh", "100"},  {"edSAlow", "-3"},     {"edSAhigh", "80"},   {"edPAtcm", "300"},
            {"edSAtcm", "301"},   {"edPAtcd", "11"},     {"edSAtcd", "12"},    {"edPAscm", "900"},
            {"edSAscm", "901"},   {"edPAscd", "9"},      {"edSAscd", "8"},     {"edSUsof0", "1.5"},
            {"edSUsof1", "-1.5"}, {"edSUI0", "0.9"},     {"edSUsigma", "0.2"}, {"edSUlowelev", "10"},
            {"edSUlow", "0.4"},   {"edSUhigh", "0.9"},   {"edSUfrac", "50"},   {"edSU2rad", "0.05"},
            {"edALzt", "1"},      {"edALat", "10"},      {"edALap", "-2"},     {"edSitelat", "48"},
            {"edSitelong", "9"},  {"edSiteele", "500"}};
        QCOMPARE(rows.size(), IROMFieldCount);
        for (const auto& [control, typed] : rows)
            QTest::newRow(control) << control << typed;
    }
    void untouchedFieldsKeepTheirBits() {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        Editor ed;
        const TIROM original = unroundBlock();
        ed.win().eeprom = original;
        ed.win().hide();
        ed.win().show();
        const QString before = ed.text(control);
        ed.leave(control, typed);
        QVERIFY(ed.dialogs.shown.isEmpty()); // Io beyond its limits is not the operator's change
        QVERIFY(ed.text(control) != before);
        const TIROM& now = ed.win().eeprom;
        for (const IROMField& f : IROMFields)
            if (QLatin1String(f.control) != control)
                QVERIFY2(bitsAt(now, f.offset) == bitsAt(original, f.offset), f.control);
            else
                QVERIFY(bitsAt(now, f.offset) != bitsAt(original, f.offset));
        QCOMPARE(bytesOf(now).mid(offsetof(TIROM, gears), 8),
                 bytesOf(original).mid(offsetof(TIROM, gears), 8));
        QCOMPARE(now.tbits, original.tbits);
        QCOMPARE(wordSum(now), 0u);
    }

    // A value typed again as the field shows it is no change; a value that the check had
    // to correct is the corrected one, even where it shows alike.
    void typedAsShown_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<uint32_t>("bits");
        const uint32_t lat = 0x3F531202; // 0.8244935 rad, shown as 47.24
        QTest::newRow("latitude 47.24") << "edSitelat"
                                        << "47.24" << QStringList{} << lat;
        QTest::newRow("latitude 47.240") << "edSitelat"
                                         << "47.240" << QStringList{} << lat;
        QTest::newRow("latitude 47.25")
            << "edSitelat"
            << "47.25" << QStringList{} << std::bit_cast<uint32_t>(float(47.25L * 0.01745329252L));
        QTest::newRow("sun high 0.785") << "edSUhigh"
                                        << "0.785" << QStringList{} << 0x3F490FDBu;
        QTest::newRow("Io 3.5 typed as shown")
            << "edSUI0"
            << "3.5" << QStringList{"Io is too large - fixed"} << std::bit_cast<uint32_t>(3.0f);
    }
    void typedAsShown() {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(uint32_t, bits);
        Editor ed;
        ed.win().eeprom = unroundBlock();
        ed.win().hide();
        ed.win().show();
        ed.leave(control, typed);
        QCOMPARE(ed.dialogs.shown, messages);
        std::size_t offset = 0;
        for (const IROMField& f : IROMFields)
            if (QLatin1String(f.control) == control) offset = f.offset;
        QCOMPARE(bitsAt(ed.win().eeprom, offset), bits);
        QCOMPARE(ed.changed(control), bits != bitsAt(unroundBlock(), offset));
    }

    // The case as the operator met it: the tracker's block, only the latitude changed,
    // PutRAM. The tracker receives its own bytes back in every other value.
    void putRamChangesOnlyWhatWasChanged() {
        EditorOn<TrackerFixture> ed;
        const TIROM original = unroundBlock();
        ed.model.setRom(original);
        ed.click("Button1");
        ed.edit("edSitelat")->setText("48");
        ed.click("Button2");
        QCOMPARE(ed.status(), Stamp + "SetROMP ok ");
        QVERIFY(ed.dialogs.asked.isEmpty()); // the block came from this tracker's RAM
        TIROM expected = original;
        expected.site[0] = float(48.0L * 0.01745329252L);
        expected.Vers = 0x101;
        ApplyChkSumRuleB(expected);
        QCOMPARE(bytesOf(ed.model.rom()), bytesOf(expected));
        QCOMPARE(ed.model.rom().sunrange[1], 0.7853982f);
        QCOMPARE(ed.model.rom().site[1], 0.15236725f);
    }

    // The window says where its block came from and marks what changed since, until it is
    // sent or saved; PutRAM of a block that did not come from this tracker's RAM asks first.
    void sourceAndChangedFields() {
        EditorOn<TrackerFixture> ed;
        const QString port = ed.pty.devicePath();
        QCOMPARE(ed.text("edSource"), "stored copy at 14:07");
        QVERIFY(!ed.changed("edSitelat"));

        // PutRAM of the stored copy: asked (naming what would change, from the RAM read for the
        // question), cancelled, nothing sent.
        ed.click("Button2");
        QCOMPARE(
            ed.dialogs.asked,
            QStringList{"PutRAM\nPutRAM replaces the tracker's RAM block with the editor's block, which has "
                        "not come from this tracker's RAM since the program started.\n\nBlock: stored copy "
                        "at 14:07\n\nValues that change in the tracker's RAM (RAM -> editor):\nnone\n\n"
                        "Tracker: unknown tracker on " +
                        port});
        QCOMPARE(ed.status(), Stamp + "PutRAM cancelled - nothing sent");
        QCOMPARE(ed.server.callsReceived, 1); // the read
        QCOMPARE(ed.model.romStatus(), 0u);   // RAM as it was, equal to flash

        ed.clock.advance(5 * 60);
        ed.click("Button1");
        QCOMPARE(ed.text("edSource"), "tracker RAM at 14:12");
        ed.edit("edSitelat")->setText("48"); // marked as it is typed
        QVERIFY(ed.changed("edSitelat"));
        QCOMPARE(ed.edit("edSitelat")->toolTip(), "changed: the source had 47.24");
        ed.box(3)->setChecked(true);
        ed.combo("gearSA")->setCurrentIndex(g14);
        QVERIFY(ed.changed(ed.box(3)) && !ed.changed(ed.box(4)) && ed.changed(ed.combo("gearSA")));
        QCOMPARE(ed.text("edSource"), "tracker RAM at 14:12 - 3 fields changed");
        ed.leave("edSUI0", ed.text("edSUI0")); // checked: still changed since the source
        QVERIFY(ed.changed("edSitelat") && !ed.changed("edSUI0"));
        ed.click("Button2"); // from this tracker's RAM: not asked
        QCOMPARE(ed.dialogs.asked.size(), 1);
        QCOMPARE(ed.text("edSource"), "sent to tracker RAM at 14:12");
        QVERIFY(!ed.changed("edSitelat") && !ed.changed(ed.box(3)) && !ed.changed(ed.combo("gearSA")));

        // Saved: the marks go as well.
        ed.leave("edSUI0", "2");
        QVERIFY(ed.changed("edSUI0"));
        ed.click("SaveButton");
        QCOMPARE(ed.text("edSource"), "saved as stored copy at 14:12");
        QVERIFY(!ed.changed("edSUI0"));

        // Defaults never came from the tracker: asked again, now naming the tracker that
        // the last WhoAmI on this port named.
        ed.click("DefaultsButton");
        QCOMPARE(ed.text("edSource"), "defaults at 14:12");
        uint32_t v = 0;
        QString who;
        QCOMPARE(ed.remote.WhoAmI(v, who), ok);
        ed.dialogs.confirmAnswers << true;
        ed.click("Button2");
        QCOMPARE(ed.dialogs.asked.size(), 2);
        QVERIFY2(ed.dialogs.asked.last().endsWith(
                     "Block: defaults at 14:12\n\nValues that change in the tracker's RAM (RAM -> editor):\n"
                     "Gears SA: 14:1 -> 66:1\nLatitude: 48.00° -> 47.24°\ntbits: 0x00000008 -> "
                     "0x00000000\n\nTracker: KORVA tracker controller (virtual) 1.0 on " +
                     port),
                 qPrintable(ed.dialogs.asked.last()));
        QVERIFY(ed.status().endsWith("SetROMP ok "));
        QCOMPARE(ed.model.rom().Io, 0.6f);

        // The same device under another name is another port: a block from the first asks.
        const QString other = ed.dir.filePath("other-port");
        QVERIFY(QFile::link(port, other));
        QVERIFY(ed.cif.ResetLink(other, ed.params.GetSerialSettings()));
        ed.click("Button2");
        QCOMPARE(ed.dialogs.asked.size(), 3);
        QVERIFY(ed.dialogs.asked.last().endsWith("Tracker: unknown tracker on " + other));
    }

    // Flash Write and Erase ask first, naming the tracker; Cancel sends nothing.
    void flashWriteAndEraseAskFirst() {
        EditorOn<TrackerFixture> ed;
        const QString port = ed.pty.devicePath();
        ed.click("flashWrite");
        ed.click("flashErase");
        QCOMPARE(ed.dialogs.asked,
                 (QStringList{
                     "Flash Write\nWrite copies the tracker's RAM block into its flash, in place of the "
                     "flash copy it holds now.\n\nThe flash copy has not been read since the program "
                     "started (\"Compare...\", \"Flash...\" reads it): which values change in flash is not "
                     "known.\n\nTracker: unknown tracker on " +
                         port,
                     "Flash Erase\nErase clears the flash copy of the tracker's parameter block; the RAM "
                     "block stays as it is.\n\nTracker: unknown tracker on " +
                         port}));
        QCOMPARE(ed.status(), Stamp + "flash erase cancelled - nothing sent");
        QCOMPARE(ed.server.callsReceived, 1); // the RAM read for Write's question; nothing written
        QCOMPARE(ed.model.romStatus(), 0u);
        TIROM ram = defaultBlock();
        ram.Io = 2.0f;
        ed.model.setRom(ram);
        ed.dialogs.confirmAnswers << true;
        ed.click("flashWrite");
        QCOMPARE(ed.status(), Stamp + "ROMPrw(write) status: ok write done");
        // The flash copy is now known: the next Write names what it would change.
        ram.Io = 2.5f;
        ram.site[2] = 512;
        ed.model.setRom(ram);
        ed.click("flashWrite");
        QVERIFY2(ed.dialogs.asked.last().contains("\n\nValues that change in flash (flash -> RAM):\n"
                                                  "Io: 2.0 -> 2.5\nAltitude: 420.00 -> 512.00\n\n"),
                 qPrintable(ed.dialogs.asked.last()));
        ed.model.setRom(defaultBlock());
        QCOMPARE(ed.model.romStatus(), 1u); // the flash holds the written block
    }

    // The Qt question: Cancel is the default button, so Enter cancels.
    void questionDefaultsToCancel() {
        QtDialogs dialogs;
        QStringList buttons;
        bool cancelIsDefault = false;
        auto answer = [&](bool pressAction) {
            auto* timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [&, timer, pressAction] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                timer->deleteLater();
                timer->stop();
                buttons.clear();
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
                cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
                if (pressAction)
                    box->buttons().first()->click();
                else
                    QTest::keyClick(box, Qt::Key_Return);
            });
            timer->start(10);
        };
        answer(false);
        QVERIFY(!dialogs.askConfirm("Flash Erase", "Erase?", "Erase"));
        QVERIFY(cancelIsDefault);
        QCOMPARE(buttons.size(), 2);
        QVERIFY(buttons.contains("Erase"));
        answer(true);
        QVERIFY(dialogs.askConfirm("Flash Erase", "Erase?", "Erase"));
    }

    // The window's layout comes from the field table: each field in its group box, in the
    // row of its caption, PA left of SA.
    void layoutFromFieldTable_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("group"); // empty: the top line
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("column"); // in "Axis": 1 PA, 2 SA
        struct Row {
            const char *control, *group, *caption;
            int column;
        };
        const Row rows[] = {
            {"edSerno", "", "KORVA serial #:", 0},
            {"edSitelat", "Site", "site lat [°]", 1},
            {"edSitelong", "Site", "site lo [°]", 1},
            {"edSiteele", "Site", "site el [m]", 1},
            {"edALzt", "Alignment", "zt", 1},
            {"edALat", "Alignment", "at", 1},
            {"edALap", "Alignment", "ap", 1},
            {"edPAoffset", "Axis", "Offset [°]", 1},
            {"edSAoffset", "Axis", "Offset [°]", 2},
            {"edPAlow", "Axis", "Range low [°]", 1},
            {"edSAlow", "Axis", "Range low [°]", 2},
            {"edPAhigh", "Axis", "Range high [°]", 1},
            {"edSAhigh", "Axis", "Range high [°]", 2},
            {"edPAtcm", "Axis", "Target-Ctrl *", 1},
            {"edSAtcm", "Axis", "Target-Ctrl *", 2},
            {"edPAtcd", "Axis", "Target-Ctrl /", 1},
            {"edSAtcd", "Axis", "Target-Ctrl /", 2},
            {"edPAscm", "Axis", "Speed-Ctrl *", 1},
            {"edSAscm", "Axis", "Speed-Ctrl *", 2},
            {"edPAscd", "Axis", "Speed-Ctrl /", 1},
            {"edSAscd", "Axis", "Speed-Ctrl /", 2},
            {"edSUsof0", "sun-sensor", "Offset PA [°]", 1},
            {"edSUsof1", "sun-sensor", "Offset SA [°]", 1},
            {"edSUI0", "sun-sensor", "Io", 1},
            {"edSUsigma", "sun-sensor", "sigma", 1},
            {"edSUlowelev", "sun-sensor", "low", 1},
            {"edSUlow", "sun-sensor", "sunrange low", 1},
            {"edSUhigh", "sun-sensor", "sunrange high", 1},
            {"edSUfrac", "sun-sensor", "sunfrac %", 1},
            {"edSU2rad", "sun-sensor", "sun2rad", 1},
        };
        for (const Row& r : rows)
            QTest::newRow(r.control) << r.control << r.group << QString::fromUtf8(r.caption) << r.column;
    }
    void layoutFromFieldTable() {
        QFETCH(QString, control);
        QFETCH(QString, group);
        QFETCH(QString, caption);
        QFETCH(int, column);
        Editor ed;
        QLineEdit* field = ed.edit(control);
        QVERIFY(field);
        if (group.isEmpty()) {
            // The top line: the caption just before the field.
            auto* line = ed.win().layout()->itemAt(0)->layout();
            const int at = line->indexOf(field);
            QVERIFY(at > 0);
            QCOMPARE(qobject_cast<QLabel*>(line->itemAt(at - 1)->widget())->text(), caption);
            return;
        }
        auto* box = qobject_cast<QGroupBox*>(field->parentWidget());
        QVERIFY(box);
        QCOMPARE(box->title(), group);
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        int row = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(field), &row, &col, &rs, &cs);
        QCOMPARE(col, column);
        QCOMPARE(qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget())->text(), caption);
    }

    void conversions() {
        // Ties go to the even count. Radians come from the Single read, times the editor's
        // constant, rounded to a Single: for the default site that is one step of the last
        // bit away from the default block's own values (both show as 47.24 and 8.73).
        QCOMPARE(DegreesToCounts(9), 234);
        QCOMPARE(DegreesToCounts(27), 704);
        QCOMPARE(DegreesToCounts(-297), -7738);
        QCOMPARE(DegreesToCounts(1.5f), 39);
        QCOMPARE(DegreesToCounts(0.1f), 3);
        QCOMPARE(std::bit_cast<uint32_t>(DegreesToRadians(47.24f)), 0x3F531203u);
        QCOMPARE(std::bit_cast<uint32_t>(DegreesToRadians(8.73f)), 0x3E1C0628u);
        QCOMPARE(std::bit_cast<uint32_t>(DegreesToRadians(15.0f)), 0x3E860A92u);
    }

    void gearChoice_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("shown");
        const Gears& g = gears();
        QTest::newRow("g592") << g[g592] << "592:1";
        QTest::newRow("g14") << g[g14] << "14:1";
        QTest::newRow("g14 + 0.09 %") << float(g[g14] * 1.0009) << "14:1";
        QTest::newRow("g592 + 0.2 %") << float(g[g592] * 1.002) << "66:1";
        QTest::newRow("g14 - 0.2 %") << float(g[g14] * 0.998) << "66:1";
        QTest::newRow("zero") << 0.0f << "66:1";
        QTest::newRow("negative g14") << -g[g14] << "66:1";
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << "66:1";
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << "66:1";
    }
    void gearChoice() {
        QFETCH(float, value);
        QFETCH(QString, shown);
        Editor ed;
        ed.win().eeprom.gears[0] = value;
        ed.win().hide();
        ed.win().show(); // each showing writes the view from the block
        QCOMPARE(ed.combo("gearPA")->currentText(), shown);
        QCOMPARE(ed.combo("gearSA")->currentText(), "66:1");
        QVERIFY(!ed.combo("gearPA")->isEditable());
        // The next check stores the table value of the entry shown.
        ed.leave("edSUI0", ed.text("edSUI0"));
        QCOMPARE(ed.win().eeprom.gears[0], gears()[ed.combo("gearPA")->currentIndex()]);
    }

    void chosenGearReachesBlock() {
        Editor ed;
        ed.combo("gearSA")->setCurrentIndex(g592);
        QCOMPARE(std::bit_cast<uint32_t>(ed.win().eeprom.gears[1]), 0x38D32139u); // no check yet
        ed.leave("edSerno", ed.text("edSerno"));
        QCOMPARE(std::bit_cast<uint32_t>(ed.win().eeprom.gears[1]), 0x373CE421u);
    }

    void viewOfDefaults_data() {
        QTest::addColumn<bool>("comma");
        QTest::newRow("C") << false;
        QTest::newRow("de_DE") << true;
    }
    void viewOfDefaults() {
        QFETCH(bool, comma);
        if (comma) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Editor ed;
        TRegistry store(ed.dir.filePath("KorvaCfg.reg"));
        store.OpenKey(QString::fromLatin1(ComKey), true);
        store.WriteString("BaudRate", "19200");
        store.CloseKey();
        ed.win().hide();
        ed.win().show();
        QCOMPARE(ed.status(), Stamp + "parameters from registry");
        QCOMPARE(bytesOf(ed.win().eeprom), bytesOf(ed.params.EEData()));
        const QList<std::pair<QString, QString>> shown = {
            {"edVers", "$0101"},        {"edSerno", "   0.000"},   {"edPAoffset", "   0.000"},
            {"edPAlow", "    -200"},    {"edPAhigh", "     200"},  {"edSAlow", "      -5"},
            {"edSAhigh", "      90"},   {"edPAtcm", "       250"}, {"edSAscm", "      1000"},
            {"edSUI0", "     0.6"},     {"edSUsigma", "   0.150"}, {"edSUlowelev", "   15.00"},
            {"edSUlow", "   0.300"},    {"edSUhigh", "   0.785"},  {"edSUfrac", "    75.0"},
            {"edSU2rad", "0.043400"},   {"edALzt", "   0.000"},    {"edSitelat", "   47.24"},
            {"edSitelong", "    8.73"}, {"edSiteele", "  420.00"}, {"edBaudLocal", "19200"},
            {"edBaudRemote", "57600"}};
        for (const auto& [name, text] : shown)
            QCOMPARE(ed.text(name), inLocale(text, comma));
        for (int n = 0; n < 32; ++n)
            QVERIFY(!ed.box(n)->isChecked());

        // Read back unchanged: the same block, to the bit (not what the view rounds to),
        // with the editor's checksum.
        ed.leave("edPAlow", ed.text("edPAlow"));
        QVERIFY(ed.dialogs.shown.isEmpty());
        QCOMPARE(bytesOf(ed.win().eeprom), bytesOf(checkedDefaults()));

        // "Baud local" is read afresh; texts that never passed a check go at the next showing.
        store.OpenKey(QString::fromLatin1(ComKey), true);
        store.WriteString("BaudRate", "115200");
        store.CloseKey();
        ed.edit("edSUI0")->setText("abc");
        ed.win().hide();
        ed.win().show();
        QCOMPARE(ed.text("edBaudLocal"), "115200");
        QCOMPARE(ed.text("edSUI0"), inLocale("     0.6", comma));
    }

    void leaveField_data() {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("slot"); // empty: the check fails and the block stays
        QTest::addColumn<double>("value");
        struct Case {
            const char* name;
            QString control, typed;
            QStringList messages;
            QString shown, slot;
            double value;
        };
        const QList<Case> cases = {
            {"Io 7", "edSUI0", "7", {"Io is too large - fixed"}, "     3.0", "Io", 3.0},
            {"Io 0.4", "edSUI0", "0.4", {}, "     0.4", "Io", 0.4f},
            {"Io abc", "edSUI0", "abc", {"Bad string in Io"}, "abc", "", 0},
            {"tcm 250.5", "edPAtcm", "250.5", {"Bad string in target-ctrl * PA"}, "250.5", "", 0},
            {"tcm -3", "edPAtcm", "-3", {}, "        -3", "tcm0", -3},
            {"scd unbounded", "edSAscd", "-2147483648", {}, "-2147483648", "scd1", -2147483648.0},
            {"PA low -401",
             "edPAlow",
             "-401",
             {"Range PA low is too small - fixed"},
             "    -400",
             "range00",
             -10422},
            {"PA low -297, a tie", "edPAlow", "-297", {}, "    -297", "range00", -7738},
            {"SA low 9, a tie", "edSAlow", "9", {}, "       9", "range10", 234},
            {"PA low -200", "edPAlow", "    -200", {}, "    -200", "range00", -5211},
            {"PA high 200", "edPAhigh", "200", {}, "     200", "range01", 5211},
            {"SA low -5", "edSAlow", "-5", {}, "      -5", "range10", -130},
            {"SA high 90", "edSAhigh", "90 ", {}, "      90", "range11", 2345},
            {"PA offset 1.5", "edPAoffset", "1.5", {}, "   1.497", "aofs0", 39},
            {"PA offset 0.1", "edPAoffset", "0.1", {}, "   0.115", "aofs0", 3},
            {"sunfrac 75", "edSUfrac", "75", {}, "    75.0", "sunfrac", 0.75},
            {"sigma at its low bound", "edSUsigma", "0.05", {}, "   0.050", "sigma", 0.05f},
            {"sun2rad 0.2",
             "edSU2rad",
             "0.2",
             {"sun2rad is too large - fixed"},
             "0.150000",
             "sun2rad",
             0.15f},
            {"sensor offset SA -1.5",
             "edSUsof1",
             "-1.5",
             {},
             "  -1.500",
             "sofs1",
             float(-1.5L * 0.01745329252L)},
            {"lowangle 15", "edSUlowelev", "15", {}, "   15.00", "lowelev", bitsToFloat(0x3E860A92)},
            // (47.24 typed over the 47.24 shown would keep the block's value: typedAsShown)
            {"latitude 47.5", "edSitelat", "47.5", {}, "   47.50", "site0", float(47.5L * 0.01745329252L)},
            {"altitude -100.5",
             "edSiteele",
             "-100.5",
             {"Altitude is too small - fixed"},
             " -100.00",
             "site2",
             -100},
            {"serial 12.345", "edSerno", "12.345", {}, "  12.345", "serno", 12.345f},
        };
        for (bool comma : {false, true})
            for (const Case& c : cases)
                QTest::addRow("%s: %s", comma ? "de_DE" : "C", c.name)
                    << comma << c.control << inLocale(c.typed, comma) << c.messages
                    << inLocale(c.shown, comma) << c.slot << c.value;
    }
    void leaveField() {
        QFETCH(bool, comma);
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(QString, shown);
        QFETCH(QString, slot);
        QFETCH(double, value);
        if (comma) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Editor ed;
        const TIROM before = ed.win().eeprom;
        ed.leave(control, typed);
        QCOMPARE(ed.dialogs.shown, messages);
        QCOMPARE(ed.text(control), shown);
        if (slot.isEmpty()) {
            QCOMPARE(bytesOf(ed.win().eeprom), bytesOf(before));
            return;
        }
        QCOMPARE(slotValue(ed.win().eeprom, slot), value);
        QCOMPARE(ed.win().eeprom.Vers, 0x101u);
        QCOMPARE(ed.win().eeprom.next, 0u);
        QCOMPARE(ed.win().eeprom.serpa, 0u);
        QCOMPARE(wordSum(ed.win().eeprom), 0u);
    }

    void severalFaultsInTableOrder() {
        Editor ed;
        const TIROM before = ed.win().eeprom;
        ed.edit("edSUI0")->setText("7");
        ed.edit("edPAtcm")->setText("x");
        ed.edit("edSerno")->setText("2000");
        ed.leave("edSitelat", "91");
        QCOMPARE(ed.dialogs.shown,
                 QStringList({"Serial Number is too large - fixed", "Bad string in target-ctrl * PA",
                              "Io is too large - fixed", "Latitude is too large - fixed"}));
        // Nothing is taken and every text stays as typed, the out-of-range ones too.
        QCOMPARE(bytesOf(ed.win().eeprom), bytesOf(before));
        QCOMPARE(ed.text("edSUI0"), "7");
        QCOMPARE(ed.text("edSerno"), "2000");
        QCOMPARE(ed.text("edSitelat"), "91");
    }

    // A faulty field is told once per edit when the focus leaves it, not again at every
    // later leave of any field, and in a box that takes no key; a command's own check (PutRAM)
    // tells it again, as the reason nothing was sent.
    void faultToldOncePerEdit() {
        Editor ed;
        ed.leave("edSUI0", "abc");
        QCOMPARE(ed.dialogs.notices, QStringList{"Bad string in Io"});
        ed.leave("edSUsigma", ed.text("edSUsigma")); // another field: Io is not told again
        ed.leave("edSUI0", "abc");                   // the same text again: not told again
        QCOMPARE(ed.dialogs.shown, QStringList{"Bad string in Io"});
        ed.leave("edSUI0", "abd");  // a new edit: told
        ed.leave("edSUsigma", "1"); // another fault beside it: only that one is new
        QCOMPARE(ed.dialogs.notices,
                 QStringList({"Bad string in Io", "Bad string in Io", "sigma is too large - fixed"}));
        ed.click("Button2");
        QCOMPARE(ed.dialogs.shown.mid(3), QStringList({"Bad string in Io", "sigma is too large - fixed"}));
        QCOMPARE(ed.dialogs.notices.size(), 3); // those were message boxes
        QCOMPARE(ed.status(), Stamp + "send skipped - errors in settings");
        ed.leave("edSUI0", "2"); // fixed: the check passes
        QCOMPARE(ed.win().eeprom.Io, 2.0f);
        QCOMPARE(ed.dialogs.shown.size(), 5);  // sigma's fault was told for this text already
        QCOMPARE(ed.win().eeprom.sigma, 0.3f); // and is corrected to its limit
    }

    // The Qt side: a notice is no modal box and does not take the keyboard; one that comes
    // while it is up joins it.
    void noticeTakesNoKeys() {
        QWidget window;
        auto* field = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QtDialogs dialogs;
        dialogs.setParent(&window);
        dialogs.showNotice("Bad string in Io");
        dialogs.showNotice("sigma is too large - fixed");
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0]->isVisible());
        QVERIFY(boxes[0]->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(boxes[0]->text(), "Bad string in Io\nsigma is too large - fixed");
        QCOMPARE(QApplication::activeWindow(), &window); // typing goes on into the field
        QCOMPARE(QApplication::focusWidget(), field);
        boxes[0]->close();
    }

    void enteredFieldKeepsSelection() {
        // Tab selects the next field's text; the check after the leave must not undo that.
        Editor ed;
        ed.edit("edSUsigma")->selectAll();
        ed.leave("edSUI0", "2");
        QCOMPARE(ed.text("edSUI0"), "     2.0");
        QCOMPARE(ed.edit("edSUsigma")->selectedText(), "   0.150");
    }

    void optionBits() {
        Editor ed;
        ed.box(0)->setChecked(true);
        ed.box(31)->setChecked(true);
        QCOMPARE(ed.win().eeprom.tbits, 0u); // a box starts no check
        ed.leave("edSUI0", ed.text("edSUI0"));
        QCOMPARE(ed.win().eeprom.tbits, 0x80000001u);
        // Four columns of eight: bits 0 to 7 down the first column.
        QCOMPARE(ed.box(1)->x(), ed.box(0)->x());
        QVERIFY(ed.box(1)->y() > ed.box(0)->y());
        QCOMPARE(ed.box(8)->y(), ed.box(0)->y());
        QVERIFY(ed.box(8)->x() > ed.box(0)->x());
        QCOMPARE(ed.box(31)->text(), "b31");
        ed.win().eeprom.tbits = 0x00010004;
        ed.win().hide();
        ed.win().show();
        for (int n = 0; n < 32; ++n)
            QCOMPARE(ed.box(n)->isChecked(), n == 2 || n == 16);
    }

    void messageBoxStartsNoSecondCheck() {
        Editor ed;
        ed.focusHolder = ed.edit("edSUI0");
        ed.leave("edSUI0", "abc");
        ed.settle();
        QCOMPARE(ed.dialogs.shown, QStringList{"Bad string in Io"});
        // The same from a button's own check, with the focus in the field.
        ed.dialogs.shown.clear();
        ed.click("Button2");
        ed.settle();
        QCOMPARE(ed.dialogs.shown, QStringList{"Bad string in Io"});
        QCOMPARE(ed.status(), Stamp + "send skipped - errors in settings");
    }

    void getRamThenPutRam() {
        EditorOn<TrackerFixture> ed;
        TIROM odd = defaultBlock();
        odd.next = 0xDEAD;
        odd.Vers = 0x200;
        odd.serpa = 7;
        odd.Io = 1.5f;
        odd.tbits = 0x80000001;
        odd.ChkSum = 12345;
        ed.model.setRom(odd);
        ed.click("Button1");
        QCOMPARE(ed.status(), Stamp + "GetROMP ok ");
        QCOMPARE(bytesOf(ed.win().eeprom), bytesOf(odd)); // as it arrived
        QCOMPARE(ed.text("edVers"), "$0200");
        QCOMPARE(ed.text("edSUI0"), "     1.5");
        QVERIFY(ed.box(0)->isChecked() && ed.box(31)->isChecked() && !ed.box(1)->isChecked());
        QVERIFY(ed.dialogs.shown.isEmpty());

        ed.edit("edSUI0")->setText("7");
        ed.click("Button2");
        QCOMPARE(ed.dialogs.shown, QStringList{"Io is too large - fixed"});
        QCOMPARE(ed.status(), Stamp + "SetROMP ok ");
        const TIROM& sent = ed.model.rom();
        QCOMPARE(bytesOf(sent), bytesOf(ed.win().eeprom));
        QCOMPARE(sent.Io, 3.0f);
        QCOMPARE(sent.Vers, 0x101u);
        QCOMPARE(sent.next, 0u);
        QCOMPARE(sent.serpa, 0u);
        QCOMPARE(sent.tbits, 0x80000001u);
        QCOMPARE(wordSum(sent), 0u);
        QCOMPARE(ed.text("edVers"), "$0101");
    }

    void putRamWithUnreadableFieldSendsNothing() {
        EditorOn<TrackerFixture> ed;
        const QByteArray ram = bytesOf(ed.model.rom());
        ed.edit("edSUI0")->setText("abc");
        ed.click("Button2");
        QCOMPARE(ed.dialogs.shown, QStringList{"Bad string in Io"});
        QCOMPARE(ed.status(), Stamp + "send skipped - errors in settings");
        QCOMPARE(bytesOf(ed.model.rom()), ram);
        // One exchange afterwards is the only frame the tracker has seen.
        ed.click("Button1");
        QCOMPARE(ed.server.callsReceived, 1);
    }

    void getRamWithoutAnswer() {
        EditorOn<TrackerFixture> ed;
        ed.server.faults.dropShare = 1;
        ed.edit("edSUI0")->setText("2.5"); // typed, not yet checked
        const QStringList texts = ed.allTexts().filter(QRegularExpression("^(?!edStatus=)"));
        const QByteArray block = bytesOf(ed.win().eeprom);
        ed.click("Button1");
        QCOMPARE(ed.status(), Stamp + "GetROMP failed status:rtimeout");
        QCOMPARE(ed.allTexts().filter(QRegularExpression("^(?!edStatus=)")), texts);
        QCOMPARE(bytesOf(ed.win().eeprom), block);
    }

    void defaultsThenSave() {
        Editor ed;
        TRegistry store(ed.dir.filePath("KorvaCfg.reg"));
        auto stored = [&store] {
            TIROM b{};
            store.OpenKey(QString::fromLatin1(KorvaKey), false);
            const int n = store.ReadBinaryData("IROM", &b, IROMSize);
            store.CloseKey();
            return n == IROMSize ? bytesOf(b) : QByteArray();
        };
        ed.leave("edSUI0", "2");
        const QByteArray before = stored();
        ed.edit("edSUI0")->setText("abc");
        ed.click("SaveButton");
        QCOMPARE(ed.status(), Stamp + "errors found - not saved to registry");
        QCOMPARE(stored(), before);

        ed.click("DefaultsButton");
        QCOMPARE(ed.status(), Stamp + "defaults restored");
        QCOMPARE(bytesOf(ed.win().eeprom), bytesOf(defaultBlock())); // rule A, as built
        QCOMPARE(ed.win().eeprom.ChkSum, 0x0000FD71);
        QCOMPARE(stored(), before); // Defaults alone touches no store

        ed.click("SaveButton");
        QCOMPARE(ed.status(), Stamp + "saved to registry");
        const TIROM expected = checkedDefaults();
        QCOMPARE(stored(), bytesOf(expected));
        QCOMPARE(wordSum(expected), 0u);
        QCOMPARE(bytesOf(ed.params.EEData()), bytesOf(expected));
    }

    void registryReadWithoutStoredBlock() {
        Editor ed;
        ed.leave("edSUI0", "2");
        ed.click("SaveButton");
        QSettings(ed.dir.filePath("KorvaCfg.reg"), RegistryFormat::format()).remove("IROM");
        ed.click("ReadButton");
        QCOMPARE(ed.status(), Stamp + "restored from registry");
        QCOMPARE(bytesOf(ed.win().eeprom), bytesOf(defaultBlock()));
        QCOMPARE(ed.text("edSUI0"), "     0.6");
        TRegistry store(ed.dir.filePath("KorvaCfg.reg"));
        TIROM b{};
        store.OpenKey(QString::fromLatin1(KorvaKey), false);
        QCOMPARE(store.ReadBinaryData("IROM", &b, IROMSize), IROMSize);
        store.CloseKey();
        QCOMPARE(bytesOf(b), bytesOf(defaultBlock()));
    }

    void flashAgainstTracker() {
        // The tracker keeps RAM and flash apart: a write keeps a copy that a read brings back.
        EditorOn<TrackerFixture> ed;
        // The first PutRAM (of the stored copy), Write and Erase are each asked and answered.
        ed.dialogs.confirmAnswers = {true, true, true};
        ed.edit("edSUI0")->setText("2");
        ed.click("Button2");
        ed.click("flashWrite");
        QCOMPARE(ed.status(), Stamp + "ROMPrw(write) status: ok write done");
        const QByteArray written = bytesOf(ed.model.rom());
        ed.edit("edSUI0")->setText("1");
        ed.click("Button2");
        QCOMPARE(ed.model.rom().Io, 1.0f);
        ed.click("flashRead");
        QCOMPARE(ed.status(), Stamp + "ROMPrw(read) status: ok read done");
        QCOMPARE(ed.text("edSUI0"), "     1.0"); // the window's block is untouched
        ed.click("Button1");
        QCOMPARE(bytesOf(ed.win().eeprom), written);
        ed.click("flashErase");
        QCOMPARE(ed.status(), Stamp + "ROMPrw(erase) status: ok erase done");
        ed.click("flashRead");
        ed.click("Button1");
        QCOMPARE(bytesOf(ed.win().eeprom), bytesOf(defaultBlock()));
        QCOMPARE(ed.dialogs.asked.size(), 3);
    }

    // What the editor did to the tracker goes into the recording, one time-stamped line per
    // call: the block sent with the values that differ from what the tracker's RAM held (as
    // last read or sent), and each flash request with its outcome. Nothing unsent is noted.
    void actionsInTheRecording() {
        EditorOn<TrackerFixture> ed;
        ActionRecording rec(ed);
        ed.dialogs.confirmAnswers = {true, false, true, true};
        ed.click("Button2"); // the stored copy, asked first: the RAM is read for the question
        ed.click("Button1");
        ed.edit("edSitelat")->setText("48");
        ed.edit("edSitelong")->setText("9");
        ed.click("Button2");
        ed.click("Button2");    // the same block again
        ed.click("flashErase"); // cancelled: nothing sent, nothing noted
        ed.click("flashWrite");
        ed.click("flashErase");
        ed.click("flashRead"); // the flash copy in RAM: what the RAM holds is not known
        ed.edit("edSUI0")->setText("1.5");
        ed.click("Button2");
        ed.click("Button1");
        ed.server.faults.dropShare = 1;
        ed.edit("edSUI0")->setText("2");
        ed.click("Button2"); // no answer: noted with its status, the block may have arrived
        const QString at = "05.03.14 14:07:09, [KorvaCfg2] ";
        const QString unknown = " (changed: unknown - tracker RAM not read)";
        QCOMPARE(
            rec.lines(),
            QStringList({at + "SetROMP block sent to RAM - status:ok (changed: none)",
                         at + "SetROMP block sent to RAM - status:ok (changed: site[0], site[1])",
                         at + "SetROMP block sent to RAM - status:ok (changed: none)",
                         at + "ROMPrw(write) status: ok write done",
                         at + "ROMPrw(erase) status: ok erase done", at + "ROMPrw(read) status: ok read done",
                         at + "SetROMP block sent to RAM - status:ok" + unknown,
                         at + "SetROMP block sent to RAM - status:rtimeout (changed: Io)"}));
    }

    // The port lost under a PutRAM after the tracker took the whole block: the window says
    // that the call went out and what to do; no earlier "ok" stays. A PutRAM on the closed
    // port then says that nothing went out.
    void portLostAfterPutRam() {
        EditorOn<LinkFixture> ed;
        ed.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            ed.peer.send(ScriptedPeer::replyFrame({}));
        };
        ed.dialogs.confirmAnswers = {true}; // the stored copy
        ed.click("Button2");
        QCOMPARE(ed.status(), Stamp + "SetROMP ok ");
        ed.peer.onFrame = [&](const ScriptedPeer::Frame&, int) { ed.peer.hangUp(); };
        ed.edit("edSitelat")->setText("48");
        ed.click("Button2");
        const QString lost =
            "port lost after the call was sent: the tracker may hold the new block, read it back";
        QCOMPARE(ed.status(), Stamp + lost);
        QCOMPARE(ed.dialogs.shown, QStringList{lost});
        QCOMPARE(ed.dialogs.owners, QList<QObject*>{ed.w.get()});
        QCOMPARE(ed.peer.frames.size(), 3); // the read for the first PutRAM's question, then two blocks
        ed.click("Button2");
        QCOMPARE(ed.status(), Stamp + "Port Not Open");
        QCOMPARE(ed.dialogs.shown, QStringList({lost, "Port Not Open"}));
    }

    void outcomes_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<int>("code"); // the request word sent; -1: none
        QTest::addColumn<QString>("status");
        QTest::newRow("read 0") << "flashRead" << true << le32(0) << 0 << "ROMPrw(read) status: ok read done";
        QTest::newRow("read 5") << "flashRead" << true << le32(5) << 0
                                << "ROMPrw(read) status: ok but read failed";
        QTest::newRow("write 0") << "flashWrite" << true << le32(0) << 1
                                 << "ROMPrw(write) status: ok write done";
        QTest::newRow("write 1") << "flashWrite" << true << le32(1) << 1
                                 << "ROMPrw(write) status: ok but write failed";
        QTest::newRow("erase 0") << "flashErase" << true << le32(0) << 2
                                 << "ROMPrw(erase) status: ok erase done";
        QTest::newRow("erase 2") << "flashErase" << true << le32(2) << 2
                                 << "ROMPrw(erase) status: ok but erase failed";
        QTest::newRow("read, no outcome word")
            << "flashRead" << true << QByteArray() << 0 << "ROMPrw(read) status: bcerror";
        QTest::newRow("write, silent")
            << "flashWrite" << false << QByteArray() << 1 << "ROMPrw(write) status: rtimeout";
        QTest::newRow("GetRAM, short block")
            << "Button1" << true << QByteArray(100, '\x11') << -1 << "GetROMP failed status:bcerror";
    }
    void outcomes() {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        QFETCH(QByteArray, results);
        QFETCH(int, code);
        QFETCH(QString, status);
        EditorOn<LinkFixture> ed;
        ed.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            if (answer) ed.peer.send(ScriptedPeer::replyFrame(results));
        };
        const QStringList texts = ed.allTexts().filter(QRegularExpression("^(?!edStatus=)"));
        const QByteArray block = bytesOf(ed.win().eeprom);
        const bool asks = button == "flashWrite" || button == "flashErase";
        if (asks) ed.dialogs.confirmAnswers << true;
        ed.click(qPrintable(button));
        QCOMPARE(ed.dialogs.asked.size(), asks ? 1 : 0);
        QCOMPARE(ed.status(), Stamp + status);
        if (code >= 0) {
            const QByteArray call = ed.peer.frames.last().payload; // after the read for a question
            QCOMPARE(call.size(), 36);
            QCOMPARE(qFromLittleEndian<uint32_t>(call.constData() + 32), uint32_t(code));
        }
        QCOMPARE(bytesOf(ed.win().eeprom), block);
        QCOMPARE(ed.allTexts().filter(QRegularExpression("^(?!edStatus=)")), texts);
    }
};

QTEST_MAIN(TestUiROM)
#include "test_uirom.moc"
