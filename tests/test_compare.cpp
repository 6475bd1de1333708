// Comparing parameter blocks: the rows in the editor's units, and the
// parameter editor's "File" group and compare window against the virtual
// tracker over a pseudo-terminal, with real files in a temporary directory.
#include "ActionRecording.h"
#include "BlockHelpers.h"
#include "LinkFixture.h"
#include "WindowFixture.h"
#include "WireBytes.h"
#include "params/BlockCompare.h"
#include "params/IROMFields.h"
#include "params/ParamFile.h"
#include "windows/HandlerGuard.h"
#include "windows/UCompare.h"
#include "windows/UiROM.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>

namespace {
const CompareRow& row(const QList<CompareRow>& rows, const QString& key) {
    for (const CompareRow& r : rows)
        if (r.key == key) return r;
    qFatal("no row %s", qPrintable(key));
}

const QString Stamp = QStringLiteral("14.03.05 14:07:09 ");

// The editor as the program makes it, with the shared window fixture over a core on a
// pseudo-terminal (the virtual tracker, or a scripted peer); its dialogs are the core's
// scripted ones.
template <typename Core = TrackerFixture> struct EditorOn : WindowOn<Core, TFIROM, EditorBlock::Window> {
    EditorOn() { this->w->show(); }
    TFIROM& win() { return *this->w; }
    // Clicks a button and returns once its command (which may wait its turn in the guard) has run.
    void click(const char* name) {
        this->w->template findChild<QPushButton*>(QString::fromLatin1(name))->click();
        settle();
    }
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(this->guard.idle(), 5000); }
    QString status() { return this->edit("edStatus")->text(); }
    // The compare window, opened from the editor.
    TFCompare* compare() {
        click("CompareButton");
        return this->w->compareWindow();
    }
};
using Editor = EditorOn<>;

// The texts of one column of the compare window, by row key.
QString cell(TFCompare* w, const QString& key, int column) {
    for (int r = 0; r < w->tbCompare->rowCount(); ++r)
        if (w->tbCompare->verticalHeaderItem(r)->toolTip() == key)
            return w->tbCompare->item(r, column)->text();
    return QStringLiteral("<no row>");
}
bool marked(TFCompare* w, const QString& key, int column) {
    for (int r = 0; r < w->tbCompare->rowCount(); ++r)
        if (w->tbCompare->verticalHeaderItem(r)->toolTip() == key)
            return w->tbCompare->item(r, column)->data(Qt::UserRole).toBool();
    return false;
}
QStringList shownRows(TFCompare* w) {
    QStringList keys;
    for (int r = 0; r < w->tbCompare->rowCount(); ++r)
        if (!w->tbCompare->isRowHidden(r)) keys << w->tbCompare->verticalHeaderItem(r)->toolTip();
    return keys;
}
} // namespace

