// Comparing parameter blocks: the rows in the editor's units, and the
// parameter editor's "File" group and compare window against the virtual
// tracker over a pseudo-terminal, with real files in a temporary directory.
#include "BlockHelpers.h"
#include "LinkFixture.h"
#include "app/HandlerGuard.h"
#include "params/BlockCompare.h"
#include "params/IROMFields.h"
#include "params/ParamFile.h"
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

// The editor as the program makes it, over a core on a pseudo-terminal; its
// dialogs are the core's scripted ones.
struct Editor {
    CoreOnPty& core;
    HandlerGuard guard{core.dialogs, [this] { return core.remote.Busy(); }};
    ToolContext ctx{
        core.params, core.util, core.remote, core.dialogs, core.clock, guard, [this]() -> const TIROM& {
            return win.eeprom;
        }};
    TFIROM win{ctx};

    explicit Editor(CoreOnPty& c) : core(c) {
        core.remote.addExchangeListener([this](EStatus) { guard.exchangeEnded(); });
        win.FormCreate();
        win.show();
    }
    QLineEdit* edit(const QString& name) const { return win.findChild<QLineEdit*>(name); }
    // Clicks a button and returns once its command (which may wait its turn in the guard) has run.
    void click(const char* name) {
        win.findChild<QPushButton*>(QString::fromLatin1(name))->click();
        settle();
    }
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(guard.idle(), 5000); }
    QString status() const { return edit("edStatus")->text(); }
};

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

    // The values that differ, as objects; the housekeeping fields only when asked.
    void differencesAsObjects() {
        const TIROM a = defaultBlock();
        TIROM b = a;
        b.serno = 12.5f;
        b.sofs[1] = -0.0f;
        b.Vers = 0x200;
        QCOMPARE(BlockDifferences(a, b, "a", "b"),
                 (QJsonArray{QJsonObject{{"key", "serno"}, {"a", 0.0}, {"b", 12.5}},
                             QJsonObject{{"key", "sofs[1]"}, {"a", 0.0}, {"b", -0.0}}}));
        const QJsonArray all = BlockDifferences(a, b, "sent", "read", true);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].toObject(),
                 (QJsonObject{{"key", "Vers"}, {"sent", "0x00000101"}, {"read", "0x00000200"}}));
        QVERIFY(BlockDifferences(a, a, "a", "b").isEmpty());
    }

    // Export writes the checked view; import shows the file and sends nothing.
    void exportThenImport() {
        TrackerFixture f;
        QVERIFY(f.connect());
        Editor ed(f);
        const QString path = f.dir.filePath("site-7.json");
        ed.edit("edSUI0")->setText("2.5");
        f.dialogs.saveAnswers << path;
        ed.click("ExportButton");
        QCOMPARE(f.dialogs.saveProposals, QStringList{"korva-0.json"});
        QCOMPARE(ed.status(), Stamp + "exported to " + path);
        QCOMPARE(ed.win.eeprom.Io, 2.5f);
        const QByteArray exported = bytesOf(ed.win.eeprom);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("\n  \"Io\": 2.5,\n"));
        QVERIFY(text.contains("\n  \"source\": \"editor\",\n"));
        QVERIFY(text.contains("\n  \"saved\": \"2014-03-05 14:07:09\",\n"));

        ed.click("DefaultsButton");
        const QByteArray ram = bytesOf(f.model.rom());
        const int calls = f.server.callsReceived;
        f.dialogs.openAnswers << path;
        ed.click("ImportButton");
        QCOMPARE(ed.status(), Stamp + "imported from " + path);
        QCOMPARE(bytesOf(ed.win.eeprom), exported);
        QCOMPARE(ed.edit("edSUI0")->text(), QStringLiteral("     2.5"));
        QCOMPARE(bytesOf(f.model.rom()), ram);
        QCOMPARE(f.server.callsReceived, calls);
        QVERIFY(f.dialogs.shown.isEmpty());

        // Cancelled dialogs change nothing.
        ed.click("ImportButton");
        ed.click("ExportButton");
        QCOMPARE(ed.status(), Stamp + "imported from " + path);
    }

    // A view that fails its check is not exported; a refused file changes nothing.
    void faultsChangeNothing() {
        TrackerFixture f;
        QVERIFY(f.connect());
        Editor ed(f);
        ed.edit("edSUI0")->setText("abc");
        ed.click("ExportButton");
        QCOMPARE(f.dialogs.shown, QStringList{"Bad string in Io"});
        QCOMPARE(ed.status(), Stamp + "errors found - not exported");
        QVERIFY(f.dialogs.saveProposals.isEmpty());

        f.dialogs.shown.clear();
        ed.click("DefaultsButton");
        const QByteArray block = bytesOf(ed.win.eeprom);
        const QString path = f.dir.filePath("bad.json");
        TIROM high = defaultBlock();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            ParamFileText(high, BlockSource::Editor, f.clock.now()).replace("\"Io\": 0.6", "\"Io\": 7"));
        file.close();
        f.dialogs.openAnswers << path;
        ed.click("ImportButton");
        QCOMPARE(f.dialogs.shown, QStringList{path + ": key \"Io\": 7.0 is outside 0.4 .. 3.0"});
        QCOMPARE(ed.status(), Stamp + "import failed - nothing changed");
        QCOMPARE(bytesOf(ed.win.eeprom), block);
        QCOMPARE(ed.edit("edSUI0")->text(), QStringLiteral("     0.6"));
    }

    // The window is made when first opened; it reads the tracker's RAM each time, marks
    // the cells that differ from the editor and can show only the differing rows.
    void compareWindow() {
        TrackerFixture f;
        QVERIFY(f.connect());
        Editor ed(f);
        QVERIFY(!ed.win.compareWindow());
        // The editor's block as its check leaves it (the view's decimals), also in RAM
        // but for Io; the store and the defaults keep the unrounded sun range and site.
        ed.click("Button2");
        TIROM ram = ed.win.eeprom;
        ram.Io = 1.5f;
        f.model.setRom(ram);
        ed.click("CompareButton");
        TFCompare* w = ed.win.compareWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->edStatus->text(), Stamp + "GetROMP ok ");
        QCOMPARE(w->tbCompare->rowCount(), 33);
        QCOMPARE(cell(w, "Io", TFCompare::colEditor), QStringLiteral("0.6"));
        QCOMPARE(cell(w, "Io", TFCompare::colRam), QStringLiteral("1.5"));
        QVERIFY(marked(w, "Io", TFCompare::colRam));
        QVERIFY(!marked(w, "Io", TFCompare::colStore));
        QVERIFY(marked(w, "site[0]", TFCompare::colStore));
        QVERIFY(!marked(w, "site[0]", TFCompare::colRam));
        QCOMPARE(cell(w, "range[1][1]", TFCompare::colDefaults), QStringLiteral("90"));
        QCOMPARE(cell(w, "Io", TFCompare::colFile), QString());
        QCOMPARE(w->tbCompare->horizontalHeaderItem(TFCompare::colFile)->text(),
                 QStringLiteral("File\n(none)"));

        w->cbOnlyDiff->setChecked(true);
        QCOMPARE(shownRows(w).join(" "), QStringLiteral("Io sunrange[1] site[0] site[1]"));

        // A file as the fifth column.
        TIROM other = ed.win.eeprom;
        other.site[2] = 512;
        const QString path = f.dir.filePath("other.json");
        QCOMPARE(WriteParamFile(path, other, gears(), BlockSource::Editor, f.clock.now()), QString());
        f.dialogs.openAnswers << path;
        w->btFile->click();
        ed.settle();
        QCOMPARE(cell(w, "site[2]", TFCompare::colFile), QStringLiteral("512.00"));
        QCOMPARE(shownRows(w).join(" "), QStringLiteral("Io sunrange[1] site[0] site[1] site[2]"));
        QCOMPARE(w->tbCompare->horizontalHeaderItem(TFCompare::colFile)->text(),
                 QStringLiteral("File\nother.json"));

        // Opened again: the same window, the RAM read afresh; a failed read shows its status.
        f.server.faults.dropShare = 1;
        ed.click("CompareButton");
        QCOMPARE(ed.win.compareWindow(), w);
        QCOMPARE(w->edStatus->text(), Stamp + "GetROMP failed status:rtimeout");
        QCOMPARE(w->tbCompare->horizontalHeaderItem(TFCompare::colRam)->text(),
                 QStringLiteral("Tracker RAM\n(rtimeout)"));
        QCOMPARE(cell(w, "Io", TFCompare::colRam), QString());
        QCOMPARE(shownRows(w).join(" "), QStringLiteral("sunrange[1] site[0] site[1] site[2]"));
    }
};

QTEST_MAIN(TestCompare)
#include "test_compare.moc"
