// The call engine and the catalogue over a real pseudo-terminal with a scripted peer.
#include "LinkFixture.h"
#include "link/PortError.h"

#include <QTest>
#include <QTimer>

namespace {
QByteArray hex(const char* s) { return QByteArray::fromHex(QByteArray(s).replace(' ', "")); }
QByteArray le32(uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }
QByteArray leF(float v) { return le32(std::bit_cast<uint32_t>(v)); }
const QByteArray whoAmIResults = hex("05 01 00 00 03 00 00 00 41 42 43");
} // namespace

class TestRpc : public QObject {
    Q_OBJECT
    std::unique_ptr<LinkFixture> f;

private slots:
    void init() {
        f = std::make_unique<LinkFixture>();
        QVERIFY(f->connect());
        f->params.SetLogLevel(Extensive);
        f->term.lines.clear();
    }
    void cleanup() { f.reset(); }

    void callHeader() {
        TRemote& r = f->remote;
        uint8_t* args = r.call0(fWhoAmI);
        QCOMPARE(args - r.SPack.user, 32);
        QCOMPARE(r.SPack.bc, 32u);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(r.SPack.user), 32),
                 hex("11223344 00000000 00000002 23456789 00000064 00000000 00000000 00000000"));
        uint8_t w[] = {1, 2, 3, 4};
        QCOMPARE(TRemote::inv(w, 4), w + 4);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(w), 4), hex("04 03 02 01"));
    }

    void reply() {
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f->peer.send(ScriptedPeer::replyFrame(whoAmIResults)); };
        uint32_t v = 0;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), ok);
        QCOMPARE(v, 0x105u);
        QCOMPARE(s, QStringLiteral("ABC"));
        QCOMPARE(f->peer.frames.size(), 1);
        QCOMPARE(f->peer.frames[0].payload, hex("11223344 00000000 00000002 23456789 00000064 00000000 00000000 00000000"));
        QCOMPARE(f->linesContaining("----- RPack received cnt:1 RxStatus:ok").size(), 1);
        QCOMPARE(f->linesContaining("RPack: bc:32").size(), 1);
        QCOMPARE(f->linesContaining(" Send raw:  2 11 22 33 44").size(), 1);
    }

    void noReply() {
        uint32_t v = 7;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), rtimeout);
        QCOMPARE(s, QStringLiteral("no answer"));
        QCOMPARE(v, 7u);
        QTRY_COMPARE(f->peer.frames.size(), 2);
        const qint64 gap = f->peer.frames[1].atMs - f->peer.frames[0].atMs;
        QVERIFY2(gap >= 90 && gap < 2000, qPrintable(QString::number(gap)));
        QCOMPARE(f->peer.frames[0].payload, f->peer.frames[1].payload);
        const QStringList log = f->term.lines.filter(QRegularExpression("RPack received|ERROR"));
        QCOMPARE(log.size(), 4);
        QVERIFY(log[0].endsWith("----- RPack received cnt:1 RxStatus:rtimeout"));
        QVERIFY(log[1].endsWith("ERROR rtatus:rtimeout"));
        QVERIFY(log[2].endsWith("----- RPack received cnt:2 RxStatus:rtimeout"));
        QVERIFY(log[3].endsWith("ERROR rtatus:rtimeout"));

        // At level Short only the error lines show.
        f->params.SetLogLevel(Short);
        f->term.lines.clear();
        uint32_t st;
        QCOMPARE(f->remote.ChkAxis(st), rtimeout);
        QCOMPARE(f->term.lines.size(), 2);
    }

    void badChecksumEndsAtOnce() {
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            QByteArray bad = ScriptedPeer::replyFrame(le32(0x2028));
            bad[bad.size() - 2] = char(bad[bad.size() - 2] ^ 0x01);
            f->peer.send(bad);
        };
        uint32_t st = 0;
        QCOMPARE(f->remote.ChkAxis(st), chkserr);
        QTest::qWait(250); // no second attempt follows
        QCOMPARE(f->peer.frames.size(), 1);
        QCOMPARE(f->linesContaining("ERROR rtatus:chkserr").size(), 1);
    }

    void lateReplyTakenBySecondAttempt() {
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int index) {
            if (index == 0) f->peer.send(ScriptedPeer::replyFrame(le32(0x2028)), 150);
        };
        uint32_t st = 0;
        QCOMPARE(f->remote.ChkAxis(st), ok);
        QCOMPARE(st, 0x2028u);
        QCOMPARE(f->peer.frames.size(), 2);
    }

    void packetBeforeFirstCallNotRecorded() {
        f->peer.send(ScriptedPeer::replyFrame(le32(0xAAAA)));
        QTest::qWait(100);
        QCOMPARE(f->remote.RPack.bc, 0u);
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f->peer.send(ScriptedPeer::replyFrame(le32(1))); };
        uint32_t st = 0;
        QCOMPARE(f->remote.ChkAxis(st), ok);
        QCOMPARE(st, 1u);
    }

    void nestedCallRefused() {
        EStatus nested = ok;
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            // A handler that runs during the wait tries a call of its own.
            uint32_t axis = 0;
            nested = f->remote.ChkAxis(axis);
            f->peer.send(ScriptedPeer::replyFrame(whoAmIResults), 20);
        };
        uint32_t v;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), ok);
        QCOMPARE(nested, rpending);
        QCOMPARE(s, QStringLiteral("ABC"));
        QTest::qWait(50);
        QCOMPARE(f->peer.frames.size(), 1);
        QCOMPARE(f->peer.frames[0].payload.mid(20, 4), hex("00000000")); // the WhoAmI call, untouched
    }

    void portNotOpenReachesCaller() {
        f->cif.FormClose();
        uint32_t st;
        QVERIFY_THROWS_EXCEPTION(EPortNotOpen, f->remote.ChkAxis(st));
        QVERIFY(!f->remote.Busy());
        QVERIFY(!f->cif.ReadTimer.isActive());
        try {
            f->remote.ChkAxis(st);
        } catch (const EPortNotOpen& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Port Not Open"));
        }
        QVERIFY(f->connect());
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f->peer.send(ScriptedPeer::replyFrame(le32(5))); };
        QCOMPARE(f->remote.ChkAxis(st), ok);
        QCOMPARE(st, 5u);
    }

    // Argument bytes and result decoding of every operation.
    void catalogue() {
        struct Case {
            const char* name;
            int proc;
            QByteArray args;
            QByteArray results;
            std::function<EStatus(TRemote&)> call;
        };
        TIROM block{};
        FillIROMDefaults(block, *[] { static Gears g; FillGears(g); return &g; }());
        const QByteArray blockBytes(reinterpret_cast<const char*>(&block), 148);
        Emode mode{};
        Esubm subm{};
        uint32_t u = 0;
        int32_t i = 0;
        QString s;
        TRTC dati{};
        TIROM got{};
        Single4 trg{}, pos{};
        Int4 raw{};
        std::array<float, 4> q4{};
        std::array<float, 8> q{};
        TRemoteLevel was{};
        const QList<Case> cases = {
            {"SetROMP", 1, blockBytes, {}, [&](TRemote& r) { return r.SetROMP(block); }},
            {"GetROMP", 2, {}, blockBytes + le32(3), [&](TRemote& r) { return r.GetROMP(got, u); }},
            {"ROMPrw", 3, le32(1), le32(0), [&](TRemote& r) { return r.ROMPrw(1, u); }},
            {"SetDateTime", 4, hex("0e000000 03000000 09000000 07000000 05000000 03000000 01000000"), {},
             [&](TRemote& r) { return r.SetDateTime(TRTC{14, 3, 9, 7, 5, 3, 1}); }},
            {"GetDateTime", 5, {}, hex("0e000000 03000000 09000000 07000000 05000000 03000000 01000000"),
             [&](TRemote& r) { return r.GetDateTime(dati); }},
            {"SetMode", 6, hex("03000000"), le32(1), [&](TRemote& r) { return r.SetMode(3, u); }},
            {"GetMode", 7, {}, hex("02000000 05000000"), [&](TRemote& r) { return r.GetMode(mode, subm); }},
            {"SetPos", 8, hex("00000000 0000003F 000080BE"), le32(0),
             [&](TRemote& r) { return r.SetPos(ASTRO, 0.5f, -0.25f, u); }},
            {"GetPos", 9, {},
             hex("03000000 01000000") + leF(1) + leF(2) + leF(3) + leF(4) + leF(5) + leF(6) + leF(7) + leF(8) +
                 le32(uint32_t(-9)) + le32(10) + le32(11) + le32(12) + le32(0x2020),
             [&](TRemote& r) { return r.GetPos(mode, subm, trg, pos, raw, u); }},
            {"GetSun", 10, {}, leF(0.1f) + leF(0.2f) + leF(0.3f) + leF(0.4f), [&](TRemote& r) { return r.GetSun(q4); }},
            {"GetMem", 11, hex("00100000 04000000"), le32(0xDEADBEEF), [&](TRemote& r) { return r.GetMem(0x1000, 4, u); }},
            {"SetMem", 12, hex("00200000 feffffff 2a000000"), hex("00200000 02000000 2b000000"),
             [&](TRemote& r) {
                 uint32_t adr = 0x2000;
                 int32_t n = -2, b = 42;
                 const EStatus st = r.SetMem(adr, n, b);
                 i = b * 100 + n;
                 return st;
             }},
            {"FindZero", 13, hex("ffffffff"), le32(uint32_t(-3)), [&](TRemote& r) { return r.FindZero(-1, i); }},
            {"ChkAxis", 15, {}, hex("28200000"), [&](TRemote& r) { return r.ChkAxis(u); }},
            {"GetLog", 16, le32(uint32_t(-1)), le32(2) + "hi", [&](TRemote& r) { return r.GetLog(-1, s); }},
            {"RunMotors", 17, hex("01000000 64000000 9cffffff"), {}, [&](TRemote& r) { return r.RunMotors(1, 100, -100); }},
            {"GetADC", 18, hex("02000000"), leF(1) + leF(2) + leF(3) + leF(4) + leF(5) + leF(6) + leF(7) + leF(8),
             [&](TRemote& r) { return r.GetADC(ePHYS, q); }},
            {"SetLogMode", 19, hex("02000000"), hex("01000000"),
             [&](TRemote& r) { return r.SetLogMode(eEXTENSIVE, was); }},
        };
        for (const Case& c : cases) {
            f->peer.frames.clear();
            f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f->peer.send(ScriptedPeer::replyFrame(c.results)); };
            QCOMPARE(c.call(f->remote), ok);
            QCOMPARE(f->peer.frames.size(), 1);
            const QByteArray payload = f->peer.frames[0].payload;
            QVERIFY2(payload.mid(20, 4) == QByteArray(3, '\0') + char(c.proc), c.name);
            QVERIFY2(payload.mid(32) == c.args, c.name);
        }
        // The decoded results of the calls above, last value of each kind.
        QCOMPARE(std::memcmp(&got, &block, 148), 0);
        QCOMPARE(dati.yy, 14u);
        QCOMPARE(dati.dw, 1u);
        QCOMPARE(was, eSHORT);
        QCOMPARE(q[7], 8.0f);
        QCOMPARE(q4[3], 0.4f);
        QCOMPARE(s, QStringLiteral("hi"));
        QCOMPARE(u, 0x2028u); // ChkAxis was the last to set u before GetLog
        QCOMPARE(mode, REMOTE);
        QCOMPARE(subm, EVENING);
        QCOMPARE(trg[3], 4.0f);
        QCOMPARE(pos[0], 5.0f);
        QCOMPARE(raw[0], -9);
        QCOMPARE(i, -3); // FindZero after SetMem
    }

    void getModeAndTexts() {
        Emode mode{};
        Esubm subm{};
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(hex("02000000 05000000")));
        };
        QCOMPARE(f->remote.GetMode(mode, subm), ok);
        QCOMPARE(mode, CLOCK);
        QCOMPARE(subm, MORNING);

        struct TextCase {
            QByteArray results;
            QString expected;
        };
        const QList<TextCase> logs = {
            {le32(201) + QByteArray(201, 'x'), QString()},
            {le32(200) + QByteArray(200, 'y'), QString(200, u'y')},
            {le32(0), QString()},
            {le32(5) + QByteArray("ab\0cd", 5), QStringLiteral("ab")},
            {le32(150) + QByteArray("short"), QStringLiteral("short")}, // bounded by the reply
            {le32(2) + QByteArray("\xE9\xFF"), QString::fromLatin1("\xE9\xFF")},
        };
        for (const TextCase& c : logs) {
            f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f->peer.send(ScriptedPeer::replyFrame(c.results)); };
            QString s = QStringLiteral("old");
            QCOMPARE(f->remote.GetLog(3, s), ok);
            QCOMPARE(s, c.expected);
        }
        // An identification text longer than the reply stops at the reply's end.
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(le32(0x101) + le32(0xFFFFFFFF) + "KORVA"));
        };
        uint32_t v;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), ok);
        QCOMPARE(s, QStringLiteral("KORVA"));
    }

    void everyOperationTimesOut() {
        uint32_t u;
        QString s = QStringLiteral("x");
        QCOMPARE(f->remote.GetLog(0, s), rtimeout);
        QCOMPARE(f->remote.ROMPrw(0, u), rtimeout);
        QTRY_COMPARE(f->peer.frames.size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestRpc)
#include "test_rpc.moc"
