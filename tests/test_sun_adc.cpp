// "Sun-Sensor" and "GetADC" under the offscreen platform: known answers from a
// scripted peer under the C locale and a decimal-comma locale, and both windows
// against the virtual tracker.
#include "LinkFixture.h"
#include "WindowFixture.h"
#include "params/IROM.h"
#include "readouts/SunMath.h"
#include "windows/AutoRefresh.h"
#include "windows/UGetADC.h"
#include "windows/USun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>
#include <bit>
#include <cmath>

namespace {
// Packs each float's exact bit pattern as four little-endian bytes, the layout the scripted
// replies carry.
QByteArray floats(const QList<float>& fs) {
    QByteArray b;
    for (float f : fs) {
        char le[4];
        qToLittleEndian(std::bit_cast<uint32_t>(f), le);
        b.append(le, 4);
    }
    return b;
}

// On a scripted peer that answers every call with `results`, or lets it time out while empty.
template <typename W> struct OnPeer : WindowOn<LinkFixture, W, EditorBlock::Own> {
    QByteArray results;
    OnPeer() {
        this->peer.onFrame = [this](const ScriptedPeer::Frame&, int) {
            // isNull and not isEmpty: QByteArray() is null, and that is how the tests make the
            // peer fall silent.
            if (!results.isNull()) this->peer.send(ScriptedPeer::replyFrame(results));
        };
    }
    QStringList texts(const QStringList& names) {
        QStringList t;
        for (const QString& n : names)
            t << this->edit(n)->text();
        return t;
    }
};

// The same order as the shown column of sunOffsets_data: q0 to q3, then Sum, PA and SA.
const QStringList SunFields = {"edq0", "edq1", "edq2", "edq3", "edSum", "edPA", "edSA"};
const QStringList AdcFields = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"};

// Adds two rows from the same values, one under the C locale and one under German. The first
// column is the comma flag, false then true, followed by the values.
template <typename... T> void bothLocales(const QString& name, const T&... values) {
    ((QTest::newRow(qPrintable(name + " / C")) << false) << ... << values);
    ((QTest::newRow(qPrintable(name + " / de")) << true) << ... << values);
}
// "auto" in one of the windows: reads while shown and checked, stops when closed, and says
// on the status line (after the read's own text) when it backs off from a silent tracker.
template <typename W>
void autoRefreshIn(const char* statusField, const QString& failedStatus, const QString& firstField,
                   const QString& firstValue) {
    OnPeer<W> f;
    // Eight values, so the same reply serves both windows.
    f.results = floats({1, 1, 0, 0, 0, 0, 0, 0});
    AutoRefresh* a = f.w->Auto;
    QCOMPARE(a->AutoBox->text(), "auto");
    a->AutoInterval->setCurrentIndex(0); // 0.5 s
    a->AutoBox->setChecked(true);
    // Checked but not shown: no polling yet.
    QVERIFY(!a->poll().polling());
    f.w->show();
    // At least two requests, so the read repeats on its own after the first.
    QTRY_VERIFY_WITH_TIMEOUT(f.peer.frames.size() >= 2, 5000);
    QCOMPARE(f.edit(firstField)->text(), firstValue);
    f.w->close();
    QVERIFY(!a->poll().polling());

    f.results = QByteArray(); // silent from now on
    // Three manual polls, each unanswered, after which the poller is expected to be backing off.
    for (int i = 0; i < 3; ++i) QVERIFY(a->poll().pollOnce());
    QVERIFY(a->poll().backingOff());
    QCOMPARE(f.edit(statusField)->text(), failedStatus + " - tracker not answering, every 5 s");
    // The fields still show the last good reading.
    QCOMPARE(f.edit(firstField)->text(), firstValue); // a failed read leaves the fields
}

// Turns every '.' into ','. The expected strings contain no other dots, so only decimal points
// change.
QStringList local(bool comma, QStringList l) {
    if (comma)
        for (QString& s : l)
            s.replace(u'.', u',');
    return l;
}
} // namespace

