// The one handler guard: errors end a command with a message, and commands
// given while an exchange waits run after it, in order, against a real engine
// on a pseudo-terminal.
#include "LinkFixture.h"
#include "link/PortError.h"
#include "windows/HandlerGuard.h"

#include <QTest>
#include <QTimer>

class TestGuard : public QObject {
    Q_OBJECT

private slots:
    void commandsDuringAWaitRunAfterItInOrder() {
        LinkFixture f;
        QVERIFY(f.connect());
        HandlerGuard guard(f.dialogs, [&] { return f.remote.Busy(); });
        f.remote.addExchangeListener([&](EStatus) { guard.exchangeEnded(); });
        // Replies come late, so the later commands are given during the first wait.
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f.peer.send(ScriptedPeer::replyFrame(QByteArray::fromHex("2820000000000000")), 60);
        };
        QStringList order;
        QList<EStatus> statuses;
        auto command = [&](const QString& name) {
            return [&, name] {
                order << name + " start";
                uint32_t axis = 0;
                statuses << f.remote.ChkAxis(axis);
                order << name + " end";
            };
        };
        QTimer::singleShot(10, [&] {
            QVERIFY(!guard.idle());
            guard.run(command("second"));
            guard.run(command("third"));
            QCOMPARE(guard.waitingCommands(), 2);
        });
        guard.run(command("first"));
        QTRY_COMPARE(order.size(), 6);
        QCOMPARE(order, QStringList({"first start", "first end", "second start", "second end", "third start",
                                     "third end"}));
        QCOMPARE(statuses, QList<EStatus>({ok, ok, ok})); // nothing refused with rpending
        QCOMPARE(f.peer.frames.size(), 3);
        QVERIFY(guard.idle());
    }

    void aPortErrorEndsTheCommandWithItsMessage() {
        LinkFixture f; // the port is not open
        HandlerGuard guard(f.dialogs, [&] { return f.remote.Busy(); });
        QObject window; // the window that gave the command
        bool after = false;
        guard.run(
            [&] {
                uint32_t axis = 0;
                f.remote.ChkAxis(axis);
                after = true;
            },
            &window);
        QVERIFY(!after);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.owners, QList<QObject*>{&window}); // the message belongs to it
        QVERIFY(!f.dialogs.owner());
        QVERIFY(!f.remote.Busy());
        // The next command runs normally.
        bool ran = false;
        QVERIFY(guard.runNow([&] { ran = true; }));
        QVERIFY(ran);
    }

    // A command that waits its turn still raises its dialogs over the window that gave it.
    void waitingCommandsKeepTheirWindow() {
        LinkFixture f;
        QVERIFY(f.connect());
        HandlerGuard guard(f.dialogs, [&] { return f.remote.Busy(); });
        f.remote.addExchangeListener([&](EStatus) { guard.exchangeEnded(); });
        f.peer.onFrame = [&](const ScriptedPeer::Frame&, int) {
            f.peer.send(ScriptedPeer::replyFrame(QByteArray::fromHex("2820000000000000")), 60);
        };
        QObject first, second;
        QTimer::singleShot(10, [&] { guard.run([&] { f.dialogs.showMessage("second"); }, &second); });
        guard.run(
            [&] {
                uint32_t axis = 0;
                f.remote.ChkAxis(axis);
                f.dialogs.showMessage("first");
            },
            &first);
        QTRY_COMPARE(f.dialogs.shown, QStringList({"first", "second"}));
        QCOMPARE(f.dialogs.owners, (QList<QObject*>{&first, &second}));
    }
};

QTEST_GUILESS_MAIN(TestGuard)
#include "test_guard.moc"
