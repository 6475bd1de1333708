// The virtual tracker in-process on a pseudo-terminal, driven through the
// program's own remote procedure client.
#include "BlockHelpers.h"
#include "LinkFixture.h"

#include <QTest>
#include <QtEndian>
#include <cmath>
#include <set>

class TestTracker : public QObject {
    Q_OBJECT
    std::unique_ptr<TrackerFixture> f;

    void elapse(qint64 ms) { f->skewMs += ms; }

    struct Position {
        EStatus st;
        Emode mode{};
        Esubm subm{};
        Single4 trg{}, pos{};
        Int4 raw{};
        uint32_t flg = 0;
    };
    Position position() {
        Position p{};
        p.st = f->remote.GetPos(p.mode, p.subm, p.trg, p.pos, p.raw, p.flg);
        return p;
    }

private slots:
    void init() {
        f = std::make_unique<TrackerFixture>();
        QVERIFY(f->connect());
    }
    void cleanup() { f.reset(); }

    void identityAndParameterBlock() {
        uint32_t v = 0;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), ok);
        QCOMPARE(v, 0x101u);
        QVERIFY(s.startsWith("KORVA"));

        TIROM b{};
        uint32_t romstatus = 9, error = 9;
        QCOMPARE(f->remote.GetROMP(b, romstatus), ok);
        QCOMPARE(uint32_t(b.ChkSum), 0x0000FD71u);
        QCOMPARE(romstatus, 0u);
        b.tbits = 5;
        QCOMPARE(f->remote.SetROMP(b), ok);
        QCOMPARE(f->remote.GetROMP(b, romstatus), ok);
        QCOMPARE(b.tbits, 5u);
        QCOMPARE(romstatus, 1u); // RAM differs from flash
        QCOMPARE(f->remote.ROMPrw(1, error), ok);
        QCOMPARE(error, 0u);
        QCOMPARE(f->remote.GetROMP(b, romstatus), ok);
        QCOMPARE(romstatus, 0u);
        QCOMPARE(f->remote.ROMPrw(2, error), ok); // erase: flash back to the defaults
        QCOMPARE(f->remote.ROMPrw(0, error), ok); // and read into RAM
        QCOMPARE(f->remote.GetROMP(b, romstatus), ok);
        QCOMPARE(b.tbits, 0u);
        QCOMPARE(f->remote.ROMPrw(7, error), ok);
        QCOMPARE(error, 1u);
    }

    // The model's time starts at its first use, so a clock started after the model was made
    // (as the fixture's is) does not throw it centuries off.
    void clockStartsAtItsStartingTime() {
        TRTC t{};
        QCOMPARE(f->remote.GetDateTime(t), ok);
        const QDateTime start = TrackerFixture::Start;
        QCOMPARE(QDate(2000 + int(t.yy), int(t.mm), int(t.dd)), start.date());
        QVERIFY(QTime(int(t.ho), int(t.mi), int(t.se)) <= start.time().addSecs(2));

        bool started = false;
        TrackerModel model([&] { return started ? qint64(5) : qint64(9'000'000'000'000); }, start);
        started = true;
        QCOMPARE(model.now(), start.addMSecs(0));
        QCOMPARE(model.dateTime().yy, 24u);
    }

    void clockRunsFromWhenSet() {
        QCOMPARE(f->remote.SetDateTime(TRTC{24, 12, 24, 23, 59, 58, 3}), ok);
        elapse(3000);
        TRTC t{};
        QCOMPARE(f->remote.GetDateTime(t), ok);
        QCOMPARE(t.yy, 24u);
        QCOMPARE(t.mm, 12u);
        QCOMPARE(t.dd, 25u);
        QCOMPARE(t.ho, 0u);
        QCOMPARE(t.mi, 0u);
        QVERIFY(t.se == 1u || t.se == 2u);
        QCOMPARE(t.dw, 4u); // 25 December 2024 was a Wednesday
        Emode mode{};
        Esubm subm{};
        QCOMPARE(f->remote.GetMode(mode, subm), ok);
        QCOMPARE(subm, REWIND);
    }

    void modesAndPositions() {
        uint32_t err = 9;
        QCOMPARE(f->remote.SetMode(INIT, err), ok);
        QCOMPARE(err, 1u);
        QCOMPARE(f->remote.SetMode(9, err), ok);
        QCOMPARE(err, 2u);
        QCOMPARE(f->remote.SetPos(TRACKER, 0.2f, 0.1f, err), ok);
        QCOMPARE(err, 3u); // not in REMOTE
        QCOMPARE(f->remote.SetMode(REMOTE, err), ok);
        QCOMPARE(err, 0u);
        QCOMPARE(f->remote.SetPos(TRACKER, 0.2f, 0.1f, err), ok);
        QCOMPARE(err, 0u);

        Position p = position();
        QCOMPARE(p.st, ok);
        QCOMPARE(p.mode, REMOTE);
        QCOMPARE(p.subm, DAY);
        QVERIFY(p.pos[0] < 0.2f); // still on its way
        elapse(5000);
        p = position();
        QCOMPARE(p.st, ok);
        QCOMPARE(p.trg[0], 0.2f);
        QCOMPARE(p.pos[0], 0.2f);
        QCOMPARE(p.pos[1], 0.1f);
        QCOMPARE(p.raw[0], int32_t(std::lround(0.2 * 9380 / (2 * M_PI))));
        QCOMPARE(p.raw[2], 3 * p.raw[0]);

        QCOMPARE(f->remote.SetPos(TRACKER, 0.0f, 2.0f, err), ok); // SA beyond 2345 counts
        QCOMPARE(err, 1u);
        p = position();
        QCOMPARE(p.st, ok);
        QCOMPARE(p.trg[1], float(2345 * 2 * M_PI / 9380));
    }

    void zeroSearchAndMotors() {
        int32_t ercode = 9;
        uint32_t axis = 0, err = 0;
        QCOMPARE(f->remote.FindZero(0, ercode), ok);
        QCOMPARE(ercode, -1);
        QCOMPARE(f->remote.FindZero(0x0201, ercode), ok);
        QCOMPARE(ercode, 0);
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, uint32_t(PAccwsearch | SAcwsearch));
        elapse(TrackerModel::SearchMs);
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, uint32_t(PAzerofound | PAposvalid | SAzerofound | SAposvalid));

        QCOMPARE(f->remote.SetMode(REMOTE, err), ok);
        QCOMPARE(f->remote.RunMotors(1, 938, 0), ok); // a tenth of a turn per second
        elapse(1000);
        Position p = position();
        QCOMPARE(p.st, ok);
        QVERIFY(p.raw[0] >= 938 && p.raw[0] < 1100);
        std::array<float, 8> sigs{};
        QCOMPARE(f->remote.GetADC(ePHYS, sigs), ok);
        QVERIFY(sigs[2] > 1.0f); // PA motor current while it runs
        QCOMPARE(f->remote.RunMotors(0, 0, 0), ok);
        elapse(1000);
        p = position();
        QCOMPARE(p.st, ok);
        const int32_t stopped = p.raw[0];
        elapse(1000);
        p = position();
        QCOMPARE(p.st, ok);
        QCOMPARE(p.raw[0], stopped);
        // Running into the travel limit stops the motor and writes a log entry.
        QCOMPARE(f->remote.RunMotors(1, -9380, 0), ok);
        elapse(5000);
        p = position();
        QCOMPARE(p.st, ok);
        QCOMPARE(p.raw[0], -5211);
        QString s;
        bool limitLogged = false;
        for (int i = 0; i < 20 && f->remote.GetLog(i, s) == ok && !s.isEmpty(); ++i)
            limitLogged |= s.contains("limit reached PA");
        QVERIFY(limitLogged);
    }

    // In sun mode the tracker turns to the sun, and the sensor then shows (almost) no error
    // when read the way the Sun window reads it.
    void sunSensorFollowsTheSun() {
        uint32_t err = 0;
        QCOMPARE(f->remote.SetMode(SUN, err), ok);
        elapse(60000);
        std::array<float, 4> q{};
        QCOMPARE(f->remote.GetSun(q), ok);
        const float sum = q[0] + q[1] + q[2] + q[3];
        QVERIFY(sum > 3.9f);
        const double dPA = ((q[0] + q[1]) - (q[2] + q[3])) / sum;
        QVERIFY(std::fabs(dPA * 0.0434 * RAD2DEG) < 0.5);

        // Pointing away from the sun by 0.02 rad in PA shows as that error.
        QCOMPARE(f->remote.SetMode(REMOTE, err), ok);
        Position p = position();
        QCOMPARE(p.st, ok);
        QCOMPARE(f->remote.SetPos(TRACKER, p.pos[0] - 0.02f, p.pos[1], err), ok);
        elapse(2000);
        QCOMPARE(f->remote.GetSun(q), ok);
        const float sum2 = q[0] + q[1] + q[2] + q[3];
        const double seen = ((q[0] + q[1]) - (q[2] + q[3])) / sum2 * 0.0434;
        QVERIFY2(std::fabs(seen - 0.02) < 0.003, qPrintable(QString::number(seen)));
    }

    void analogueScalings() {
        std::array<float, 8> raw{}, volts{}, phys{};
        QCOMPARE(f->remote.GetADC(eRAW, raw), ok);
        QCOMPARE(f->remote.GetADC(eVOLT, volts), ok);
        QCOMPARE(f->remote.GetADC(ePHYS, phys), ok);
        QVERIFY(std::fabs(phys[0] - 24.0f) < 0.5f);
        QVERIFY(std::fabs(volts[0] - phys[0] / 11) < 0.05f);
        QVERIFY(std::fabs(raw[0] - std::round(volts[0] / 3.3f * 4095)) <= 2);
        QVERIFY(phys[1] > 20 && phys[1] < 40);
    }

    void memoryArea() {
        uint32_t adr = 0x20000100, bytes = 0;
        int32_t n = 4, value = int32_t(0xA1B2C3D4);
        QCOMPARE(f->remote.SetMem(adr, n, value), ok);
        QCOMPARE(uint32_t(value), 0xA1B2C3D4u);
        QCOMPARE(f->remote.GetMem(0x20000100, 2, bytes), ok);
        QCOMPARE(bytes, 0xC3D4u);
        QCOMPARE(f->remote.GetMem(0x20000103, 1, bytes), ok);
        QCOMPARE(bytes, 0xA1u);
        n = -4; // reads without writing
        value = 0;
        QCOMPARE(f->remote.SetMem(adr, n, value), ok);
        QCOMPARE(uint32_t(value), 0xA1B2C3D4u);
        n = 3; // refused
        value = 7;
        QCOMPARE(f->remote.SetMem(adr, n, value), ok);
        QCOMPARE(n, 0);
        QCOMPARE(f->remote.GetMem(0x20000000, 4, bytes), ok);
        QCOMPARE(bytes, 0x23456789u);
    }

    void messageLogAndLevel() {
        uint32_t err = 0;
        QCOMPARE(f->remote.SetMode(SUN, err), ok);
        QCOMPARE(f->remote.SetMode(CLOCK, err), ok);
        QString s;
        QCOMPARE(f->remote.GetLog(0, s), ok);
        QVERIFY(s.startsWith("0001 ") && s.endsWith("mode SUN"));
        QCOMPARE(f->remote.GetLog(1, s), ok);
        QVERIFY(s.endsWith("mode CLOCK"));
        QCOMPARE(f->remote.GetLog(2, s), ok);
        QCOMPARE(s, QString());
        QCOMPARE(f->remote.GetLog(-1, s), ok);
        QCOMPARE(s, QStringLiteral("log cleared"));
        QCOMPARE(f->remote.GetLog(0, s), ok);
        QCOMPARE(s, QString());

        TRemoteLevel was{};
        QCOMPARE(f->remote.SetLogMode(eEXTENSIVE, was), ok);
        QCOMPARE(was, eSHORT);
        f->server.startStatusOutput();
        QTRY_VERIFY_WITH_TIMEOUT(!f->linesContaining("status ").isEmpty(), 5000);
        QCOMPARE(f->remote.SetLogMode(eSEVERE, was), ok);
        QCOMPARE(was, eEXTENSIVE);
    }

    void typedLineEchoed() {
        f->cif.WriteRaw("hello\r");
        QTRY_COMPARE(f->linesContaining("typed: hello").size(), 1);
    }

    // Each fault: the status the engine promises, the value it returns (the model's word at the
    // start of its memory area; 0x11111111 is the caller's value, left as it was) and the number
    // of frames the tracker saw.
    void faults_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<uint32_t>("value");
        QTest::addColumn<int>("frames");
        const uint32_t word = 0x23456789, kept = 0x11111111;
        QTest::newRow("none") << "none" << int(ok) << word << 1;
        QTest::newRow("silent") << "drop" << int(rtimeout) << kept << 2;
        QTest::newRow("first attempt only") << "dropFirst" << int(ok) << word << 2;
        QTest::newRow("late, taken by the second attempt") << "late150" << int(ok) << word << 2;
        QTest::newRow("later than both attempts") << "late400" << int(rtimeout) << kept << 2;
        // A damaged reply's results are copied all the same, as they always were; its status says so.
        QTest::newRow("bad checksum") << "badChecksum" << int(chkserr) << word << 1;
        QTest::newRow("stray frame after the reply") << "strayFrame" << int(ok) << word << 1;
        QTest::newRow("text inside the stream") << "textInStream" << int(ok) << word << 1;
        QTest::newRow("reply cut short") << "cutReply" << int(rtimeout) << kept << 2;
        QTest::newRow("call echoed by the line") << "echo" << int(ok) << word << 1;
        QTest::newRow("reply without results") << "headerOnly" << int(bcerror) << kept << 1;
        QTest::newRow("reply delivered twice") << "duplicateLate" << int(ok) << word << 1;
        QTest::newRow("ids not echoed") << "fixedXid" << int(ok) << word << 1;
    }
    void faults() {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(uint32_t, value);
        QFETCH(int, frames);
        TrackerFaults& fl = f->server.faults;
        if (fault == "drop") fl.dropShare = 1.0;
        if (fault == "dropFirst") fl.dropFirst = true;
        if (fault == "late150") fl.lateMs = 150;
        if (fault == "late400") fl.lateMs = 400;
        if (fault == "badChecksum") fl.badChecksum = true;
        if (fault == "strayFrame") fl.strayFrame = true;
        if (fault == "textInStream") fl.textInStream = true;
        if (fault == "cutReply") fl.cutReply = true;
        if (fault == "echo") fl.echo = true;
        if (fault == "headerOnly") fl.headerOnly = true;
        if (fault == "duplicateLate") fl.duplicateLateMs = 40;
        if (fault == "fixedXid") fl.fixedXid = true;
        uint32_t bytes = 0x11111111;
        QCOMPARE(int(f->remote.GetMem(0x20000000, 4, bytes)), status);
        QCOMPARE(bytes, value);
        if (fault == "textInStream") QCOMPARE(f->linesContaining("note: text inside the stream").size(), 1);
        // The link recovers at once: the next exchange gets its own answer, also while late
        // replies, a stray frame or the other attempt's reply are still on their way.
        fl = TrackerFaults{};
        uint32_t v = 0;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), ok);
        QCOMPARE(v, 0x101u);
        QCOMPARE(s, QString::fromLatin1(f->model.identity()));
        QCOMPARE(f->server.callsReceived, frames + 1);
        if (fault == "strayFrame") {
            // The stray frame comes 30 ms after the reply; a call made after it still gets its own answer.
            QTRY_COMPARE(f->server.unaskedSent, 1);
            QCOMPARE(f->remote.GetMem(0x20000000, 4, bytes), ok);
            QCOMPARE(bytes, 0x23456789u);
        }
    }

    // At a real line's pace, both ways, every procedure goes out once and brings the tracker's
    // values: the reply wait follows the line (100 ms and the time the call and the reply take
    // at its baud rate), counted from when the call has left. At 2400 baud a parameter block
    // takes about 0.8 s each way, eight times the old fixed 100 ms.
    void everyProcedureAtTheLinesPace_data() {
        QTest::addColumn<int>("baud");
        QTest::newRow("9600") << 9600;
        QTest::newRow("2400") << 2400;
    }
    void everyProcedureAtTheLinesPace() {
        QFETCH(int, baud);
        f->params.RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(ComKey), true);
        f->params.regist.WriteString("BaudRate", QString::number(baud));
        f->params.regist.CloseKey();
        QVERIFY(f->connect());
        QCOMPARE(f->cif.lineBaud(), baud);
        f->server.setPaceBaud(baud);
        TrackerModel& m = f->model;
        TRemote& r = f->remote;
        const auto near = [](float got, float want, float tolerance) {
            return std::abs(got - want) <= tolerance;
        };
        // In this order: the sun and the signals while the axes rest, the axis status before a
        // zero search changes it.
        const std::vector<std::pair<const char*, std::function<void()>>> calls = {
            {"WhoAmI",
             [&] {
                 uint32_t v = 0;
                 QString s;
                 QCOMPARE(r.WhoAmI(v, s), ok);
                 QCOMPARE(v, m.version());
                 QCOMPARE(s.toLatin1(), m.identity());
             }},
            {"SetROMP, whose call alone takes 0.8 s at 2400 baud",
             [&] {
                 TIROM b = m.rom();
                 b.tbits = 5;
                 QCOMPARE(r.SetROMP(b), ok);
                 QCOMPARE(bytesOf(m.rom()), bytesOf(b));
             }},
            {"GetROMP",
             [&] {
                 TIROM b{};
                 uint32_t status = 9;
                 QCOMPARE(r.GetROMP(b, status), ok);
                 QCOMPARE(bytesOf(b), bytesOf(m.rom()));
                 QCOMPARE(status, 1u); // RAM differs from flash
             }},
            {"ROMPrw",
             [&] {
                 uint32_t error = 9;
                 QCOMPARE(r.ROMPrw(1, error), ok);
                 QCOMPARE(error, 0u);
                 QCOMPARE(m.romStatus(), 0u);
             }},
            {"SetDateTime",
             [&] {
                 QCOMPARE(r.SetDateTime(TRTC{25, 3, 16, 10, 15, 0, 0}), ok);
                 QCOMPARE(m.dateTime().dd, 16u);
             }},
            {"GetDateTime",
             [&] {
                 TRTC t{};
                 QCOMPARE(r.GetDateTime(t), ok);
                 QCOMPARE(QList<uint32_t>({t.yy, t.mm, t.dd, t.ho, t.mi}),
                          QList<uint32_t>({25, 3, 16, 10, 15}));
             }},
            {"GetSun",
             [&] {
                 std::array<float, 4> q{};
                 QCOMPARE(r.GetSun(q), ok);
                 const std::array<float, 4> want = m.sun();
                 for (int i = 0; i < 4; ++i)
                     QVERIFY2(near(q[i], want[i], 1e-3f), qPrintable(QString::number(q[i])));
             }},
            {"GetADC",
             [&] {
                 std::array<float, 8> v{};
                 QCOMPARE(r.GetADC(eVOLT, v), ok);
                 const std::array<float, 8> want = m.adc(eVOLT);
                 for (int i = 0; i < 8; ++i)
                     QVERIFY2(near(v[i], want[i], 0.01f), qPrintable(QString::number(v[i])));
             }},
            {"SetMode",
             [&] {
                 uint32_t err = 9;
                 QCOMPARE(r.SetMode(REMOTE, err), ok);
                 QCOMPARE(err, 0u);
                 QCOMPARE(m.mode(), uint32_t(REMOTE));
             }},
            {"GetMode",
             [&] {
                 Emode mode{};
                 Esubm subm{};
                 QCOMPARE(r.GetMode(mode, subm), ok);
                 QCOMPARE(mode, REMOTE);
                 QCOMPARE(subm, m.submode());
             }},
            {"SetPos",
             [&] {
                 uint32_t err = 9;
                 QCOMPARE(r.SetPos(TRACKER, 0.2f, 0.1f, err), ok);
                 QCOMPARE(err, 0u);
             }},
            {"GetPos",
             [&] {
                 const Position p = position();
                 QCOMPARE(p.st, ok);
                 QCOMPARE(p.mode, REMOTE);
                 QCOMPARE(p.trg[2], 0.2f);
                 QCOMPARE(p.trg[3], 0.1f);
             }},
            {"SetMem",
             [&] {
                 uint32_t adr = 0x20000310;
                 int32_t n = 4, v = 0x1311FF02;
                 QCOMPARE(r.SetMem(adr, n, v), ok);
                 QCOMPARE(m.getMem(0x20000310, 4), 0x1311FF02u);
             }},
            {"GetMem",
             [&] {
                 uint32_t v = 0;
                 QCOMPARE(r.GetMem(0x20000310, 4, v), ok);
                 QCOMPARE(v, 0x1311FF02u);
             }},
            {"ChkAxis",
             [&] {
                 uint32_t axis = 0;
                 QCOMPARE(r.ChkAxis(axis), ok);
                 QCOMPARE(axis, m.axisStatus());
             }},
            {"FindZero",
             [&] {
                 int32_t ercode = 9;
                 QCOMPARE(r.FindZero(0x0101, ercode), ok);
                 QCOMPARE(ercode, 0);
             }},
            {"GetLog",
             [&] {
                 QString s;
                 QCOMPARE(r.GetLog(0, s), ok);
                 QCOMPARE(s.toLatin1(), m.logEntry(0));
             }},
            {"RunMotors", [&] { QCOMPARE(r.RunMotors(0, 0, 0), ok); }},
            {"SetLogMode",
             [&] {
                 TRemoteLevel was = eEXTENSIVE;
                 QCOMPARE(r.SetLogMode(eSEVERE, was), ok);
                 QCOMPARE(was, eSHORT);
                 QCOMPARE(m.logLevel(), uint32_t(eSEVERE));
             }},
        };
        for (const auto& [name, call] : calls) {
            const int callsBefore = f->server.callsReceived, repliesBefore = f->server.repliesSent;
            call();
            if (QTest::currentTestFailed()) return qWarning("in the call of %s", name);
            QVERIFY2(f->server.callsReceived == callsBefore + 1, name);
            QVERIFY2(f->server.repliesSent == repliesBefore + 1, name);
        }
    }

    // At 2400 baud a retried exchange's second reply comes a whole reply wait (about 0.4 s for
    // GetMem) after the exchange ended: the next call waits for it, since the late-reply windows
    // are counted in reply waits, and gets its own value, not the late one of the same length.
    void lateReplyAtTheLinesPace() {
        f->params.RegOpen(KEY_ALL_ACCESS, QString::fromLatin1(ComKey), true);
        f->params.regist.WriteString("BaudRate", "2400");
        f->params.regist.CloseKey();
        QVERIFY(f->connect());
        f->server.setPaceBaud(2400);
        uint32_t adr = 0x20000400, value = 0;
        int32_t n = 4, word = 0x01010101;
        QCOMPARE(f->remote.SetMem(adr, n, word), ok);
        f->server.faults.lateMs = f->remote.replyTimeout();   // the first attempt's reply misses its wait
        QCOMPARE(f->remote.GetMem(0x20000400, 4, value), ok); // taken by the second attempt
        QCOMPARE(value, 0x01010101u);
        QCOMPARE(f->server.callsReceived, 3);
        f->server.faults.lateMs = 0;
        QCOMPARE(f->remote.GetMem(0x20000000, 4, value), ok);
        QCOMPARE(value, f->model.getMem(0x20000000, 4));
        QCOMPARE(f->server.callsReceived, 4);
    }

    // Every reply delivered twice, the copy as late as a call's reply: a tracker that echoes ids
    // gets each result right; one that does not gets those a same-length copy cannot spoil.
    void duplicatedReplies_data() {
        QTest::addColumn<bool>("fixedXid");
        QTest::newRow("echoing") << false;
        QTest::newRow("not echoing") << true;
    }
    void duplicatedReplies() {
        QFETCH(bool, fixedXid);
        f->server.faults.fixedXid = fixedXid;
        // Each copy comes while the next call waits for its reply, from the connection's first
        // call on: the copy of the first call's reply comes before the tracker has shown
        // whether it echoes ids.
        f->server.faults.lateMs = 20;
        f->server.faults.duplicateLateMs = 10;
        const uint32_t a = 0x20000200, b = 0x20000204;
        int right = 0, answered = 0;
        for (int i = 0; i < 20; ++i) {
            const uint32_t fresh = 5000 + 8 * i;
            for (uint32_t at : {a, b}) { // on the tracker's side, no call
                uint32_t where = at;
                int32_t n = 4, v = int32_t(fresh + at - a);
                f->model.setMem(where, n, v);
            }
            uint32_t va = 0, vb = 0;
            answered += (f->remote.GetMem(a, 4, va) == ok) + (f->remote.GetMem(b, 4, vb) == ok);
            right += (va == fresh) + (vb == fresh + 4);
        }
        QCOMPARE(f->remote.XidPeer(),
                 fixedXid ? TransactionIds::Peer::NotEchoing : TransactionIds::Peer::Echoing);
        if (!fixedXid) {
            QCOMPARE(answered, 40);
            QCOMPARE(right, 40);
        }
    }

    // A reply-like frame with another id and other results just before every reply, from the
    // connection's first call on: not one is taken, also before the tracker has shown that it
    // echoes ids; a tracker that answers 0x11223344 to every call is still served: its second
    // call goes out twice (the constant shows itself by coming again), no other.
    void foreignFrameBeforeEachReply_data() {
        QTest::addColumn<bool>("fixedXid");
        QTest::newRow("echoing") << false;
        QTest::newRow("not echoing, no foreign frames") << true;
    }
    void foreignFrameBeforeEachReply() {
        QFETCH(bool, fixedXid);
        f->server.faults.fixedXid = fixedXid;
        f->server.faults.foreignFirst = !fixedXid;
        for (int i = 0; i < 8; ++i) {
            const uint32_t at = 0x20000200 + 4 * uint32_t(i);
            uint32_t where = at, value = 0;
            int32_t n = 4, fresh = 7000 + i;
            f->model.setMem(where, n, fresh); // on the tracker's side, no call
            QCOMPARE(f->remote.GetMem(at, 4, value), ok);
            QCOMPARE(value, uint32_t(7000 + i));
        }
        QCOMPARE(f->remote.XidPeer(),
                 fixedXid ? TransactionIds::Peer::NotEchoing : TransactionIds::Peer::Echoing);
        QCOMPARE(f->server.callsReceived, fixedXid ? 9 : 8);
    }

    // The random fault mix: every fault is drawn, every result that is ok is right (the tracker
    // echoes ids: no late or random frame answers a call), and the same seed draws the same
    // faults (the k-th call received draws the k-th, whatever timing made the calls before it
    // first attempts or second ones).
    void faultMix() {
        QList<int> runs[2];
        for (QList<int>& drawn : runs) {
            f = std::make_unique<TrackerFixture>();
            QVERIFY(f->connect());
            f->server.tagReplies = true;
            f->server.setFaultMix(0.5, 1234);
            for (int i = 0; i < 40; ++i) {
                uint32_t adr = 0x20000200, bytes = 0;
                int32_t n = 4, fresh = 1000 + i, value = fresh;
                if (f->remote.SetMem(adr, n, value) == ok) QCOMPARE(value, fresh);
                if (f->remote.GetMem(0x20000200, 4, bytes) == ok)
                    QCOMPARE(bytes, f->model.getMem(0x20000200, 4));
            }
            for (const auto& sent : f->server.sent)
                drawn << int(sent.fault);
        }
        const qsizetype common = std::min(runs[0].size(), runs[1].size());
        QVERIFY(common >= 80);
        QCOMPARE(runs[0].mid(0, common), runs[1].mid(0, common));
        const std::set<int> kinds(runs[0].begin(), runs[0].end());
        QCOMPARE(int(kinds.size()), ReplyFaultCount);
    }
};

QTEST_GUILESS_MAIN(TestTracker)
#include "test_tracker.moc"