class TestCompare : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // One row per value in the block's order, cells as the editor shows them; a value
    // that differs only in its last bit is still a difference, and a block not at hand
    // gives empty, unmarked cells.
    void rowsInTheEditorsUnits() {
        const TIROM a = defaultBlock();
        TIROM b = a;
        b.range[0][0] = -10422;
        b.gears[1] = gears()[g14];
        b.Io = std::nextafter(a.Io, 1.0f);
        b.tbits = 0x80000001;
        b.ChkSum = 0; // not user data
        const QList<CompareRow> rows = CompareBlocks({&a, &b, nullptr}, gears());
        QCOMPARE(rows.size(), 33);
        QCOMPARE(rows.first().key, QStringLiteral("serno"));
        QCOMPARE(rows.last().key, QStringLiteral("tbits"));

        const CompareRow& low = row(rows, "range[0][0]");
        QCOMPARE(low.caption, QStringLiteral("Range PA low"));
        QCOMPARE(low.cells, (QStringList{"-200", "-400", ""}));
        QCOMPARE(low.exact, (QStringList{"-5211", "-10422", ""}));
        QCOMPARE(low.marked, (QList<bool>{false, true, false}));
        QVERIFY(low.differs);
        QCOMPARE(row(rows, "gears[1]").cells, (QStringList{"66:1", "14:1", ""}));
        const CompareRow& io = row(rows, "Io");
        QCOMPARE(io.cells, (QStringList{"0.6", "0.6", ""}));
        QCOMPARE(io.exact, (QStringList{"0.6", "0.6000001", ""}));
        QVERIFY(io.differs);
        QCOMPARE(row(rows, "tbits").cells, (QStringList{"0x00000000", "0x80000001", ""}));
        QCOMPARE(row(rows, "sunfrac").cells, (QStringList{"75.0", "75.0", ""}));
        QCOMPARE(row(rows, "site[0]").caption, QStringLiteral("Latitude"));
        int differing = 0;
        for (const CompareRow& r : rows)
            differing += r.differs;
        QCOMPARE(differing, 4);

        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(row(CompareBlocks({&a}, gears()), "site[0]").cells, QStringList{"47,24"});
    }

    // The values that differ, as objects, a value the editor converts also in its unit as the
    // editor shows it; the housekeeping fields only when asked.
    void differencesAsObjects() {
        const TIROM a = defaultBlock();
        TIROM b = a;
        b.serno = 12.5f;
        b.range[0][0] = -5000;
        b.sofs[1] = -0.0f;
        b.sunfrac = 0.5f;
        b.Vers = 0x200;
        QCOMPARE(
            BlockDifferences(a, b, "a", "b"),
            (QJsonArray{
                QJsonObject{{"key", "serno"}, {"a", 0.0}, {"b", 12.5}},
                QJsonObject{{"key", "range[0][0]"},
                            {"a", -5211},
                            {"b", -5000},
                            {"a_degrees", -200},
                            {"b_degrees", -192}},
                QJsonObject{
                    {"key", "sofs[1]"}, {"a", 0.0}, {"b", -0.0}, {"a_degrees", 0.0}, {"b_degrees", -0.0}},
                QJsonObject{
                    {"key", "sunfrac"}, {"a", 0.75}, {"b", 0.5}, {"a_percent", 75}, {"b_percent", 50}}}));
        const QJsonArray all = BlockDifferences(a, b, "sent", "read", true);
        QCOMPARE(all.size(), 5);
        QCOMPARE(all[0].toObject(),
                 (QJsonObject{{"key", "Vers"}, {"sent", "0x00000101"}, {"read", "0x00000200"}}));
        QVERIFY(BlockDifferences(a, a, "a", "b").isEmpty());
    }

    // Export writes the checked view; import shows the file and sends nothing.
    void exportThenImport() {
        Editor ed;
        const QString path = ed.dir.filePath("site-7.json");
        ed.edit("edSUI0")->setText("2.5");
        ed.dialogs.saveAnswers << path;
        ed.click("ExportButton");
        QCOMPARE(ed.dialogs.saveProposals, QStringList{"korva-0.json"});
        QCOMPARE(ed.status(), Stamp + "exported to " + path);
        QCOMPARE(ed.win().eeprom.Io, 2.5f);
        const QByteArray exported = bytesOf(ed.win().eeprom);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("\n  \"Io\": 2.5,\n"));
        QVERIFY(text.contains("\n  \"source\": \"editor\",\n"));
        QVERIFY(text.contains("\n  \"saved\": \"2014-03-05 14:07:09\",\n"));

        ed.click("DefaultsButton");
        const QByteArray ram = bytesOf(ed.model.rom());
        const int calls = ed.server.callsReceived;
        ed.dialogs.openAnswers << path;
        ed.click("ImportButton");
        QCOMPARE(ed.status(), Stamp + "imported from " + path);
        QCOMPARE(bytesOf(ed.win().eeprom), exported);
        QCOMPARE(ed.edit("edSUI0")->text(), QStringLiteral("     2.5"));
        QCOMPARE(bytesOf(ed.model.rom()), ram);
        QCOMPARE(ed.server.callsReceived, calls);
        QVERIFY(ed.dialogs.shown.isEmpty());

        // Cancelled dialogs change nothing.
        ed.click("ImportButton");
        ed.click("ExportButton");
        QCOMPARE(ed.status(), Stamp + "imported from " + path);
    }

    // A view that fails its check is not exported; a refused file changes nothing.
    void faultsChangeNothing() {
        Editor ed;
        ed.edit("edSUI0")->setText("abc");
        ed.click("ExportButton");
        QCOMPARE(ed.dialogs.shown, QStringList{"Bad string in Io"});
        QCOMPARE(ed.status(), Stamp + "errors found - not exported");
        QVERIFY(ed.dialogs.saveProposals.isEmpty());

        ed.dialogs.shown.clear();
        ed.click("DefaultsButton");
        const QByteArray block = bytesOf(ed.win().eeprom);
        const QString path = ed.dir.filePath("bad.json");
        TIROM high = defaultBlock();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            ParamFileText(high, BlockSource::Editor, ed.clock.now()).replace("\"Io\": 0.6", "\"Io\": 7"));
        file.close();
        ed.dialogs.openAnswers << path;
        ed.click("ImportButton");
        QCOMPARE(ed.dialogs.shown, QStringList{path + ": key \"Io\": 7.0 is outside 0.4 .. 3.0"});
        QCOMPARE(ed.status(), Stamp + "import failed - nothing changed");
        QCOMPARE(bytesOf(ed.win().eeprom), block);
        QCOMPARE(ed.edit("edSUI0")->text(), QStringLiteral("     0.6"));
    }

    // The window is made when first opened; it reads the tracker's RAM each time, marks
    // the cells that differ from the editor and can show only the differing rows.
    void compareWindow() {
        Editor ed;
        QVERIFY(!ed.win().compareWindow());
        // The editor's block as its check leaves it (the values of the stored copy, to the
        // bit), also in RAM but for Io; the stored copy differs in sunfrac.
        ed.dialogs.confirmAnswers << true; // the stored copy did not come from the tracker
        ed.click("Button2");
        TIROM stored = defaultBlock();
        stored.sunfrac = 0.5f;
        ed.params.SetEEData(stored);
        TIROM ram = ed.win().eeprom;
        ram.Io = 1.5f;
        ed.model.setRom(ram);
        ed.click("CompareButton");
        TFCompare* w = ed.win().compareWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->edStatus->text(), Stamp + "GetROMP ok ");
        QCOMPARE(w->tbCompare->rowCount(), 33);
        QCOMPARE(cell(w, "Io", TFCompare::colEditor), QStringLiteral("0.6"));
        QCOMPARE(cell(w, "Io", TFCompare::colRam), QStringLiteral("1.5"));
        QVERIFY(marked(w, "Io", TFCompare::colRam));
        QVERIFY(!marked(w, "Io", TFCompare::colStore));
        QVERIFY(marked(w, "sunfrac", TFCompare::colStore));
        // In a row that differs, a converted value shows its unit and the raw value beside.
        QCOMPARE(cell(w, "sunfrac", TFCompare::colStore), QStringLiteral("50.0% (0.5)"));
        QCOMPARE(cell(w, "sunfrac", TFCompare::colEditor), QStringLiteral("75.0% (0.75)"));
        QVERIFY(!marked(w, "sunfrac", TFCompare::colRam));
        QVERIFY(!marked(w, "sunrange[1]", TFCompare::colDefaults));
        QVERIFY(!marked(w, "site[0]", TFCompare::colDefaults));
        QCOMPARE(cell(w, "range[1][1]", TFCompare::colDefaults), QStringLiteral("90"));
        QCOMPARE(cell(w, "Io", TFCompare::colFile), QString());
        QCOMPARE(w->tbCompare->horizontalHeaderItem(TFCompare::colFile)->text(),
                 QStringLiteral("File\n(none)"));

        w->cbOnlyDiff->setChecked(true);
        QCOMPARE(shownRows(w).join(" "), QStringLiteral("Io sunfrac"));

        // A file as the last column.
        TIROM other = ed.win().eeprom;
        other.site[2] = 512;
        const QString path = ed.dir.filePath("other.json");
        QCOMPARE(WriteParamFile(path, other, gears(), BlockSource::Editor, ed.clock.now()), QString());
        ed.dialogs.openAnswers << path;
        w->btFile->click();
        ed.settle();
        QCOMPARE(cell(w, "site[2]", TFCompare::colFile), QStringLiteral("512.00"));
        QCOMPARE(shownRows(w).join(" "), QStringLiteral("Io sunfrac site[2]"));
        QCOMPARE(w->tbCompare->horizontalHeaderItem(TFCompare::colFile)->text(),
                 QStringLiteral("File\nother.json"));

        // Opened again: the same window, the RAM read afresh; a failed read shows its status.
        ed.server.faults.dropShare = 1;
        ed.click("CompareButton");
        QCOMPARE(ed.win().compareWindow(), w);
        QCOMPARE(w->edStatus->text(), Stamp + "GetROMP failed status:rtimeout");
        QCOMPARE(w->tbCompare->horizontalHeaderItem(TFCompare::colRam)->text(),
                 QStringLiteral("Tracker RAM\n(rtimeout)"));
        QCOMPARE(cell(w, "Io", TFCompare::colRam), QString());
        QCOMPARE(shownRows(w).join(" "), QStringLiteral("sunfrac site[2]"));
    }

    // The flash column: read on request only, through the tracker's RAM, which gets its
    // block back; the operator is asked first.
    void flashColumn() {
        Editor ed;
        TIROM flash = defaultBlock();
        flash.Io = 2.0f;
        ed.model.setRom(flash);
        ed.model.romRw(1);
        TIROM ram = defaultBlock();
        ram.Io = 1.5f;
        ram.ChkSum = 4711; // given back as it was read
        ed.model.setRom(ram);
        TFCompare* w = ed.compare();
        QCOMPARE(w->tbCompare->columnCount(), 6);
        QCOMPARE(w->tbCompare->horizontalHeaderItem(TFCompare::colFlash)->text(),
                 QStringLiteral("Tracker flash\n(not read)"));
        QCOMPARE(cell(w, "Io", TFCompare::colFlash), QString());
        const int calls = ed.server.callsReceived;
        ActionRecording rec(ed);

        w->btFlash->click();
        ed.settle();
        QCOMPARE(ed.dialogs.asked.size(), 1);
        QCOMPARE(ed.dialogs.askedOwners, QList<QObject*>{w}); // Compare's question, not the editor's
        QVERIFY(
            ed.dialogs.asked[0].startsWith("Read flash\nThe tracker has no call that reads its flash copy"));
        QVERIFY(ed.dialogs.asked[0].endsWith("\n\nTracker: unknown tracker on " + ed.pty.devicePath()));
        QCOMPARE(w->edStatus->text(), Stamp + "flash not read - cancelled");
        QCOMPARE(ed.server.callsReceived, calls);

        ed.dialogs.confirmAnswers << true;
        w->btFlash->click();
        ed.settle();
        QCOMPARE(w->edStatus->text(), Stamp + "flash read - RAM block put back");
        QCOMPARE(ed.server.callsReceived, calls + 4);
        QCOMPARE(bytesOf(ed.model.rom()), bytesOf(ram));
        QCOMPARE(w->tbCompare->horizontalHeaderItem(TFCompare::colFlash)->text(),
                 QStringLiteral("Tracker flash"));
        QCOMPARE(cell(w, "Io", TFCompare::colFlash), QStringLiteral("2.0"));
        QCOMPARE(cell(w, "Io", TFCompare::colRam), QStringLiteral("1.5"));
        QVERIFY(marked(w, "Io", TFCompare::colFlash));
        QVERIFY(ed.dialogs.shown.isEmpty());
        // The round trip is in the recording (the cancelled one sent nothing and is not).
        QCOMPARE(rec.lines(),
                 QStringList{"05.03.14 14:07:09, [KorvaCfg2] Compare: flash copy read through RAM - "
                             "ROMPrw(read) status: ok read done, SetROMP (the RAM block put back) "
                             "status:ok"});

        // The editor's Write now names what it would change in flash.
        ed.click("flashWrite"); // asked, cancelled
        QVERIFY2(
            ed.dialogs.asked.last().contains("Values that change in flash (flash -> RAM):\nIo: 2.0 -> 1.5\n"),
            qPrintable(ed.dialogs.asked.last()));

        // Opened again: the flash column waits for the next request.
        ed.click("CompareButton");
        QCOMPARE(cell(w, "Io", TFCompare::colFlash), QString());
    }

    // A tracker that stops answering after loading its flash copy: the operator is told
    // that its RAM block could not be given back.
    void flashReadWithoutPutBack() {
        EditorOn<LinkFixture> ed;
        TIROM ram = defaultBlock(), flash = defaultBlock();
        ram.Io = 1.5f;
        flash.Io = 2.0f;
        const QByteArray answers[] = {bytesOf(ram) + le32(0), le32(0), bytesOf(flash) + le32(0)};
        ed.peer.onFrame = [&](const ScriptedPeer::Frame&, int n) {
            if (n < 3) ed.peer.send(ScriptedPeer::replyFrame(answers[n]));
        };
        ed.dialogs.confirmAnswers << true;
        TFCompare* w = ed.compare(); // its own RAM read takes the first answer ...
        ed.peer.frames.clear();      // ... and the flash read's four exchanges start the script again
        w->btFlash->click();
        ed.settle();
        QCOMPARE(w->edStatus->text(), Stamp + "flash read - RAM block not put back: status:rtimeout");
        QCOMPARE(ed.dialogs.shown,
                 QStringList{"The tracker's RAM block could not be sent back after its flash copy was loaded "
                             "(status: rtimeout): the tracker may now work with its flash copy. The block it "
                             "had is in the column \"Tracker RAM\"."});
        // The last call (and its retry) carried the RAM block as it was read.
        QCOMPARE(ed.peer.frames.last().payload.mid(32), bytesOf(ram));
        QCOMPARE(cell(w, "Io", TFCompare::colFlash), QStringLiteral("2.0"));
    }

    // The columns share the window's width, and none is narrower than its cells.
    void tableStretches() {
        Editor ed;
        TFCompare* w = ed.compare();
        QHeaderView* head = w->tbCompare->horizontalHeader();
        for (int width : {900, 1400}) {
            w->resize(width, 640);
            QTRY_COMPARE(head->length(), w->tbCompare->viewport()->width());
            for (int c = 0; c < TFCompare::ColumnCount; ++c) {
                QVERIFY(head->sectionSize(c) >= head->sectionSizeHint(c));
                QVERIFY(qAbs(head->sectionSize(c) - head->sectionSize(0)) <= 1);
            }
        }
    }
};

QTEST_MAIN(TestCompare)
#include "test_compare.moc"
