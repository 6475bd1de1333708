// The park window: its table model kept consistent through a changing park, the
// rows' texts and the stored columns; then the whole program with a virtual park
// of 50 on 127.0.0.1: filtered by group, trackers that stop answering, a tracker
// opened in the technician's windows and given back to the park.
#include "AppFixture.h"
#include "ParkProcesses.h"
#include "TrackerPark.h"
#include "link/Link.h"
#include "park/readings/TrackersJson.h"
#include "park/view/MonitorWatch.h"
#include "park/view/ParkColumns.h"
#include "park/view/ParkRow.h"
#include "park/view/ParkSource.h"
#include "rpc/RPC.h"
#include "windows/ParkFilter.h"
#include "windows/ParkTableModel.h"
#include "windows/ParkWindow.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

Q_DECLARE_METATYPE(TrackerState)

namespace {
// A park whose trackers the test sets, telling of each change as a real source does.
class ScriptedPark final : public ParkSource {
public:
    QList<TrackerState> trackers;
    const QList<TrackerState>& states() const override { return trackers; }
    QString description() const override { return QStringLiteral("scripted"); }
    bool holdsLines() const override { return true; }
    bool reachableHere(int) const override { return true; }
    void change(int i, const TrackerState& s) {
        trackers[i] = s;
        emit trackerChanged(i);
    }
    void replace(const QList<TrackerState>& all) {
        trackers = all;
        emit trackersReplaced();
    }
};

TrackerState tracker(int i, bool up, const QString& group = {}) {
    TrackerState s;
    s.name = QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0'));
    s.group = group;
    s.port = QStringLiteral("socket://127.0.0.1:%1").arg(5000 + i);
    s.up = up;
    s.lastSeenMs = up ? QDateTime(QDate(2014, 3, 5), QTime(14, 7, 0)).toMSecsSinceEpoch() : 0;
    s.error = up ? QString() : QStringLiteral("no answer (rtimeout)");
    s.failures = up ? 0 : 1;
    s.asked = true;
    s.connection = 1;
    s.readings->take(PolledCommand::WhoAmI, {{"identity", "KORVA virtual"}, {"version", "0x101"}}, {});
    s.readings->take(
        PolledCommand::GetPos,
        QJsonObject{{"current", QJsonObject{{"tracker", QJsonObject{{"pa", 10.0 + i}, {"sa", 5.0}}}}},
                    {"target", QJsonObject{{"tracker", QJsonObject{{"pa", 10.0 + i}, {"sa", 7.5}}}}},
                    {"mode", QJsonObject{{"name", "SUN"}, {"number", 1}}}},
        {});
    return s;
}

QStringList column(const QAbstractItemModel& m, int c) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString();
    return out;
}

// A monitor of the test's own on 127.0.0.1: serves `document` as /trackers.json (any path) and
// closes each connection after its answer.
class FakeMonitor : public QObject {
public:
    QTcpServer server;
    QByteArray document;
    int served = 0;
    bool listen() {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->peek(65536).contains("\r\n\r\n")) return;
                    s->readAll();
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             QByteArray::number(document.size()) + "\r\nConnection: close\r\n\r\n" + document);
                    s->disconnectFromHost();
                    ++served;
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
};

// A monitor's document of the trackers (name, port, group), each answering; "polls" of the one
// named `unreadable` out of range.
QByteArray monitorDocument(const QList<QStringList>& trackers, const QString& unreadable = {}) {
    QList<TrackerState> states;
    for (const QStringList& t : trackers) {
        TrackerState s;
        s.name = t[0];
        s.port = t[1];
        s.group = t.value(2);
        s.asked = s.up = true;
        s.lastSeenMs = QDateTime::currentMSecsSinceEpoch();
        s.polls = 3;
        states << s;
    }
    QJsonObject doc = QJsonDocument::fromJson(TrackersDocument(states, 1)).object();
    QJsonArray all = doc["trackers"].toArray();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].toObject()["tracker"].toString() == unreadable) {
            QJsonObject o = all[i].toObject();
            o["polls"] = 1e300;
            all[i] = o;
        }
    doc["trackers"] = all;
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}
} // namespace

class TestParkWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    }

    // Ten rounds of a park that changes under the table: trackers go down and come back, the
    // list grows and shrinks. The model (and the sorted, filtered view over it) stays a valid
    // model throughout, and after each round shows exactly the park's trackers.
    void modelFollowsAChangingPark() {
        MovableClock clock;
        ScriptedPark park;
        ParkTableModel model(clock);
        ParkFilter filter;
        filter.setSourceModel(&model);
        QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester filterTester(&filter,
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.sort(ColState);
        filter.setGroup(QStringLiteral("a"));
        for (int i = 0; i < 20; ++i)
            park.trackers << tracker(i, true, i % 2 ? "a" : "b");
        model.setSource(&park);
        for (int round = 0; round < 10; ++round) {
            if (round % 3 == 2) {
                QList<TrackerState> other;
                const int n = 12 + 5 * round;
                for (int i = 0; i < n; ++i)
                    other << tracker(i, i % 4 != 0, i % 2 ? "a" : "b");
                park.replace(other);
            } else {
                for (int i = round; i < park.trackers.size(); i += 3)
                    park.change(i, tracker(i, (i + round) % 2 == 0, i % 2 ? "a" : "b"));
            }
            model.flush();
            QCOMPARE(model.rowCount(), park.trackers.size());
            QStringList names, states;
            ParkCounts expected;
            for (const TrackerState& s : park.trackers) {
                names << s.name;
                states << (s.up ? "answering" : "not answering");
                expected.add(ViewOfTracker(s, false, clock.now()));
            }
            QCOMPARE(column(model, ColName), names);
            QCOMPARE(column(model, ColState), states);
            QCOMPARE(model.counts().answering, expected.answering);
            QCOMPARE(model.counts().notAnswering, expected.notAnswering);
            // Filtered to group "a", sorted by state: the not answering first.
            int inA = 0;
            for (const TrackerState& s : park.trackers)
                inA += s.group == "a";
            QCOMPARE(filter.rowCount(), inA);
            const QStringList shown = column(filter, ColState);
            QVERIFY2(std::is_sorted(shown.begin(), shown.end(),
                                    [](const QString& a, const QString& b) {
                                        return a.startsWith("not") && !b.startsWith("not");
                                    }),
                     qPrintable(shown.join(',')));
        }
        model.setSource(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    // What a row says of a tracker in each condition, in words and not only in colour; readings
    // of a tracker that does not answer are not shown.
    void rowTexts_data() {
        QTest::addColumn<TrackerState>("state");
        QTest::addColumn<bool>("openedHere");
        QTest::addColumn<QString>("stateText");
        QTest::addColumn<QString>("paCurrent");
        QTest::addColumn<QString>("trackingError");
        TrackerState up = tracker(1, true);
        QTest::newRow("answering") << up << false << "answering"
                                   << "11.00\u00b0"
                                   << "2.50\u00b0";
        QTest::newRow("opened here") << up << true << "opened here"
                                     << "11.00\u00b0"
                                     << "2.50\u00b0";
        TrackerState lost = up;
        lost.up = false;
        lost.failures = 2;
        lost.error = "connection lost (connection closed by the gateway)";
        QTest::newRow("lost") << lost << false << "not answering since 14:07:00"
                              << ""
                              << "";
        TrackerState refused = tracker(2, false);
        refused.error = "cannot open port socket://127.0.0.1:5002: Connection refused";
        QTest::newRow("refused") << refused << false << "refused"
                                 << ""
                                 << "";
        TrackerState gone = lost;
        gone.error = refused.error;
        QTest::newRow("seen, then refused") << gone << false << "not answering since 14:07:00"
                                            << ""
                                            << "";
        // Down since an earlier day: the date with the time (in the C locale's short form).
        TrackerState days = lost;
        days.lastSeenMs = QDateTime(QDate(2014, 3, 2), QTime(14, 7, 0)).toMSecsSinceEpoch();
        QTest::newRow("down for days") << days << false << "not answering since 2 Mar 2014 14:07:00"
                                       << ""
                                       << "";
        QTest::newRow("not asked yet") <<
            [] {
                TrackerState s;
                s.name = "t9";
                s.error = NotAskedYetError;
                return s;
            }() << false << "not asked yet"
                                       << ""
                                       << "";
    }
    void rowTexts() {
        QFETCH(TrackerState, state);
        QFETCH(bool, openedHere);
        QFETCH(QString, stateText);
        QFETCH(QString, paCurrent);
        QFETCH(QString, trackingError);
        QLocale::setDefault(QLocale::c());
        const ParkRowView row =
            ViewOfTracker(state, openedHere, QDateTime(QDate(2014, 3, 5), QTime(14, 8, 0)));
        QCOMPARE(row.text[ColState], stateText);
        QCOMPARE(row.text[ColPaCurrent], paCurrent);
        QCOMPARE(row.text[ColTrackingError], trackingError);
        QCOMPARE(row.why, state.up ? QString() : state.error);
    }

    // "Last seen" as an age that follows the clock: seconds, minutes, hours, days; "never"; a
    // tracker seen "after" now (this computer's clock set back) is seen "0 s ago".
    void ageTexts_data() {
        QTest::addColumn<qint64>("agoSeconds"); // -1: never seen
        QTest::addColumn<QString>("text");
        QTest::newRow("just now") << qint64(0) << "0 s ago";
        QTest::newRow("seconds") << qint64(12) << "12 s ago";
        QTest::newRow("minutes") << qint64(4 * 60 + 30) << "4 min ago";
        QTest::newRow("hours") << qint64(3 * 3600 + 59) << "3 h ago";
        QTest::newRow("days") << qint64(2 * 86400 + 7) << "2 d ago";
        QTest::newRow("never") << qint64(-1) << "never";
        QTest::newRow("clock set back") << qint64(-3600 - 1) << "0 s ago";
    }
    void ageTexts() {
        QFETCH(qint64, agoSeconds);
        QFETCH(QString, text);
        const QDateTime now(QDate(2014, 3, 5), QTime(14, 8, 0));
        const qint64 seen = agoSeconds == -1 ? 0 : now.toMSecsSinceEpoch() - agoSeconds * 1000;
        QCOMPARE(AgeText(seen, now), text);
    }

    void summary() {
        ParkCounts c;
        c.total = 200;
        c.answering = 196;
        c.notAnswering = 3;
        c.refused = 1;
        c.drifted = 1;
        QCOMPARE(SummaryText(c, 200), "200 trackers: 196 answering, 3 not answering, 1 refused, 1 drifted");
        QCOMPARE(SummaryText(c, 12),
                 "200 trackers: 196 answering, 3 not answering, 1 refused, 1 drifted (12 shown)");
    }

    // The columns as the store keeps them: read back as written; a damaged text gives what it
    // can and every column still once.
    void storedColumns() {
        ParkColumnsView v = ParkColumnsView::Initial();
        v.columns.move(ColState, 0);
        v.columns[3].width = 200;
        v.columns[5].hidden = true;
        v.sortColumn = ColLastSeen;
        v.ascending = false;
        QCOMPARE(ParkColumnsView::fromText(v.toText()), v);

        const ParkColumnsView damaged = ParkColumnsView::fromText(
            "state:90,bogus:10,state:50,name:99999:hidden,port:abc|sort:nothing:up");
        QCOMPARE(damaged.columns.size(), int(ParkColumnCount));
        QCOMPARE(damaged.columns[0].column, int(ColState));
        QCOMPARE(damaged.columns[0].width, 90);
        QCOMPARE(damaged.columns[1].column, int(ColName));
        QCOMPARE(damaged.columns[1].width, 0);
        QVERIFY(damaged.columns[1].hidden);
        QCOMPARE(damaged.columns[2].column, int(ColPort));
        QCOMPARE(damaged.sortColumn, -1);
        QSet<int> each;
        for (const auto& c : damaged.columns)
            each.insert(c.column);
        QCOMPARE(each.size(), int(ParkColumnCount));
        // Every column hidden: one comes back.
        QStringList allHidden;
        for (int c = 0; c < ParkColumnCount; ++c)
            allHidden << QLatin1String(ColumnInfo(c).key) + QStringLiteral(":50:hidden");
        QVERIFY(!ParkColumnsView::fromText(allHidden.join(',')).columns.first().hidden);
    }

    // A monitor's address as the operator gives it; garbage is refused with a reason.
    void monitorAddress_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::newRow("host and port") << "http://127.0.0.1:9877"
                                       << "http://127.0.0.1:9877/trackers.json";
        QTest::newRow("its metrics page") << "http://127.0.0.1:9877/metrics"
                                          << "http://127.0.0.1:9877/trackers.json";
        QTest::newRow("under a path") << " http://127.0.0.1/korva/north/?x=1 "
                                      << "http://127.0.0.1/korva/north/trackers.json";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("another scheme") << "ftp://127.0.0.1/"
                                        << "";
        QTest::newRow("garbage") << "http://"
                                 << "";
    }
    void monitorAddress() {
        QFETCH(QString, given);
        QFETCH(QString, url);
        QString error;
        const QUrl made = MonitorWatch::TrackersUrl(given, &error);
        QCOMPARE(made.toString(), url);
        QCOMPARE(error.isEmpty(), !url.isEmpty());
    }

    // Watching a monitor, a tracker is opened here only where this computer reaches its port (names
    // only: nothing is looked up, and no address but the loopback is named).
    void reachableFromHere_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("monitorHost");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("monitor's loopback, monitor here") << "socket://127.0.0.1:4001"
                                                          << "127.0.0.1" << true;
        QTest::newRow("monitor's loopback, monitor elsewhere") << "socket://127.0.0.1:4001"
                                                               << "seam-monitor" << false;
        QTest::newRow("a gateway, monitor elsewhere") << "rfc2217://seam-gateway:4001"
                                                      << "seam-monitor" << true;
        QTest::newRow("a device, monitor here") << "/dev/ttyUSB0"
                                                << "localhost" << true;
        QTest::newRow("a device, monitor elsewhere") << "/dev/ttyUSB0"
                                                     << "seam-monitor" << false;
    }
    void reachableFromHere() {
        QFETCH(QString, port);
        QFETCH(QString, monitorHost);
        QFETCH(bool, reachable);
        QCOMPARE(MonitorWatch::PortReachableHere(port, monitorHost), reachable);
    }

    // Watching a monitor: the group choice lists the monitor's groups; a tracker whose numbers
    // are out of range is "unreadable: FIELD"; Open across the question (the monitor's list is
    // replaced while it is open) opens the tracker confirmed, found again by its name, or none.
    void watchingAMonitor() {
        VirtualTrackers t2;
        QVERIFY(t2.startOne(KORVA_TRACKER, 0));
        const QString nowhere = QStringLiteral("socket://127.0.0.1:%1").arg(FreeLocalPort());
        FakeMonitor monitor;
        QVERIFY(monitor.listen());
        monitor.document = monitorDocument(
            {{"t1", nowhere, "gw-a"}, {"t2", t2.ports[0], "gw-b"}, {"t3", nowhere}, {"t4", nowhere, "gw-a"}}, "t4");
        VirtualTrackers own;
        QVERIFY(own.startOne(KORVA_TRACKER, 0));
        AppFixture fx;
        fx.dir = std::make_unique<QTemporaryDir>();
        fx.systemPorts = {own.ports[0]};
        fx.startApp();
        QTRY_VERIFY(fx.app->CIF->isOpen());
        TFPark& w = fx.app->Park();
        QVERIFY(w.watchMonitor(monitor.url()));
        QTRY_COMPARE_WITH_TIMEOUT(w.source()->states().size(), 4, 10000);
        QStringList groups;
        QTRY_VERIFY_WITH_TIMEOUT(w.cbGroup->count() == 4, 10000);
        for (int i = 0; i < w.cbGroup->count(); ++i)
            groups << w.cbGroup->itemText(i);
        QCOMPARE(groups, (QStringList{"All groups", "(no group)", "gw-a", "gw-b"}));
        const QAbstractItemModel& shown = *w.tvPark->model();
        QTRY_COMPARE(shown.index(3, ColState).data().toString(), "unreadable: polls");
        QCOMPARE(shown.index(3, ColName).data().toString(), "t4");
        QTRY_VERIFY(w.lbSummary->text().contains("1 unreadable"));

        // Asked to open t2; while the question is open the monitor's list changes (t2 now second
        // of two, on the same port).
        const auto select = [&](const QString& name) {
            for (int r = 0; r < shown.rowCount(); ++r)
                if (shown.index(r, ColName).data().toString() == name) w.tvPark->selectRow(r);
        };
        const auto replaceWhileAsked = [&](const QByteArray& document) {
            fx.dialogs.whileShown = [&, document] {
                monitor.document = document;
                static_cast<MonitorWatch*>(w.source())->refresh();
                const QList<TrackerState> before = w.source()->states(); // a copy, kept for the test
                QTest::qWaitFor(
                    [&] {
                        const QList<TrackerState>& now = w.source()->states();
                        return now.size() != before.size() || now.value(0).name != before.value(0).name;
                    },
                    10000);
                fx.dialogs.whileShown = nullptr;
            };
        };
        select("t2");
        replaceWhileAsked(monitorDocument({{"t5", nowhere}, {"t2", t2.ports[0], "gw-b"}}));
        fx.dialogs.confirmAnswers = {true};
        w.openSelected();
        QCOMPARE(fx.dialogs.asked.size(), 1);
        QVERIFY(fx.dialogs.asked.first().startsWith("Open t2\n"));
        QCOMPARE(w.source()->states().size(), 2);
        QCOMPARE(w.handover()->opened(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(fx.app->CIF->portName(), t2.ports[0], 10000);
        QVERIFY(w.edStatus->text().contains("t2 opened here"));
        w.backToPark();
        QTRY_COMPARE(fx.app->CIF->portName(), own.ports[0]);

        // Gone while asked: nothing is opened, and that is said.
        QTRY_COMPARE(shown.rowCount(), 2);
        select("t5");
        replaceWhileAsked(monitorDocument({{"t2", t2.ports[0], "gw-b"}}));
        fx.dialogs.confirmAnswers = {true};
        w.openSelected();
        QCOMPARE(w.handover()->opened(), -1);
        QVERIFY2(w.edStatus->text().contains("t5 is no longer in the monitor's park: nothing opened"),
                 qPrintable(w.edStatus->text()));
        QCOMPARE(fx.app->CIF->portName(), own.ports[0]);
        fx.app->ReleaseWindows();
    }

    // The program with a virtual park of 50 (47 in one process, 3 on their own that the test
    // stops), polled every second by the park window.
    void parkOfFifty() {
        VirtualTrackers park;
        QVERIFY(park.start(KORVA_TRACKER, 47, {"--park", "47", "--pace-baud", "0"}));
        VirtualTrackers single[3];
        const QStringList groups{"gw-a", "gw-b", "gw-c", ""};
        QStringList lines{"# park of 50"};
        QMap<QString, QString> portOf;
        QSet<QString> inB, stopped;
        for (int i = 0; i < 50; ++i) {
            QString port;
            if (i < 47) {
                port = park.ports[i];
            } else {
                QVERIFY(single[i - 47].startOne(KORVA_TRACKER, 0));
                port = single[i - 47].ports[0];
            }
            const QString name = TrackerPark::Name(i, 50);
            const QString group = groups[i % 4];
            lines << name + ' ' + port + (group.isEmpty() ? QString() : ' ' + group);
            portOf[name] = port;
            if (group == "gw-b") inB << name;
            if (i >= 47) stopped << name;
        }
        const QString inventory = dir.filePath("park50.txt");
        QFile f(inventory);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lines.join('\n').toUtf8() + '\n');
        f.close();

        // The technician's own tracker, on the port the program opens at start.
        VirtualTrackers own;
        QVERIFY(own.startOne(KORVA_TRACKER, 0));
        AppFixture fx;
        fx.dir = std::make_unique<QTemporaryDir>();
        fx.systemPorts = {own.ports[0]};
        fx.startApp();
        QTRY_VERIFY(fx.app->CIF->isOpen());
        TFPark& w = fx.app->Park();
        w.pollIntervalMs = 1000;
        QVERIFY(w.openInventory(inventory));
        QVERIFY2(fx.dialogs.shown.isEmpty(), qPrintable(fx.dialogs.shown.join('\n')));
        QCOMPARE(fx.app->Params.LastPark(), QFileInfo(inventory).absoluteFilePath());
        QTRY_COMPARE_WITH_TIMEOUT(w.lbSummary->text(), "50 trackers: 50 answering, 0 not answering", 30000);

        // Filtered by a group: exactly its trackers.
        const QAbstractItemModel& shown = *w.tvPark->model();
        w.cbGroup->setCurrentIndex(w.cbGroup->findText("gw-b"));
        const QStringList namesInB = column(shown, ColName);
        QCOMPARE(namesInB.size(), inB.size());
        QCOMPARE(QSet<QString>(namesInB.begin(), namesInB.end()), inB);
        QCOMPARE(w.lbSummary->text(),
                 QStringLiteral("50 trackers: 50 answering, 0 not answering (%1 shown)").arg(inB.size()));
        w.cbGroup->setCurrentIndex(0);
        w.edFilter->setText(TrackerPark::Name(7, 50));
        QCOMPARE(column(shown, ColName), QStringList{TrackerPark::Name(7, 50)});
        w.edFilter->clear();
        QCOMPARE(shown.rowCount(), 50);

        // Three stopped: within a few intervals they, and only they, are not answering.
        for (VirtualTrackers& s : single)
            QVERIFY(s.stop());
        const auto notAnswering = [&] {
            QSet<QString> out;
            for (int r = 0; r < shown.rowCount(); ++r)
                if (shown.index(r, ColState).data().toString().startsWith("not answering since"))
                    out << shown.index(r, ColName).data().toString();
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(notAnswering(), stopped, 10000);
        QTRY_COMPARE(w.lbSummary->text(), "50 trackers: 47 answering, 3 not answering");

        // Double-click opens a tracker in the technician's windows.
        const QString name = TrackerPark::Name(12, 50);
        int index = -1;
        for (int i = 0; i < w.source()->states().size(); ++i)
            if (w.source()->states()[i].name == name) index = i;
        QVERIFY(index >= 0);
        int row = -1;
        for (int r = 0; r < shown.rowCount(); ++r)
            if (shown.index(r, ColName).data().toString() == name) row = r;
        QVERIFY(row >= 0);
        w.tvPark->scrollTo(shown.index(row, ColName));
        const QPoint at = w.tvPark->visualRect(shown.index(row, ColName)).center();
        QTest::mouseClick(w.tvPark->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.tvPark->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE_WITH_TIMEOUT(fx.app->CIF->portName(), portOf[name], 10000);
        QTRY_VERIFY(fx.app->CIF->isOpen());
        QCOMPARE(shown.index(row, ColState).data().toString(), "opened here");
        QTRY_VERIFY(w.source()->states()[index].paused);
        const int pollsBefore = w.source()->states()[index].polls;
        fx.action("meWhoAmI")->trigger();
        QTRY_COMPARE(fx.app->Remote->LastIdentity().port, portOf[name]);
        QCOMPARE(fx.app->Remote->LastIdentity().text.trimmed(),
                 shown.index(row, ColIdentity).data().toString());
        QVERIFY(fx.app->Remote->LastIdentity().text.contains("KORVA"));
        QVERIFY(w.btBack->isEnabled());

        // Back to park: the link returns to its own port and the park polls the tracker again.
        w.btBack->click();
        QTRY_COMPARE(fx.app->CIF->portName(), own.ports[0]);
        QTRY_VERIFY(fx.app->CIF->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(w.source()->states()[index].polls > pollsBefore, 10000);
        QTRY_COMPARE(shown.index(row, ColState).data().toString(), "answering");
        QVERIFY(!w.btBack->isEnabled());

        // The columns, their widths and the sort are kept with the window's view record.
        QHeaderView* header = w.tvPark->horizontalHeader();
        header->resizeSection(ColIdentity, 333);
        header->setSectionHidden(ColVersion, true);
        w.tvPark->sortByColumn(ColState, Qt::DescendingOrder);
        fx.app->Params.PutView(w);
        struct Columns : IViewWindow {
            QString text;
            QString viewName() const override { return "FPark"; }
            ViewRecord viewRecord() const override { return {}; }
            void setViewRecord(const ViewRecord&) override {}
            void setViewColumns(const QString& c) override { text = c; }
        } stored;
        fx.app->Params.GetView(stored);
        const ParkColumnsView v = ParkColumnsView::fromText(stored.text);
        QCOMPARE(v.sortColumn, int(ColState));
        QVERIFY(!v.ascending);
        for (const auto& c : v.columns) {
            if (c.column == ColIdentity) QCOMPARE(c.width, 333);
            QCOMPARE(c.hidden, c.column == ColVersion);
        }
        fx.app->ReleaseWindows(); // the park's lines close before the trackers end
    }
};

QTEST_MAIN(TestParkWindow)
#include "test_park_window.moc"
