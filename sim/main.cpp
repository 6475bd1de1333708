// korva-tracker: the virtual tracker on a pseudo-terminal or a raw TCP port.
#include "KorvaVersion.h"
#include "TrackerListener.h"
#include "TrackerModel.h"
#include "TrackerPark.h"
#include "TrackerServer.h"
#include "common/QuitOnSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Picks XDG_RUNTIME_DIR when it is set and writable, otherwise the temporary directory, and puts
// the user id in the name, so two users get different links: user id 1000 gives
// "<dir>/korva-tracker-1000".
static QString defaultLink() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isWritable()) dir = QDir::tempPath();
    return dir + QStringLiteral("/korva-tracker-%1").arg(::getuid());
}

// Bad options end with code 2 and a failure to open, listen or write ends with code 1. A park
// returns from its own branch; otherwise one tracker runs on a pseudo-terminal or on TCP. In every
// case the first line on standard output names where to connect.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-tracker"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(KorvaVersion));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "A virtual tracker controller on a pseudo-terminal, or with --tcp on a raw TCP port. The first line "
        "on standard output is the device's path, or the listening address as socket://ADDRESS:PORT. With "
        "--park N, N independent trackers on N TCP ports, one line each."));
    cli.addHelpOption();
    cli.addVersionOption();
    // The default is both shown in the help and used as the value, but isSet stays false unless
    // --link is given, so the check against --tcp below is not tripped by the default.
    const QCommandLineOption link("link",
                                  "Symbolic link to the serial device (default: " + defaultLink() + ").",
                                  "PATH", defaultLink());
    const QCommandLineOption tcp(
        "tcp",
        "Serve on a raw TCP port instead of a pseudo-terminal: ADDRESS:PORT with an "
        "IPv4 address or an IPv6 address in brackets ([::1]:5000); port 0 takes any free "
        "one. One client at a time; a new client takes over from the old one.",
        "ADDRESS:PORT");
    const QCommandLineOption drop("drop", "Share of calls left without reply (0..1).", "SHARE", "0");
    const QCommandLineOption dropFirst("drop-first", "No reply to first attempts; repetitions are answered.");
    const QCommandLineOption late("late", "Hold each reply back by MS milliseconds.", "MS", "0");
    const QCommandLineOption badSum("bad-checksum", "Replies carry a wrong checksum.");
    const QCommandLineOption stray("stray-frame", "An unasked frame follows each reply 30 ms later.");
    const QCommandLineOption text("text-in-stream", "A text line goes before each reply.");
    const QCommandLineOption cut("cut-reply", "Replies stop short of their end byte.");
    const QCommandLineOption romDrift("rom-drift",
                                      "SetROMP keeps the block with its serial number one higher.");
    const QCommandLineOption hangUp(
        "hang-up-on-write", "SetROMP: the block is taken, then the line breaks without a reply (on TCP the "
                            "connection closes).");
    const QCommandLineOption hangUpAfter(
        "hang-up-after-write", "SetROMP: the block is taken and answered, then the line breaks at the "
                               "next call (on TCP the connection closes).");
    const QCommandLineOption fixedXid("fixed-xid",
                                      "Replies carry the transaction id 0x11223344 whatever the call's "
                                      "(a controller that does not echo ids).");
    const QCommandLineOption xidReply(
        "xid",
        "Which transaction id replies carry: echo (the call's, the default), fixed:HEX (one "
        "constant), call:N (the id of the line's N-th call once it came, 0x11223344 before), "
        "previous (the id of the call before) or random.",
        "MODE", "echo");
    const QCommandLineOption duplicateLate(
        "duplicate-late", "Each reply comes once more, MS milliseconds after it.", "MS", "0");
    const QCommandLineOption level("log-level", "Starting remote log level 0, 1 or 2.", "N", "1");
    const QCommandLineOption faultRate(
        "fault-rate",
        "Share of replies (0..1) that get one fault drawn at random: no reply, late "
        "by 0-400 ms, bad checksum, cut short, text before, unasked frame after, "
        "echo of the call; unless --fixed-xid also the reply twice (again 0-400 ms "
        "later) and a frame of random bytes before it.",
        "P", "0");
    const QCommandLineOption seed("seed", "Seed of the fault mix (default: a random one, printed).", "S");
    const QCommandLineOption park(
        "park",
        "A virtual park: N independent trackers (own model, clock and block) on N "
        "consecutive TCP ports from the --tcp port (port 0: any free port for each). "
        "Faults apply to each.",
        "N");
    const QCommandLineOption pace(
        "pace-baud",
        "Serve at the pace of a line of B baud, both ways: every byte takes 10 bit times "
        "(0: at once; default 57600 for a park, 0 otherwise).",
        "B");
    const QCommandLineOption drift(
        "drift", "K trackers, spread over the park, get a different block (without --park: 0 or 1).", "K",
        "0");
    const QCommandLineOption inventory(
        "inventory", "With --tcp: write the matching inventory for korvactl fleet.", "FILE");
    cli.addOptions({link, tcp, drop, dropFirst, late, badSum, stray, text, cut, level, faultRate, seed, park,
                    pace, drift, inventory});
    cli.addOption(romDrift);
    cli.addOption(hangUp);
    cli.addOption(hangUpAfter);
    cli.addOption(fixedXid);
    cli.addOption(duplicateLate);
    cli.addOption(xidReply);
    cli.process(app);
    bool rateOk = false;
    const double rate = cli.value(faultRate).toDouble(&rateOk);
    // The negated form also rejects a NaN, since both comparisons are false for it; "1.5", "-0.1"
    // and text that is not a number are rejected as well.
    if (!rateOk || !(rate >= 0 && rate <= 1)) {
        std::fprintf(stderr, "korva-tracker: --fault-rate takes a share from 0 to 1\n");
        return 2;
    }
    // Starts true because a seed drawn from the system generator needs no parsing; only a given
    // --seed can fail, for example "-1" or "4294967296".
    bool seedOk = true;
    const quint32 mixSeed =
        cli.isSet(seed) ? cli.value(seed).toUInt(&seedOk) : QRandomGenerator::system()->generate();
    if (!seedOk) {
        std::fprintf(stderr, "korva-tracker: --seed takes a whole number from 0 to 4294967295\n");
        return 2;
    }

    // Reads an option as an int and checks the inclusive range, naming the option in the message:
    // --park 0 fails with "--park takes a whole number from 1 to ...". Only a true result leaves v
    // usable.
    const auto whole = [&cli](const QCommandLineOption& o, int low, int high, int& v) {
        bool okNum = false;
        v = cli.value(o).toInt(&okNum);
        if (okNum && v >= low && v <= high) return true;
        std::fprintf(stderr, "korva-tracker: --%s takes a whole number from %d to %d\n",
                     qPrintable(o.names().first()), low, high);
        return false;
    };
    int parkSize = 0, paceBaud = 0, driftCount = 0;
    if (cli.isSet(park) && !whole(park, 1, TrackerPark::MaxTrackers, parkSize)) return 2;
    if (cli.isSet(pace) && !whole(pace, 0, 4000000, paceBaud)) return 2;
    // A park gets the default pace only when --pace-baud is absent; an explicit --pace-baud 0
    // stays 0, since isSet is then true.
    if (!cli.isSet(pace) && parkSize > 0) paceBaud = TrackerPark::DefaultPaceBaud;
    // Checked even when --drift is absent, because its default "0" always passes. The upper bound
    // is the park size, or 1 for a single tracker: no park gives 0..1, and --park 5 gives 0..5.
    if (!whole(drift, 0, std::max(parkSize, 1), driftCount)) return 2;
    if ((parkSize > 0 || cli.isSet(inventory)) && !cli.isSet(tcp)) {
        std::fprintf(stderr, "korva-tracker: --park and --inventory need --tcp ADDRESS:PORT\n");
        return 2;
    }

    QHostAddress tcpHost;
    quint16 tcpPort = 0;
    if (cli.isSet(tcp)) {
        QString error;
        // Only a --link given on the command line counts here, so the default link never excludes
        // --tcp.
        if (cli.isSet(link)) {
            std::fprintf(stderr, "korva-tracker: --link and --tcp exclude each other\n");
            return 2;
        }
        if (!TrackerListener::parseAddress(cli.value(tcp), tcpHost, tcpPort, error)) {
            std::fprintf(stderr, "korva-tracker: --tcp: %s\n", qPrintable(error));
            return 2;
        }
    }
    // A client that vanishes makes a write fail with EPIPE, which must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Writes the inventory whole, or says why not.
    const auto writeInventory = [&cli, &inventory](const QByteArray& text) {
        // Without --inventory there is nothing to write, and that counts as success.
        if (!cli.isSet(inventory)) return true;
        QSaveFile f(cli.value(inventory));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // or short write (size compared with text.size()) leaves any old inventory untouched.
        if (f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.commit()) return true;
        std::fprintf(stderr, "korva-tracker: cannot write the inventory %s: %s\n",
                     qPrintable(cli.value(inventory)), qPrintable(f.errorString()));
        return false;
    };

    // The faults switched on, the same for one tracker and for each of a park.
    TrackerFaults faults;
    // These values are not checked: text that does not parse reads as 0 or false, the same as the
    // option being off.
    faults.dropShare = cli.value(drop).toDouble();
    faults.dropFirst = cli.isSet(dropFirst);
    faults.lateMs = cli.value(late).toInt();
    faults.badChecksum = cli.isSet(badSum);
    faults.strayFrame = cli.isSet(stray);
    faults.textInStream = cli.isSet(text);
    faults.cutReply = cli.isSet(cut);
    faults.romDrift = cli.isSet(romDrift);
    faults.hangUpOnWrite = cli.isSet(hangUp);
    faults.hangUpAfterWrite = cli.isSet(hangUpAfter);
    faults.fixedXid = cli.isSet(fixedXid);
    // Read after fixedXid is set, since both decide whether replies echo the call's id.
    if (!ParseXidReply(cli.value(xidReply), faults)) {
        std::fprintf(stderr, "korva-tracker: --xid takes echo, fixed:HEX, call:N (N from 1), previous or random\n");
        return 2;
    }
    if (!whole(duplicateLate, 0, 60000, faults.duplicateLateMs)) return 2;

    // The park branch ends in its own event loop and return, so nothing below it runs for a park.
    // The options are copied into the park, and the same faults apply to each tracker.
    if (parkSize > 0) {
        TrackerPark::Options o;
        o.count = parkSize;
        o.host = tcpHost;
        o.basePort = tcpPort;
        o.faults = faults;
        o.faultRate = rate;
        o.seed = mixSeed;
        o.paceBaud = paceBaud;
        o.drift = driftCount;
        o.logLevel = cli.value(level).toUInt();
        if (rate > 0)
            std::fprintf(
                stderr,
                "korva-tracker: fault rate %g, seed %u for the first tracker, one more for each next "
                "(repeat with --fault-rate %g --seed %u)\n",
                rate, mixSeed, rate, mixSeed);
        TrackerPark trackers;
        QString error;
        if (!trackers.start(o, error)) {
            std::fprintf(stderr, "korva-tracker: cannot listen on %s: %s\n", qPrintable(cli.value(tcp)),
                         qPrintable(error));
            return 1;
        }
        // The inventory first: whoever reads the first address may read the inventory at once.
        if (!writeInventory(trackers.inventory())) return 1;
        // One address per tracker, one per line, in the park's order.
        for (int i = 0; i < trackers.size(); ++i)
            std::printf("%s\n", qPrintable(trackers.url(i)));
        std::fflush(stdout);
        QuitOnSignals quitOnSignals;
        return app.exec();
    }

    // Both stay -1 on TCP: the server then starts with no line, and the cleanup at the end closes
    // nothing.
    int master = -1, slave = -1;
    QString linkPath;
    if (!cli.isSet(tcp)) {
        // openpty writes the slave device's path here; the buffer is zeroed so that the path read
        // from it is terminated.
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            return 1;
        }
        // Raw mode on the slave turns off echo, line editing and CR/LF translation, so frame bytes
        // pass unchanged. The master is made non-blocking because TrackerServer requires a
        // non-blocking descriptor.
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

        linkPath = cli.value(link);
        // A link left by an earlier run is removed first, because QFile::link fails when the link
        // name already exists.
        QFile::remove(linkPath);
        if (!QFile::link(QString::fromLocal8Bit(name), linkPath)) {
            std::fprintf(stderr, "cannot create the link %s\n", qPrintable(linkPath));
            return 1;
        }
    }

    // The model reads milliseconds since start through this lambda. clock is declared before
    // model, so it is destroyed after it and the lambda never outlives it.
    QElapsedTimer clock;
    clock.start();
    TrackerModel model([&clock] { return clock.elapsed(); }, QDateTime::currentDateTime());
    model.setLogLevel(cli.value(level).toUInt());
    TrackerServer server(master, model); // on TCP: no line until a client connects
    server.faults = faults;
    // Without a park, driftCount can only be 0 or 1; with 1 the single tracker takes the drifted
    // block of index 0.
    if (driftCount > 0) {
        model.setRom(TrackerPark::DriftedBlock(0));
        model.romRw(1);
    }
    // Stays 0 unless --pace-baud was given, because the park default applies only to parks.
    server.setPaceBaud(paceBaud);
    if (rate > 0) {
        server.setFaultMix(rate, mixSeed);
        // On standard error: the first line of standard output is the device's path or address.
        std::fprintf(stderr,
                     "korva-tracker: fault rate %g, seed %u (repeat with --fault-rate %g --seed %u)\n", rate,
                     mixSeed, rate, mixSeed);
    }
    // The listener is made from a reference to the server and is reset before any descriptor is
    // closed.
    std::unique_ptr<TrackerListener> listener;
    if (cli.isSet(tcp)) {
        listener = std::make_unique<TrackerListener>(server);
        if (!listener->listen(tcpHost, tcpPort)) {
            std::fprintf(stderr, "korva-tracker: cannot listen on %s: %s\n", qPrintable(cli.value(tcp)),
                         qPrintable(listener->errorString()));
            return 1;
        }
        // One entry named t01 with the listening address; the inventory is written before the
        // address is printed, as for a park.
        if (!writeInventory("# one virtual tracker (korva-tracker --tcp)\nt01 " + listener->url().toUtf8() +
                            "\n"))
            return 1;
        std::printf("%s\n", qPrintable(listener->url()));
    } else {
        std::printf("%s\n", qPrintable(linkPath));
    }
    std::fflush(stdout);
    // Starts only after the first line of standard output is printed and flushed.
    server.startStatusOutput();

    QuitOnSignals quitOnSignals;

    // The slave end has stayed open for the whole run, so the master does not report a hang-up
    // while no program has the device open. The server never closes a descriptor, so main closes
    // both ends here, after the link is removed.
    const int rc = app.exec();
    listener.reset();
    if (!linkPath.isEmpty()) QFile::remove(linkPath);
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
    return rc;
}