class TestSunAdc : public QObject {
    Q_OBJECT

    void useLocale(bool comma) {
        // The C locale otherwise; cleanup restores it after each test.
        if (comma) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // --- Sun-Sensor -----------------------------------------------------------------

    void sunOffsets_data() {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QList<float>>("q");         // q0 .. q3
        QTest::addColumn<QList<float>>("constants"); // sun2rad, sofs PA, sofs SA
        QTest::addColumn<QStringList>("shown");      // q0 .. q3, Sum, PA, SA
        // sun2rad 1 and no sensor offsets, so each angle is just the quadrant ratio converted from
        // radians to degrees.
        const QList<float> plain = {1.0f, 0.0f, 0.0f};
        bothLocales(
            "all zero", QList<float>{0, 0, 0, 0}, QList<float>{0.0434f, 0, 0},
            QStringList{"   0.000", "   0.000", "   0.000", "   0.000", "   0.000", "    0.00", "    0.00"});
        bothLocales(
            "sum 0.05 gives no offsets", QList<float>{0.05f, 0, 0, 0}, plain,
            QStringList{"   0.050", "   0.000", "   0.000", "   0.000", "   0.050", "    0.00", "    0.00"});
        // The 32-bit sum 0.1f lies just above 0.1.
        bothLocales(
            "sum 0.1f passes", QList<float>{0.1f, 0, 0, 0}, plain,
            QStringList{"   0.100", "   0.000", "   0.000", "   0.000", "   0.100", "   57.30", "   57.30"});
        bothLocales(
            "left column lit", QList<float>{1, 1, 0, 0}, plain,
            QStringList{"   1.000", "   1.000", "   0.000", "   0.000", "   2.000", "   57.30", "    0.00"});
        bothLocales(
            "negative sum -0.5", QList<float>{-0.5f, 0, 0, 0}, plain,
            QStringList{"  -0.500", "   0.000", "   0.000", "   0.000", "  -0.500", "   57.30", "   57.30"});
        // SA: top row (q0, q3) against the bottom row (q1, q2).
        bothLocales(
            "top row brighter", QList<float>{0.3f, 0.2f, 0.1f, 0.4f}, plain,
            QStringList{"   0.300", "   0.200", "   0.100", "   0.400", "   1.000", "    0.00", "   22.92"});
        bothLocales(
            "right column brighter", QList<float>{0.25f, 0, 0.5f, 0.25f}, QList<float>{0.5f, 0, 0},
            QStringList{"   0.250", "   0.000", "   0.500", "   0.250", "   1.000", "  -14.32", "    0.00"});
        bothLocales(
            "sensor offsets", QList<float>{1, 1, 0, 0}, QList<float>{0.0434f, 0.01f, -0.02f},
            QStringList{"   1.000", "   1.000", "   0.000", "   0.000", "   2.000", "    1.91", "    1.15"});
    }
    void sunOffsets() {
        QFETCH(bool, comma);
        QFETCH(QList<float>, q);
        QFETCH(QList<float>, constants);
        QFETCH(QStringList, shown);
        useLocale(comma);
        OnPeer<TFSun> f;
        // Written into the window's own block copy, from which the conversion takes its constants.
        f.block.sun2rad = constants[0];
        f.block.sofs[0] = constants[1];
        f.block.sofs[1] = constants[2];
        f.results = floats(q);
        f.w->SunButton->click();
        QCOMPARE(f.edit("meShow")->text(), "14.03.05 14:07:09 GetSun :ok");
        QCOMPARE(f.texts(SunFields), local(comma, shown));
        QCOMPARE(f.peer.frames.size(), 1);
        // Thirty-two bytes is the bare call with no argument after it.
        QCOMPARE(f.peer.frames[0].payload.size(), 32); // GetSun has no arguments
    }

    void sunTimeOutShowsItsStatus() {
        OnPeer<TFSun> f;
        f.w->SunButton->click();
        QCOMPARE(f.edit("meShow")->text(), "14.03.05 14:07:09 GetSun :rtimeout");
    }

    // The sums are formed in double precision: a small quadrant is not lost beside large ones.
    void sunSumKeepsSmallQuadrants() {
        // In float, 1e8 + 1 rounds back to 1e8, so the sum would come out 0. In double it stays 1.
        const SunOffsets r = ComputeSunOffsets({1e8f, 1.0f, -1e8f, 0.0f}, 1.0f, 0.0f, 0.0f);
        QCOMPARE(r.sum, 1.0f);
    }

    void sunLayout() {
        OnPeer<TFSun> f;
        QCOMPARE(f.w->objectName(), "FSun");
        QCOMPARE(f.w->windowTitle(), "Sun-Sensor");
        QCOMPARE(f.w->SunButton->text(), "Update");
        // q0 top left, q3 top right, q1 bottom left, q2 bottom right.
        f.w->show();
        auto at = [&](const char* n) { return f.edit(n)->geometry().center(); };
        // Geometry is only meaningful once the window has been laid out and shown.
        QTRY_VERIFY(f.w->isVisible());
        QVERIFY(at("edq0").x() < at("edq3").x() && at("edq0").y() == at("edq3").y());
        QVERIFY(at("edq1").x() < at("edq2").x() && at("edq1").y() == at("edq2").y());
        QVERIFY(at("edq0").y() < at("edq1").y() && at("edq0").x() == at("edq1").x());
    }

    // --- GetADC ---------------------------------------------------------------------

    void adc_data() {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QString>("choice");  // an item, or text typed into the box
        QTest::addColumn<int>("sigmodeSent"); // -1: nothing sent
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("status");
        // 24/11 and 99999.9f test rounding. In raw mode 1234.6 shows as 1235, -1.25 as -1 and
        // 99999.9 as 100000. With three decimals the float nearest 99999.9 prints as 99999.898.
        const QList<float> values = {1234.6f, 0.0f, 4095.0f, 2.4f, 24.0f / 11, -1.25f, 3000.7f, 99999.9f};
        bothLocales("raw", QString("raw"), 0, values,
                    QStringList{"    1235", "       0", "    4095", "       2", "       2", "      -1",
                                "    3001", "  100000"},
                    QString("14:07:09 status ok"));
        bothLocales("Volts", QString("Volts"), 1, values,
                    QStringList{"1234.600", "   0.000", "4095.000", "   2.400", "   2.182", "  -1.250",
                                "3000.700", "99999.898"},
                    QString("14:07:09 status ok"));
        bothLocales("physical", QString("physical"), 2, values,
                    QStringList{"1234.600", "   0.000", "4095.000", "   2.400", "   2.182", "  -1.250",
                                "3000.700", "99999.898"},
                    QString("14:07:09 status ok"));
        // findText is case-sensitive, so "VOLTS" is typed into the box. The window still matches
        // it to the Volts scaling and sends 1.
        bothLocales("typed name", QString("VOLTS"), 1, QList<float>{1, 2, 3, 4, 5, 6, 7, 8},
                    QStringList{"   1.000", "   2.000", "   3.000", "   4.000", "   5.000", "   6.000",
                                "   7.000", "   8.000"},
                    QString("14:07:09 status ok"));
        // Text that matches no scaling sends nothing and leaves every field empty.
        bothLocales("typed text", QString("amps"), -1, QList<float>{1, 2, 3, 4, 5, 6, 7, 8},
                    QStringList(8, ""), QString("error: no mode selected"));
    }
    void adc() {
        QFETCH(bool, comma);
        QFETCH(QString, choice);
        QFETCH(int, sigmodeSent);
        QFETCH(QList<float>, values);
        QFETCH(QStringList, shown);
        QFETCH(QString, status);
        useLocale(comma);
        OnPeer<TFGetADC> f;
        f.results = floats(values);
        const int item = f.w->SigModeBox->findText(choice);
        if (item >= 0)
            f.w->SigModeBox->setCurrentIndex(item);
        else
            f.w->SigModeBox->setEditText(choice);
        f.w->ADCButton->click();
        QCOMPARE(f.edit("eStatus")->text(), status);
        QCOMPARE(f.texts(AdcFields), local(comma, shown));
        if (sigmodeSent < 0) {
            QVERIFY(f.peer.frames.isEmpty());
            return;
        }
        QCOMPARE(f.peer.frames.size(), 1);
        // The argument after the 32-byte call is the mode as a 32-bit little-endian word. For
        // example, mode 1 gives 01000000. This only holds for single-digit modes.
        QCOMPARE(f.peer.frames[0].payload.mid(32),
                 QByteArray::fromHex("0" + QByteArray::number(sigmodeSent) + "000000"));
    }

    void adcTimeOutKeepsTheFields() {
        OnPeer<TFGetADC> f;
        f.results = floats({1, 2, 3, 4, 5, 6, 7, 8});
        f.w->ADCButton->click();
        const QStringList shown = f.texts(AdcFields);
        QCOMPARE(shown.first(), "   1.000");
        f.results = QByteArray();
        f.w->ADCButton->click();
        // A timeout shows its own status and does not clear the previous values.
        QCOMPARE(f.edit("eStatus")->text(), "error status returned from GetADC");
        QCOMPARE(f.texts(AdcFields), shown);
    }

    void adcLayout() {
        OnPeer<TFGetADC> f;
        QCOMPARE(f.w->objectName(), "FGetADC");
        QCOMPARE(f.w->windowTitle(), "GetADC");
        QCOMPARE(f.w->SigModeBox->currentText(), "physical");
        QCOMPARE(f.w->SigModeBox->count(), 3);
        QStringList labels;
        for (const QString& n : AdcFields) {
            auto* grid = static_cast<QGridLayout*>(f.w->layout());
            int row, column, rs, cs;
            grid->getItemPosition(grid->indexOf(f.edit(n)), &row, &column, &rs, &cs);
            // Each field's label is expected in the grid cell directly to its left.
            labels << qobject_cast<QLabel*>(grid->itemAtPosition(row, column - 1)->widget())->text();
        }
        QCOMPARE(labels, QStringList({"Powersupply", "Temperature", "Current PA", "Current SA", "Sun-Q0",
                                      "Sun-Q1", "Sun-Q2", "Sun-Q3"}));
        // The scaling's box shows "physical" whole.
        f.w->show();
        QLineEdit* choice = f.w->SigModeBox->lineEdit();
        // Four pixels of margin beyond the width of the word "physical".
        QTRY_VERIFY(choice->width() > choice->fontMetrics().horizontalAdvance("physical") + 4);
    }

    // Beside each value its unit: those of the values shown, whatever the box says since.
    void adcUnits() {
        OnPeer<TFGetADC> f;
        f.results = floats({24, 31.5f, 1.2f, 0.05f, 0.9f, 0.6f, 1.1f, 1.4f});
        auto units = [&] {
            QStringList u;
            for (int i = 1; i <= 8; ++i) u << f.w->findChild<QLabel*>(QStringLiteral("Unit%1").arg(i))->text();
            return u;
        };
        // Units in physical mode. The four sun quadrants have none.
        const QStringList physical = {"V", "\u00B0C", "A", "A", "", "", "", ""};
        QCOMPARE(units(), physical); // the box's scaling before the first reading
        f.w->SigModeBox->setCurrentIndex(eVOLT);
        // Changing the box alone does not change the units; only a reading does.
        QCOMPARE(units(), physical); // nothing read in volts yet
        f.w->ADCButton->click();
        QCOMPARE(units(), QStringList(8, "V"));
        f.w->SigModeBox->setCurrentIndex(eRAW);
        f.w->ADCButton->click();
        QCOMPARE(units(), QStringList(8, "counts"));
        f.results = QByteArray(); // a failed reading keeps values and units
        f.w->SigModeBox->setCurrentIndex(ePHYS);
        f.w->ADCButton->click();
        // The failed reading in physical mode leaves the raw units of the last good reading.
        QCOMPARE(units(), QStringList(8, "counts"));
    }

    // Enter in the window reads the signals, as "Update" does.
    void adcEnterUpdates() {
        OnPeer<TFGetADC> f;
        f.results = floats({1, 2, 3, 4, 5, 6, 7, 8});
        f.w->show();
        f.w->activateWindow();
        // Key events only reach the line edit once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.w->SigModeBox->lineEdit()->setFocus();
        // Return in the box's line edit reads the signals, exactly one request.
        QTest::keyClick(f.w->SigModeBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.peer.frames.size(), 1);
        QCOMPARE(f.edit("Edit1")->text(), "   1.000");
    }

    // --- Live refresh ----------------------------------------------------------------

    void autoRefresh() {
        autoRefreshIn<TFSun>("meShow", "14.03.05 14:07:09 GetSun :rtimeout", "edq0", "   1.000");
        autoRefreshIn<TFGetADC>("eStatus", "error status returned from GetADC", "Edit1", "   1.000");
    }

    // A read that sends nothing (no scaling chosen) neither answers nor fails.
    void autoRefreshWithoutAScalingSendsNothing() {
        OnPeer<TFGetADC> f;
        f.w->SigModeBox->setEditText("amps");
        // Four polls, none of which sends a call, so there is no silence to back off from.
        for (int i = 0; i < 4; ++i) QVERIFY(f.w->Auto->poll().pollOnce());
        QVERIFY(!f.w->Auto->poll().backingOff());
        QVERIFY(f.peer.frames.isEmpty());
        QCOMPARE(f.edit("eStatus")->text(), "error: no mode selected");
    }

    // --- Against the virtual tracker ----------------------------------------------

    // In sun mode the tracker turns to the sun: the sensor is fully lit and shows
    // (almost) no offset; the supply reads about 24 V.
    void bothWindowsOnTheTracker_data() {
        QTest::addColumn<bool>("comma");
        // No columns beyond the comma flag.
        bothLocales("tracker");
    }
    void bothWindowsOnTheTracker() {
        QFETCH(bool, comma);
        useLocale(comma);
        WindowOn<TrackerFixture, TFSun, EditorBlock::Own> sun;
        // Preset to a non-zero value, so the call must overwrite it.
        uint32_t err = 9;
        QCOMPARE(sun.remote.SetMode(SUN, err), ok);
        sun.skewMs += 60000;
        sun.w->SunButton->click();
        QCOMPARE(sun.edit("meShow")->text(), "14.03.05 14:07:09 GetSun :ok");
        const QLocale loc;
        // Parses with the current default locale, so a decimal comma reads correctly.
        auto shown = [&](const char* n) { return loc.toDouble(sun.edit(n)->text().trimmed()); };
        // A sum close to 4, with both offsets under half a degree.
        QVERIFY(std::fabs(shown("edSum") - 4.0) < 0.1);
        QVERIFY(std::fabs(shown("edPA")) < 0.5);
        QVERIFY(std::fabs(shown("edSA")) < 0.5);

        // A second window on the same context, and so on the same link, as the sun window.
        TFGetADC adc(sun.ctx);
        adc.FormCreate();
        adc.ensureBuilt(); // its controls, as its first opening makes them
        adc.ADCButton->click();
        QCOMPARE(adc.eStatus->text(), "14:07:09 status ok");
        QVERIFY(std::fabs(loc.toDouble(adc.Edit1->text().trimmed()) - 24.0) < 0.5);
        adc.SigModeBox->setCurrentIndex(eRAW);
        adc.ADCButton->click();
        QVERIFY(!adc.Edit1->text().contains(loc.decimalPoint()));
        // 24 V / 11 is 2.182 V, and 2.182 / 3.3 * 4095 is about 2707 counts, within a tolerance of
        // 50.
        QVERIFY(std::abs(adc.Edit1->text().trimmed().toInt() - 2707) < 50); // 24 V / 11 of 3.3 V in 12 bits
    }
};

// The windows are widgets, so a full application object is needed.
QTEST_MAIN(TestSunAdc)
#include "test_sun_adc.moc"
