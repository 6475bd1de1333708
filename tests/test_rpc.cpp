// The call engine and the catalogue over a real pseudo-terminal with a scripted peer.
#include "BlockHelpers.h"
#include "LinkFixture.h"
#include "WireBytes.h"
#include "commands/RemoteCommands.h"
#include "link/PortError.h"
#include "readouts/ModeTexts.h"
#include "rpc/CallLost.h"

#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
QByteArray hex(const char* s) {
    return QByteArray::fromHex(QByteArray(s).replace(' ', ""));
}
QByteArray leF(float v) {
    return le32(std::bit_cast<uint32_t>(v));
}
const QByteArray whoAmIResults = hex("05 01 00 00 03 00 00 00 41 42 43");

// Big-endian words, as the call and reply headers carry them.
QByteArray be32(std::initializer_list<uint32_t> ws) {
    QByteArray b;
    for (uint32_t w : ws) {
        char c[4];
        qToBigEndian(w, c);
        b.append(c, 4);
    }
    return b;
}
uint32_t xidOf(const QByteArray& payload) {
    return qFromBigEndian<uint32_t>(payload.constData());
}
// A reply with the transaction id `xid` and an accepted, successful header.
QByteArray replyWithXid(uint32_t xid, const QByteArray& results) {
    return ScriptedPeer::frame(be32({xid, REPLY, MSG_ACCEPTED, AUTH_NONE, SUCCESS}) + results);
}
// The reply of a tracker that echoes transaction ids.
QByteArray echoReply(const ScriptedPeer::Frame& call, const QByteArray& results) {
    return replyWithXid(xidOf(call.payload), results);
}

