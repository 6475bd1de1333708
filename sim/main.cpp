// korva-tracker: the virtual tracker on a pseudo-terminal.
#include "KorvaVersion.h"
#include "TrackerModel.h"
#include "TrackerServer.h"
#include "common/QuitOnSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

static QString defaultLink() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isWritable()) dir = QDir::tempPath();
    return dir + QStringLiteral("/korva-tracker-%1").arg(::getuid());
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-tracker"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(KorvaVersion));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("A virtual tracker controller on a pseudo-terminal."));
    cli.addHelpOption();
    cli.addVersionOption();
    const QCommandLineOption link("link", "Symbolic link to the serial device (default: " + defaultLink() + ").",
                                  "PATH", defaultLink());
    const QCommandLineOption drop("drop", "Share of calls left without reply (0..1).", "SHARE", "0");
    const QCommandLineOption dropFirst("drop-first", "No reply to first attempts; repetitions are answered.");
    const QCommandLineOption late("late", "Hold each reply back by MS milliseconds.", "MS", "0");
    const QCommandLineOption badSum("bad-checksum", "Replies carry a wrong checksum.");
    const QCommandLineOption stray("stray-frame", "An unasked frame follows each reply 30 ms later.");
    const QCommandLineOption text("text-in-stream", "A text line goes before each reply.");
    const QCommandLineOption cut("cut-reply", "Replies stop short of their end byte.");
    const QCommandLineOption romDrift("rom-drift", "SetROMP keeps the block with its serial number one higher.");
    const QCommandLineOption level("log-level", "Starting remote log level 0, 1 or 2.", "N", "1");
    const QCommandLineOption faultRate("fault-rate",
                                       "Share of replies (0..1) that get one fault drawn at random: no reply, late "
                                       "by 0-400 ms, bad checksum, cut short, text before, unasked frame after, "
                                       "echo of the call.",
                                       "P", "0");
    const QCommandLineOption seed("seed", "Seed of the fault mix (default: a random one, printed).", "S");
    cli.addOptions({link, drop, dropFirst, late, badSum, stray, text, cut, level, faultRate, seed});
    cli.addOption(romDrift);
    cli.process(app);
    bool rateOk = false;
    const double rate = cli.value(faultRate).toDouble(&rateOk);
    if (!rateOk || !(rate >= 0 && rate <= 1)) {
        std::fprintf(stderr, "korva-tracker: --fault-rate takes a share from 0 to 1\n");
        return 2;
    }
    bool seedOk = true;
    const quint32 mixSeed = cli.isSet(seed) ? cli.value(seed).toUInt(&seedOk) : QRandomGenerator::system()->generate();
    if (!seedOk) {
        std::fprintf(stderr, "korva-tracker: --seed takes a whole number from 0 to 4294967295\n");
        return 2;
    }

    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    const QString linkPath = cli.value(link);
    QFile::remove(linkPath);
    if (!QFile::link(QString::fromLocal8Bit(name), linkPath)) {
        std::fprintf(stderr, "cannot create the link %s\n", qPrintable(linkPath));
        return 1;
    }
    std::printf("%s\n", qPrintable(linkPath));
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    TrackerModel model([&clock] { return clock.elapsed(); }, QDateTime::currentDateTime());
    model.setLogLevel(cli.value(level).toUInt());
    TrackerServer server(master, model);
    server.faults.dropShare = cli.value(drop).toDouble();
    server.faults.dropFirst = cli.isSet(dropFirst);
    server.faults.lateMs = cli.value(late).toInt();
    server.faults.badChecksum = cli.isSet(badSum);
    server.faults.strayFrame = cli.isSet(stray);
    server.faults.textInStream = cli.isSet(text);
    server.faults.cutReply = cli.isSet(cut);
    server.faults.romDrift = cli.isSet(romDrift);
    if (rate > 0) {
        server.setFaultMix(rate, mixSeed);
        // On standard error: the first line of standard output is the device's path.
        std::fprintf(stderr, "korva-tracker: fault rate %g, seed %u (repeat with --fault-rate %g --seed %u)\n", rate,
                     mixSeed, rate, mixSeed);
    }
    server.startStatusOutput();

    QuitOnSignals quitOnSignals;

    const int rc = app.exec();
    QFile::remove(linkPath);
    ::close(slave);
    ::close(master);
    return rc;
}