// Waits, without running the event loop, until bytes wait in the input queue of the
// device at `path` (they reach the queue a little after the peer wrote them).
bool queued(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    pollfd p{fd, POLLIN, 0};
    const bool ready = fd >= 0 && ::poll(&p, 1, 5000) == 1;
    if (fd >= 0) ::close(fd);
    return ready;
}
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
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(whoAmIResults));
        };
        uint32_t v = 0;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), ok);
        QCOMPARE(v, 0x105u);
        QCOMPARE(s, QStringLiteral("ABC"));
        QCOMPARE(f->peer.frames.size(), 1);
        QCOMPARE(f->peer.frames[0].payload,
                 hex("11223344 00000000 00000002 23456789 00000064 00000000 00000000 00000000"));
        QCOMPARE(f->linesContaining("----- RPack received cnt:1 RxStatus:ok").size(), 1);
        QCOMPARE(f->linesContaining("RPack: bc:32").size(), 1);
        QCOMPARE(f->linesContaining(" Send raw:  2 11 22 33 44").size(), 1);
    }

    // A park's monitor keeps each command's last named results for a tracker and gives them
    // again when the reply is the same bytes: other bytes, or the same bytes for another
    // scaling, must give results of their own, never the ones kept; a failed exchange keeps none.
    void rememberedResultsFollowTheReply() {
        const auto position = [](float pa) {
            return hex("03000000 01000000") + leF(1) + leF(2) + leF(pa) + leF(4) + leF(5) + leF(6) + leF(pa) +
                   leF(8) + le32(9) + le32(10) + le32(11) + le32(12) + le32(0x2020);
        };
        // The fourth call's two attempts go unanswered.
        const QList<QByteArray> replies{position(0.5f), position(0.5f), position(0.25f), {}, {},
                                        position(0.25f)};
        const QByteArray signalBytes = leF(1) + leF(2) + leF(3) + leF(4) + leF(5) + leF(6) + leF(7) + leF(8);
        int asked = 0;
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int) {
            const QByteArray results = call.payload.size() > 32 ? signalBytes : replies.value(asked);
            ++asked;
            if (!results.isEmpty()) f->peer.send(ScriptedPeer::replyFrame(results));
        };
        Cmd::ResultMemo memo, signalsMemo;
        QList<CommandResult> got;
        QList<QJsonObject> printed; // as a park's monitor keeps them, "status" and all
        for (int i = 0; i < 5; ++i) {
            got << Cmd::GetPos(f->remote, ResultForm::Named, &memo);
            printed << Cmd::ResultObject(CommandResult(got.last()), memo);
        }
        const auto currentPa = [](const CommandResult& c) {
            return float(c.results["current"]["tracker"]["pa"].toDouble());
        };
        QCOMPARE(got[0].status, ok);
        QCOMPARE(got[1].results, got[0].results);
        QCOMPARE(currentPa(got[0]), float(RadToDeg(0.5f)));
        QCOMPARE(got[2].status, ok);
        QCOMPARE(currentPa(got[2]), float(RadToDeg(0.25f))); // moved
        QCOMPARE(got[3].status, rtimeout);
        QCOMPARE(got[4].results, got[2].results);
        QCOMPARE(currentPa(got[4]), float(RadToDeg(0.25f)));
        for (int i : {0, 1, 2, 4}) {
            QJsonObject expected = got[i].results;
            expected.insert("status", "ok");
            QCOMPARE(printed[i], expected);
        }
        QCOMPARE(printed[3]["status"].toString(), "rtimeout");

        asked = 0;
        const CommandResult volts = Cmd::GetAdc(f->remote, ResultForm::Named, eVOLT, &signalsMemo);
        const CommandResult physical = Cmd::GetAdc(f->remote, ResultForm::Named, ePHYS, &signalsMemo);
        QCOMPARE(volts.status, ok);
        QCOMPARE(physical.status, ok);
        QCOMPARE(volts.results["conversion"].toString(), "volts"); // the same bytes, told apart
        QCOMPARE(physical.results["conversion"].toString(), "physical");
        QCOMPARE(physical.results["units"]["signals.temperature"].toString(), QString::fromUtf8("\u00B0C"));
        QCOMPARE(physical.results, Cmd::GetAdc(f->remote, ResultForm::Named, ePHYS).results);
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
        QCOMPARE(f->linesContaining("ERROR rtatus:chkserr").size(), 1);
        // No second attempt: the next frame the peer sees is the next call.
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(whoAmIResults));
        };
        uint32_t v;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), ok);
        QCOMPARE(f->peer.frames.size(), 2);
        QCOMPARE(f->peer.frames[1].payload.mid(20, 4), hex("00000000"));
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
        f->peer.send(ScriptedPeer::replyFrame(le32(0xAAAA)) + "seen\r\n");
        QTRY_COMPARE(f->linesContaining("seen").size(), 1); // the frame before it has been handled
        QCOMPARE(f->remote.RPack.bc, 0u);
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(le32(1)));
        };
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
        QCOMPARE(f->peer.frames[0].payload.mid(20, 4), hex("00000000")); // the WhoAmI call, untouched
        // Nothing of the refused call went out: the next frame is the next call.
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(le32(3)));
        };
        uint32_t axis = 0;
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 3u);
        QCOMPARE(f->peer.frames.size(), 2);
    }

    void portNotOpenReachesCaller() {
        f->cif.FormClose();
        uint32_t st;
        QVERIFY_THROWS_EXCEPTION(EPortNotOpen, f->remote.ChkAxis(st));
        QVERIFY(!f->remote.CallWentOut());
        QVERIFY(!f->remote.Busy());
        QVERIFY(!f->remote.replyTimerActive());
        try {
            f->remote.ChkAxis(st);
        } catch (const EPortNotOpen& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Port Not Open"));
        }
        QVERIFY(f->connect());
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(le32(5)));
        };
        QCOMPARE(f->remote.ChkAxis(st), ok);
        QCOMPARE(st, 5u);
    }

    // The peer takes the whole call and hangs up: the port is lost after the call went out.
    // The caller gets the not-open error's kind, telling that the call had gone out and what
    // that may mean for the tracker; nothing stays waiting.
    void portLostAfterTheCall_data() {
        QTest::addColumn<int>("proc");
        QTest::addColumn<QString>("text");
        const QString lead = "port lost after the call was sent: ";
        QTest::newRow("SetROMP") << int(fSetROMP)
                                 << lead + "the tracker may hold the new block, read it back";
        QTest::newRow("SetMode") << int(fSetMode) << lead + "the tracker may have done it, read it back";
        QTest::newRow("GetLog -1 (clears)")
            << int(fGetLog) << lead + "the tracker may have done it, read it back";
        QTest::newRow("GetLog 0 (reads)") << -int(fGetLog) << lead + "no reply came";
        QTest::newRow("GetPos") << int(fGetPos) << lead + "no reply came";
    }
    void portLostAfterTheCall() {
        QFETCH(int, proc);
        QFETCH(QString, text);
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f->peer.hangUp(); };
        const auto call = [&] {
            uint32_t err = 0;
            QString s;
            Emode m{};
            Esubm sm{};
            Single4 trg{}, pos{};
            Int4 raw{};
            switch (proc) {
            case fSetROMP:
                f->remote.SetROMP(defaultBlock());
                break;
            case fSetMode:
                f->remote.SetMode(1, err);
                break;
            case fGetLog:
                f->remote.GetLog(-1, s);
                break;
            case -fGetLog:
                f->remote.GetLog(0, s);
                break;
            default:
                f->remote.GetPos(m, sm, trg, pos, raw, err);
                break;
            }
        };
        try {
            call();
            QFAIL("no error");
        } catch (const EPortLostAfterCall& e) {
            QCOMPARE(QString::fromLatin1(e.what()), text);
        }
        QVERIFY(f->remote.CallWentOut());
        QCOMPARE(f->peer.frames.size(), 1);
        QCOMPARE(qFromBigEndian<uint32_t>(f->peer.frames[0].payload.constData() + 20),
                 uint32_t(std::abs(proc)));
        QVERIFY(!f->remote.Busy());
        QVERIFY(!f->remote.replyTimerActive());
        // The next call finds the port closed: nothing of it goes out, and it says so.
        try {
            call();
            QFAIL("no error");
        } catch (const EPortLostAfterCall&) {
            QFAIL("the next call did not go out");
        } catch (const EPortNotOpen& e) {
            QCOMPARE(QString::fromLatin1(e.what()), "Port Not Open");
        }
        QVERIFY(!f->remote.CallWentOut());
    }

    // Argument bytes and result decoding of every operation: each row checks its own results.
    void catalogue() {
        struct Case {
            const char* name;
            int proc;
            QByteArray args;
            QByteArray results;
            std::function<EStatus(TRemote&)> call;
            std::function<bool()> decoded; // the results as the operation gave them back
        };
        const TIROM block = defaultBlock();
        const QByteArray blockBytes = bytesOf(block);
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
        uint32_t adr = 0;
        int32_t n = 0, b = 0;
        const auto none = [] { return true; };
        const QList<Case> cases = {
            {"SetROMP", 1, blockBytes, {}, [&](TRemote& r) { return r.SetROMP(block); }, none},
            {"GetROMP",
             2,
             {},
             blockBytes + le32(3),
             [&](TRemote& r) { return r.GetROMP(got, u); },
             [&] { return std::memcmp(&got, &block, IROMSize) == 0 && u == 3; }},
            {"ROMPrw", 3, le32(1), le32(6), [&](TRemote& r) { return r.ROMPrw(1, u); },
             [&] { return u == 6; }},
            {"SetDateTime",
             4,
             hex("0e000000 03000000 09000000 07000000 05000000 03000000 01000000"),
             {},
             [&](TRemote& r) {
                 return r.SetDateTime(TRTC{14, 3, 9, 7, 5, 3, 1});
             },
             none},
            {"GetDateTime",
             5,
             {},
             hex("0e000000 03000000 09000000 07000000 05000000 03000000 01000000"),
             [&](TRemote& r) { return r.GetDateTime(dati); },
             [&] {
                 return dati.yy == 14 && dati.mm == 3 && dati.dd == 9 && dati.ho == 7 && dati.mi == 5 &&
                        dati.se == 3 && dati.dw == 1;
             }},
            {"SetMode", 6, hex("03000000"), le32(1), [&](TRemote& r) { return r.SetMode(3, u); },
             [&] { return u == 1; }},
            {"GetMode",
             7,
             {},
             hex("02000000 05000000"),
             [&](TRemote& r) { return r.GetMode(mode, subm); },
             [&] { return mode == CLOCK && subm == MORNING; }},
            {"SetPos", 8, hex("00000000 0000003F 000080BE"), le32(2),
             [&](TRemote& r) { return r.SetPos(ASTRO, 0.5f, -0.25f, u); }, [&] { return u == 2; }},
            {"GetPos",
             9,
             {},
             hex("03000000 01000000") + leF(1) + leF(2) + leF(3) + leF(4) + leF(5) + leF(6) + leF(7) +
                 leF(8) + le32(uint32_t(-9)) + le32(10) + le32(11) + le32(12) + le32(0x2020),
             [&](TRemote& r) { return r.GetPos(mode, subm, trg, pos, raw, u); },
             [&] {
                 const auto is = [](const auto& a, std::initializer_list<double> v) {
                     return std::equal(v.begin(), v.end(), std::begin(a));
                 };
                 return mode == REMOTE && subm == EVENING && is(trg, {1, 2, 3, 4}) && is(pos, {5, 6, 7, 8}) &&
                        is(raw, {-9, 10, 11, 12}) && u == 0x2020;
             }},
            {"GetSun",
             10,
             {},
             leF(0.1f) + leF(0.2f) + leF(0.3f) + leF(0.4f),
             [&](TRemote& r) { return r.GetSun(q4); },
             [&] {
                 return q4 == std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f};
             }},
            {"GetMem", 11, hex("00100000 04000000"), le32(0xDEADBEEF),
             [&](TRemote& r) { return r.GetMem(0x1000, 4, u); }, [&] { return u == 0xDEADBEEF; }},
            {"SetMem", 12, hex("00200000 feffffff 2a000000"), hex("00300000 02000000 2b000000"),
             [&](TRemote& r) {
                 adr = 0x2000;
                 n = -2;
                 b = 42;
                 return r.SetMem(adr, n, b);
             },
             [&] { return adr == 0x3000 && n == 2 && b == 43; }},
            {"FindZero", 13, hex("ffffffff"), le32(uint32_t(-3)),
             [&](TRemote& r) { return r.FindZero(-1, i); }, [&] { return i == -3; }},
            {"ChkAxis",
             15,
             {},
             hex("28200000"),
             [&](TRemote& r) { return r.ChkAxis(u); },
             [&] { return u == 0x2028; }},
            {"GetLog", 16, le32(uint32_t(-1)), le32(2) + "hi", [&](TRemote& r) { return r.GetLog(-1, s); },
             [&] { return s == QStringLiteral("hi"); }},
            {"RunMotors",
             17,
             hex("01000000 64000000 9cffffff"),
             {},
             [&](TRemote& r) { return r.RunMotors(1, 100, -100); },
             none},
            {"GetADC", 18, hex("02000000"),
             leF(1) + leF(2) + leF(3) + leF(4) + leF(5) + leF(6) + leF(7) + leF(8),
             [&](TRemote& r) { return r.GetADC(ePHYS, q); },
             [&] { return q == std::array<float, 8>{1, 2, 3, 4, 5, 6, 7, 8}; }},
            {"SetLogMode", 19, hex("02000000"), hex("01000000"),
             [&](TRemote& r) { return r.SetLogMode(eEXTENSIVE, was); }, [&] { return was == eSHORT; }},
        };
        for (const Case& c : cases) {
            f->peer.frames.clear();
            f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
                f->peer.send(ScriptedPeer::replyFrame(c.results));
            };
            QCOMPARE(c.call(f->remote), ok);
            QCOMPARE(f->peer.frames.size(), 1);
            const QByteArray payload = f->peer.frames[0].payload;
            QVERIFY2(payload.mid(20, 4) == QByteArray(3, '\0') + char(c.proc), c.name);
            QVERIFY2(payload.mid(32) == c.args, c.name);
            QVERIFY2(c.decoded(), c.name);
        }
    }

    // Every procedure's reply is checked for its length, the last one of the table too: a reply
    // one byte short of its results ends the exchange with bcerror.
    void everyProcedureLengthChecked() {
        for (const ProcedureInfo& p : Procedures) {
            if (p.resultBytes == 0) continue; // nothing to be short of
            f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
                f->peer.send(ScriptedPeer::replyFrame(QByteArray(int(p.resultBytes) - 1, '\0')));
            };
            f->remote.call0(p.proc);
            f->remote.SPack.bc = CallHeaderSize + p.argBytes;
            f->remote.DoIO();
            QVERIFY2(f->remote.RPack.st == bcerror, p.name);
        }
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
            EStatus status;
            QString expected;
        };
        const QList<TextCase> logs = {
            {le32(201) + QByteArray(201, 'x'), ok, QString()},
            {le32(201), ok, QString()}, // counts as 0: nothing more is needed
            {le32(200) + QByteArray(200, 'y'), ok, QString(200, u'y')},
            {le32(0), ok, QString()},
            {le32(5) + QByteArray("ab\0cd", 5), ok, QStringLiteral("ab")},
            // A text cut short is a damaged reply, not a shorter text.
            {le32(150) + QByteArray("short"), bcerror, QStringLiteral("old")},
            {le32(2) + QByteArray("\xE9\xFF"), ok, QString::fromLatin1("\xE9\xFF")},
        };
        for (const TextCase& c : logs) {
            f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
                f->peer.send(ScriptedPeer::replyFrame(c.results));
            };
            QString s = QStringLiteral("old");
            QCOMPARE(f->remote.GetLog(3, s), c.status);
            QCOMPARE(s, c.expected);
        }
        // So is an identification whose text length points beyond the reply.
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(le32(0x101) + le32(0xFFFFFFFF) + "KORVA"));
        };
        uint32_t v = 7;
        QString s;
        QCOMPARE(f->remote.WhoAmI(v, s), bcerror);
        QCOMPARE(s, QStringLiteral("no answer"));
        QCOMPARE(v, 7u);
    }

    // Frames that come before the call goes out, or after its reply, answer nothing.
    void unaskedFramesAnswerNothing_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("waiting when the port opens") << "before opening";
        QTest::newRow("arrived between two calls") << "between calls";
        QTest::newRow("right behind the reply") << "behind the reply";
    }
    void unaskedFramesAnswerNothing() {
        QFETCH(QString, when);
        const QByteArray stale = ScriptedPeer::replyFrame(le32(0xBAD));
        uint32_t axis = 0;
        if (when == "before opening") {
            f->cif.FormClose();
            f->pty.write(stale);
            QVERIFY(queued(f->pty.devicePath()));
            QVERIFY(f->connect());
        } else {
            f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
                f->peer.send(ScriptedPeer::replyFrame(le32(1)) +
                             (when == "behind the reply" ? stale : QByteArray()));
            };
            QCOMPARE(f->remote.ChkAxis(axis), ok);
            QCOMPARE(axis, 1u);
            if (when == "between calls") {
                f->pty.write(stale);
                QVERIFY(queued(f->pty.devicePath()));
            }
        }
        // The call's own reply comes a little later than the unasked frame would be read.
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f->peer.send(ScriptedPeer::replyFrame(le32(2)), 30);
        };
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 2u);
        QCOMPARE(f->remote.RPack.user[20], uint8_t(2));
    }

    // A half-duplex line gives the call back before the reply; the retry rule is unchanged.
    void echoIsNotTheReply() {
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int) {
            f->peer.send(ScriptedPeer::frame(call.payload));
            f->peer.send(ScriptedPeer::replyFrame(le32(0x2028)), 20);
        };
        uint32_t axis = 0;
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 0x2028u);
        QCOMPARE(f->peer.frames.size(), 1);

        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int) {
            f->peer.send(ScriptedPeer::frame(call.payload));
        };
        axis = 7;
        QCOMPARE(f->remote.ChkAxis(axis), rtimeout);
        QCOMPARE(axis, 0x2028u); // from the last reply, as after any time-out
        QTRY_COMPARE(f->peer.frames.size(), 3);
    }

    // Each operation knows how many result bytes it needs; fewer end the exchange with
    // bcerror at once, and nothing is read from bytes that did not arrive.
    void shortReplies_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("status");
        QTest::addColumn<float>("trg0");
        const QByteArray full = hex("03000000 01000000") + leF(1.5f) + QByteArray(44, '\x01') + le32(0x2020);
        QTest::newRow("empty frame") << hex("02 03") << int(bcerror) << -1.0f;
        QTest::newRow("header only") << ScriptedPeer::replyFrame({}) << int(bcerror) << -1.0f;
        QTest::newRow("one byte short") << ScriptedPeer::replyFrame(full.left(59)) << int(bcerror) << -1.0f;
        QTest::newRow("exactly the results") << ScriptedPeer::replyFrame(full) << int(ok) << 1.5f;
        QTest::newRow("longer than needed") << ScriptedPeer::replyFrame(full + "more") << int(ok) << 1.5f;
        QTest::newRow("any header") << ScriptedPeer::frame(QByteArray(20, '\xA5') + full) << int(ok) << 1.5f;
    }
    void shortReplies() {
        QFETCH(QByteArray, frame);
        QFETCH(int, status);
        QFETCH(float, trg0);
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) { f->peer.send(frame); };
        Emode mode = SUN;
        Esubm subm = DAY;
        Single4 trg = {-1, -1, -1, -1}, pos{};
        Int4 raw{};
        uint32_t flg = 9;
        QCOMPARE(int(f->remote.GetPos(mode, subm, trg, pos, raw, flg)), status);
        QCOMPARE(trg[0], trg0);
        QCOMPARE(mode, status == ok ? REMOTE : SUN);
        QCOMPARE(flg, status == ok ? 0x2020u : 9u);
        QCOMPARE(f->peer.frames.size(), 1); // no retry
        if (status == bcerror) QCOMPARE(f->linesContaining("ERROR rtatus:bcerror").size(), 1);
    }

    void shortTextAndHeaderOnlyResults() {
        // Text results need their length word (and the version before it); the text is bounded
        // by what arrived. A procedure without results is content with the header.
        struct Case {
            const char* name;
            QByteArray results;
            std::function<EStatus(TRemote&, QString&)> call;
            EStatus status;
            QString text;
        };
        uint32_t v = 0;
        const QList<Case> cases = {
            {"WhoAmI without its length word", hex("05 01 00 00 03 00"),
             [&](TRemote& r, QString& s) { return r.WhoAmI(v, s); }, bcerror, "no answer"},
            {"GetLog without its length word", hex("02 00"),
             [](TRemote& r, QString& s) { return r.GetLog(0, s); }, bcerror, "unchanged"},
            {"GetLog with the word only", le32(0), [](TRemote& r, QString& s) { return r.GetLog(0, s); }, ok,
             ""},
            {"SetROMP with the header only",
             {},
             [](TRemote& r, QString&) { return r.SetROMP(TIROM{}); },
             ok,
             "unchanged"},
        };
        for (const Case& c : cases) {
            f->peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
                f->peer.send(ScriptedPeer::replyFrame(c.results));
            };
            QString s = QStringLiteral("unchanged");
            QVERIFY2(c.call(f->remote, s) == c.status, c.name);
            QVERIFY2(s == c.text, c.name);
        }
    }

    // After an exchange that needed its second attempt, the other attempt's reply still
    // comes; it must not answer the next call.
    void duplicateAfterRetryAnswersNothing() {
        // Both attempts of the first call are answered late: the first reply is taken by the second
        // attempt, the second reply comes later and (without the mend) would answer the next call.
        // Later calls are answered at once, but never before that late second reply has gone out.
        bool lateSent = false;
        QByteArray behind;
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int index) {
            const QByteArray reply = ScriptedPeer::replyFrame(le32(100 + index));
            if (index == 0) {
                f->peer.send(reply, 150);
            } else if (index == 1) {
                QTimer::singleShot(120, &f->peer, [&, reply] {
                    f->pty.write(reply);
                    lateSent = true;
                    if (!behind.isEmpty()) f->peer.send(behind, 30);
                });
            } else if (lateSent) {
                f->peer.send(reply, 5);
            } else {
                behind += reply;
            }
        };
        QList<uint32_t> values;
        for (int call = 0; call < 3; ++call) {
            uint32_t axis = 0;
            QCOMPARE(f->remote.ChkAxis(axis), ok);
            values << axis;
        }
        QCOMPARE(values, (QList<uint32_t>{100, 102, 103}));
        QCOMPARE(f->peer.frames.size(), 4);
    }

    // After a retried text call, its late reply (the results it took once more) does not answer
    // the next call of the same procedure; that call's own reply of the same length but other
    // results is taken at once. To the very same call, the late reply is as good as its own.
    void duplicateAfterRetriedTextCall_data() {
        QTest::addColumn<int>("secondIndex");
        QTest::addColumn<QList<QByteArray>>("sentToSecondCall");
        QTest::addColumn<QString>("secondText");
        QTest::newRow("late reply, then a longer own")
            << 1 << QList<QByteArray>{"entry 00", "a longer entry 1"} << "a longer entry 1";
        QTest::newRow("late reply, then an own as long")
            << 1 << QList<QByteArray>{"entry 00", "entry 01"} << "entry 01";
        QTest::newRow("own as long, late reply lost") << 1 << QList<QByteArray>{"entry 01"} << "entry 01";
        QTest::newRow("same call: late reply taken")
            << 0 << QList<QByteArray>{"entry 00", "garbled!"} << "entry 00";
    }
    void duplicateAfterRetriedTextCall() {
        QFETCH(int, secondIndex);
        QFETCH(QList<QByteArray>, sentToSecondCall);
        QFETCH(QString, secondText);
        const auto entry = [](const QByteArray& text) {
            return ScriptedPeer::replyFrame(le32(text.size()) + text);
        };
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int index) {
            if (index == 1) f->peer.send(entry("entry 00")); // the first attempt is answered later
            if (index == 2)
                for (int i = 0; i < sentToSecondCall.size(); ++i)
                    f->peer.send(entry(sentToSecondCall[i]), 30 * i);
        };
        QString first, second;
        QCOMPARE(f->remote.GetLog(0, first), ok);
        QCOMPARE(f->remote.GetLog(secondIndex, second), ok);
        QCOMPARE(first, "entry 00");
        QCOMPARE(second, secondText);
        QCOMPARE(f->peer.frames.size(), 3); // no further attempt
    }

    // A retried call whose second reply was cut short: its first reply, coming late and whole,
    // does not answer the next call.
    void lateWholeReplyAfterCutShortRetry() {
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int index) {
            if (index == 1) f->peer.send(ScriptedPeer::replyFrame(le32(2))); // GetMode's, cut short
            if (index == 2) {
                f->peer.send(ScriptedPeer::replyFrame(words({2, 3}))); // the first GetMode reply
                f->peer.send(ScriptedPeer::replyFrame(le32(0x2020)), 30);
            }
        };
        Emode mode{};
        Esubm subm{};
        QCOMPARE(f->remote.GetMode(mode, subm), bcerror);
        uint32_t axis = 0;
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 0x2020u);
        QCOMPARE(f->peer.frames.size(), 3);
    }

    // A retried text call that got no whole reply: its late reply, of a length nobody knows, does
    // not answer the next call whose reply length is fixed.
    void lateTextReplyAfterFailedRetry() {
        const auto entry = [](const QByteArray& text) {
            return ScriptedPeer::replyFrame(le32(text.size()) + text);
        };
        f->peer.onFrame = [&](const ScriptedPeer::Frame&, int index) {
            if (index == 2) {
                f->peer.send(entry("the first attempt's entry"));
                f->peer.send(ScriptedPeer::replyFrame(le32(0x2020)), 30);
            }
        };
        QString text = QStringLiteral("unread");
        QCOMPARE(f->remote.GetLog(0, text), rtimeout);
        uint32_t axis = 0;
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 0x2020u);
        QCOMPARE(f->peer.frames.size(), 3);
    }

    // A tracker that echoes transaction ids: the first call on a connection carries 0x11223344 as
    // always, each later one an id of its own, kept by its second attempt; a port opened again
    // starts over.
    void echoingTrackerGetsOwnIds() {
        bool dropNext = false;
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int index) {
            if (dropNext) {
                dropNext = false;
                return;
            }
            f->peer.send(echoReply(call, le32(100 + index)));
        };
        uint32_t axis = 0;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 102u);
        QCOMPARE(f->remote.XidPeer(), TransactionIds::Peer::Echoing);
        dropNext = true;
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(axis, 104u);
        QVERIFY(f->remote.Retried());
        QCOMPARE(f->remote.RetriedChanges(), 0u); // ChkAxis changes nothing
        QCOMPARE(f->peer.frames.size(), 5);
        QList<uint32_t> xids;
        for (const auto& fr : f->peer.frames)
            xids << xidOf(fr.payload);
        QCOMPARE(xids[0], RPC_XID);
        QCOMPARE(QSet<uint32_t>(xids.begin(), xids.end()).size(), 4);
        QCOMPARE(xids[3], xids[4]);
        QVERIFY(!xids.mid(1).contains(RPC_XID));

        QVERIFY(f->connect());
        QCOMPARE(f->remote.XidPeer(), TransactionIds::Peer::Unknown);
        QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(xidOf(f->peer.frames.last().payload), RPC_XID);
    }

    // Once the tracker echoes ids, a frame with another id is never the reply: a late duplicate of
    // the last reply, a random well-formed frame, a reply to an earlier call, a frame too short to
    // carry an id. The call's own reply, behind it, is taken; without one the call times out.
    void echoingTrackerTakesOnlyItsOwnReply_data() {
        QTest::addColumn<QString>("intruder");
        QTest::addColumn<bool>("ownReply");
        for (const char* row :
             {"duplicate of the last reply", "random frame", "reply to the first call", "no id"})
            QTest::newRow(row) << row << true;
        QTest::newRow("only a duplicate, no reply") << "duplicate of the last reply" << false;
    }
    void echoingTrackerTakesOnlyItsOwnReply() {
        QFETCH(QString, intruder);
        QFETCH(bool, ownReply);
        QList<QByteArray> replies;
        QRandomGenerator random(4711);
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int index) {
            const QByteArray own = echoReply(call, le32(100 + index));
            if (index >= 3) {
                QByteArray stray;
                if (intruder == "duplicate of the last reply") stray = replies.last();
                if (intruder == "reply to the first call") stray = replies.first();
                if (intruder == "no id") stray = ScriptedPeer::frame(hex("01 02"));
                if (intruder == "random frame") {
                    QByteArray bytes(ReplyHeaderSize + 4, '\0');
                    for (char& c : bytes)
                        c = char(random.bounded(256));
                    stray = ScriptedPeer::frame(bytes);
                }
                f->peer.send(stray);
                if (ownReply) f->peer.send(own, 30);
                return;
            }
            replies << own;
            f->peer.send(own);
        };
        uint32_t axis = 0;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(f->remote.XidPeer(), TransactionIds::Peer::Echoing);
        axis = 7;
        QCOMPARE(f->remote.ChkAxis(axis), ownReply ? ok : rtimeout);
        if (ownReply) QCOMPARE(axis, 103u);
        QCOMPARE(f->peer.frames.size(), ownReply ? 4 : 5);
        QCOMPARE(f->remote.XidPeer(), TransactionIds::Peer::Echoing);
    }

    // Before the tracker has shown that it echoes ids (its first two calls on a connection), a
    // frame without the id the attempt went out with is held to the end of the wait: the call's
    // own reply behind it is taken. A reply to a call of an earlier connection is never taken:
    // without its own reply the call is sent again.
    void beforeEchoIsKnown_data() {
        QTest::addColumn<QString>("intruder");
        QTest::addColumn<int>("atCall"); // of the connection, from 0
        QTest::newRow("random frame before the first reply") << "random frame" << 0;
        QTest::newRow("copy of the first reply before the second") << "copy of the first reply" << 1;
        QTest::newRow("reply of the earlier connection, own reply lost") << "earlier connection" << 1;
    }
    void beforeEchoIsKnown() {
        QFETCH(QString, intruder);
        QFETCH(int, atCall);
        QList<QByteArray> replies; // those of the current connection
        QByteArray earlier;        // a reply of the earlier connection's second call
        int callOfConnection = 0;
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int index) {
            const QByteArray own = echoReply(call, le32(100 + index));
            const int at = callOfConnection++;
            if (at != atCall || (intruder == "earlier connection" && earlier.isEmpty())) {
                replies << own;
                f->peer.send(own);
                return;
            }
            if (intruder == "random frame") { // a reply's header with another id, results as long
                f->peer.send(replyWithXid(0x77777777, le32(0xBAD)));
                f->peer.send(own, 30);
            } else if (intruder == "copy of the first reply") {
                f->peer.send(replies.first());
                f->peer.send(own, 30);
            } else {
                f->peer.send(earlier); // and nothing of its own: the second attempt is answered
            }
        };
        uint32_t axis = 0;
        if (intruder == "earlier connection") {
            QCOMPARE(f->remote.ChkAxis(axis), ok);
            QCOMPARE(f->remote.ChkAxis(axis), ok);
            earlier = replies.last();
            replies.clear();
            QVERIFY(f->connect());
            callOfConnection = 0;
        }
        const int before = int(f->peer.frames.size());
        QList<uint32_t> values;
        for (int i = 0; i < 3; ++i) {
            axis = 7;
            QCOMPARE(f->remote.ChkAxis(axis), ok);
            values << axis;
        }
        const bool resent = intruder == "earlier connection";
        QCOMPARE(int(f->peer.frames.size()) - before, resent ? 4 : 3);
        const uint32_t first = 100 + uint32_t(before);
        QCOMPARE(values, (QList<uint32_t>{first, first + 1 + resent, first + 2 + resent}));
        QCOMPARE(f->remote.XidPeer(), TransactionIds::Peer::Echoing);
    }

    // Of a tracker that echoes ids the reply header is read: a reply that is no reply, was denied
    // or was not carried out ends the exchange at once with a status of its own and the reason.
    void replyHeaderOfAnEchoingTracker_data() {
        QTest::addColumn<QByteArray>("header"); // the words after the id
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        const QString lead = "reply header: ";
        QTest::newRow("a call, not a reply") << be32({CALL, 2, RPROG, RPROG_VERS, fWhoAmI, 0, 0})
                                             << int(cmderror) << lead + "message type 0, not a reply";
        QTest::newRow("program version mismatch")
            << be32({REPLY, MSG_ACCEPTED, 0, PROG_MISMATCH, 101, 103}) << int(verserror)
            << lead + "program version mismatch: the tracker serves versions 101 to 103";
        QTest::newRow("procedure not served")
            << be32({REPLY, MSG_ACCEPTED, 0, 3}) << int(cmderror)
            << lead + "the tracker did not carry out the call: accept status 3";
        QTest::newRow("RPC version mismatch")
            << be32({REPLY, MSG_DENIED, RPC_MISMATCH, 3, 4}) << int(verserror)
            << lead + "the tracker denied the call: RPC version mismatch, it takes versions 3 to 4";
        QTest::newRow("authentication")
            << be32({REPLY, MSG_DENIED, AUTH_ERROR, AUTH_TOOWEAK}) << int(cmderror)
            << lead + "the tracker denied the call: authentication error 5";
        QTest::newRow("reply status unknown") << be32({REPLY, 7, 0, 0}) << int(cmderror)
                                              << lead + "reply status 7, neither accepted nor denied";
        QTest::newRow("accepted and done")
            << be32({REPLY, MSG_ACCEPTED, 0, SUCCESS}) + le32(0x2028) << int(ok) << QString();
    }
    void replyHeaderOfAnEchoingTracker() {
        QFETCH(QByteArray, header);
        QFETCH(int, status);
        QFETCH(QString, reason);
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int index) {
            if (index < 3)
                f->peer.send(echoReply(call, le32(1)));
            else
                f->peer.send(ScriptedPeer::frame(call.payload.left(4) + header));
        };
        uint32_t axis = 0;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f->remote.ChkAxis(axis), ok);
        f->term.lines.clear();
        QCOMPARE(int(f->remote.ChkAxis(axis)), status);
        QCOMPARE(f->remote.ReplyFault(), reason);
        QCOMPARE(f->peer.frames.size(), 4); // no retry
        if (status != ok) {
            QCOMPARE(f->linesContaining("ERROR rtatus:" + TUtil::StatusStr(status)).size(), 1);
            QCOMPARE(f->linesContaining(reason).size(), 1);
        } else {
            QCOMPARE(axis, 0x2028u);
        }
    }

    // Trackers by the ids their replies carry. Each call is answered with its own reply and goes
    // out at most twice; a tracker that does not echo is taken so after a few calls, and its
    // calls then carry 0x11223344 again. A fixed id that happens to be a call's own (the second's,
    // the third's) matches that call only: it proves no echo, and never locks the tracker out.
    void trackersByTheirIds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("retried"); // calls that went out twice, at most
        QTest::newRow("echoing") << "echoing" << 0;
        QTest::newRow("fixed 0x11223344") << "fixed 0x11223344" << 1;
        QTest::newRow("fixed 0x00000044") << "fixed 0x00000044" << 0;
        QTest::newRow("arbitrary") << "arbitrary" << 0;
        QTest::newRow("answers 0x11223344 only") << "answers 0x11223344 only" << 3;
        QTest::newRow("the second call's id") << "second call's" << 1;
        QTest::newRow("the third call's id") << "third call's" << 1;
        QTest::newRow("the call before's id") << "call before's" << 3;
    }
    void trackersByTheirIds() {
        QFETCH(QString, kind);
        QFETCH(int, retried);
        QRandomGenerator random(99);
        uint32_t value = 100, before = 0;
        QList<uint32_t> callIds; // in the order the calls came (a second attempt is no new call)
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int index) {
            const uint32_t xid = xidOf(call.payload);
            if (!callIds.contains(xid)) callIds << xid;
            const uint32_t frameBefore = std::exchange(before, xid);
            uint32_t id = xid;
            if (kind == "fixed 0x11223344") id = RPC_XID;
            if (kind == "fixed 0x00000044") id = 0x44;
            if (kind == "arbitrary") id = random.generate();
            if (kind == "answers 0x11223344 only" && xid != RPC_XID) return;
            if (kind == "second call's") id = callIds.size() >= 2 ? callIds[1] : RPC_XID;
            if (kind == "third call's") id = callIds.size() >= 3 ? callIds[2] : RPC_XID;
            if (kind == "call before's" && index > 0) id = frameBefore;
            f->peer.send(replyWithXid(id, le32(++value)));
        };
        const bool echoing = kind == "echoing";
        int twice = 0;
        for (int i = 0; i < 8; ++i) {
            const qsizetype sent = f->peer.frames.size();
            uint32_t axis = 0;
            QCOMPARE(f->remote.ChkAxis(axis), ok);
            QCOMPARE(axis, value); // the reply to the frame it sent last
            QVERIFY(f->peer.frames.size() - sent <= 2);
            twice += f->peer.frames.size() - sent == 2;
        }
        QVERIFY2(twice <= retried, qPrintable(QString::number(twice)));
        QCOMPARE(f->remote.XidPeer(), echoing ? TransactionIds::Peer::Echoing : TransactionIds::Peer::NotEchoing);
        QList<uint32_t> xids;
        for (const auto& fr : f->peer.frames)
            xids << xidOf(fr.payload);
        QCOMPARE(xids.first(), RPC_XID);
        QVERIFY(xids[1] != RPC_XID);
        if (echoing)
            QVERIFY(!xids.mid(1).contains(RPC_XID));
        else
            QCOMPARE(xids.mid(xids.size() - 2), (QList<uint32_t>{RPC_XID, RPC_XID}));
    }

    // An echoing tracker whose replies stop carrying their calls' ids. Another controller behind
    // the same gateway, with an id of its own: after three calls that timed out with only other
    // ids the connection is no longer taken as echoing (the log says so once), and the new one is
    // served. The same tracker with its replies late by one frame (each comes while the next
    // attempt waits), also after such a change: no call ever takes an earlier call's reply, each
    // gets its own from its second attempt. Every reply carries its frame's id as its result.
    void echoLost_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("peer");
        QTest::addColumn<int>("answered"); // of 12 calls, at least
        QTest::addColumn<int>("said");
        QTest::newRow("another controller, a fixed id")
            << "fixed" << int(TransactionIds::Peer::NotEchoing) << 6 << 1;
        QTest::newRow("replies late by one frame") << "late" << int(TransactionIds::Peer::Echoing) << 12 << 0;
        QTest::newRow("a fixed id, then replies late by one frame")
            << "fixed, then late" << int(TransactionIds::Peer::Unknown) << 7 << 1;
    }
    void echoLost() {
        QFETCH(QString, after);
        QFETCH(int, peer);
        QFETCH(int, answered);
        QFETCH(int, said);
        QByteArray held; // the reply late by one frame
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int index) {
            const uint32_t xid = xidOf(call.payload);
            const bool late = after == "late" || (after == "fixed, then late" && index >= 10);
            if (index < 4) return f->peer.send(echoReply(call, le32(xid)));
            if (!late) return f->peer.send(replyWithXid(0x0BADBEEF, le32(xid)));
            if (!held.isEmpty()) f->peer.send(held);
            held = echoReply(call, le32(xid));
        };
        uint32_t axis = 0;
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f->remote.ChkAxis(axis), ok);
        QCOMPARE(f->remote.XidPeer(), TransactionIds::Peer::Echoing);
        int ok = 0;
        for (int i = 0; i < 12; ++i) {
            const qsizetype first = f->peer.frames.size();
            axis = 0;
            if (f->remote.ChkAxis(axis) != ::ok) continue;
            ++ok;
            // The result of a reply to one of this call's frames, never of an earlier call's.
            QList<uint32_t> own;
            for (qsizetype k = first; k < f->peer.frames.size(); ++k)
                own << xidOf(f->peer.frames[k].payload);
            QVERIFY2(own.contains(axis), qPrintable(QString::number(axis, 16)));
        }
        QCOMPARE(int(f->remote.XidPeer()), peer);
        QVERIFY2(ok >= answered, qPrintable(QString::number(ok)));
        QCOMPARE(f->linesContaining("no longer answers with its calls' transaction ids").size(), said);
    }

    // A call that changes the tracker, whose first attempt was carried out without its reply: the
    // second reply names the level just set as the previous one, and the exchange says it was
    // sent twice.
    void retriedChangeSaysSo() {
        uint32_t level = eSHORT;
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int index) {
            const uint32_t was = level;
            level = qFromLittleEndian<uint32_t>(call.payload.constData() + CallHeaderSize);
            if (index != 1) f->peer.send(echoReply(call, le32(was)));
        };
        TRemoteLevel was{};
        QCOMPARE(f->remote.SetLogMode(eSEVERE, was), ok);
        QCOMPARE(was, eSHORT);
        QVERIFY(!f->remote.Retried());
        QCOMPARE(f->remote.SetLogMode(eEXTENSIVE, was), ok);
        QCOMPARE(was, eEXTENSIVE); // its own level: the first attempt set it
        QVERIFY(f->remote.Retried());
        QCOMPARE(f->remote.RetriedChanges(), 1u);
        QCOMPARE(RetriedStatusText(f->remote.LastRetriedChange()),
                 "retried, sent twice: the previous level may be the one this call set");
        const QJsonObject result = Cmd::ResultObject(Cmd::SetLogLevel(f->remote, ResultForm::Named, eSHORT));
        QCOMPARE(result["status"].toString(), "ok");
        QVERIFY(!result.contains("retried"));
        f->peer.onFrame = [&](const ScriptedPeer::Frame& call, int) {
            if (f->peer.frames.size() % 2 == 0) f->peer.send(echoReply(call, le32(level)));
        };
        const QJsonObject retried =
            Cmd::ResultObject(Cmd::SetLogLevel(f->remote, ResultForm::Named, eSEVERE));
        QCOMPARE(retried["retried"], QJsonValue(true));
        QCOMPARE(retried["note"].toString(), "sent twice: the previous level may be the one this call set");
        uint32_t err = 0;
        QCOMPARE(f->remote.SetMode(1, err), ok);
        QCOMPARE(RetriedStatusText(f->remote.LastRetriedChange()), "retried");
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
