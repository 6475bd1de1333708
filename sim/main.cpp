// korva-tracker: the virtual tracker on a pseudo-terminal.
#include "TrackerModel.h"
#include "TrackerServer.h"
#include "common/QuitOnSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("A virtual tracker controller on a pseudo-terminal."));
    cli.addHelpOption();
    const QCommandLineOption link("link", "Symbolic link to the serial device (default: " + defaultLink() + ").",
                                  "PATH", defaultLink());
    const QCommandLineOption drop("drop", "Share of calls left without reply (0..1).", "SHARE", "0");
    const QCommandLineOption dropFirst("drop-first", "No reply to first attempts; repetitions are answered.");
    const QCommandLineOption late("late", "Hold each reply back by MS milliseconds.", "MS", "0");
    const QCommandLineOption badSum("bad-checksum", "Replies carry a wrong checksum.");
    const QCommandLineOption stray("stray-frame", "An unasked frame follows each reply 30 ms later.");
    const QCommandLineOption text("text-in-stream", "A text line goes before each reply.");
    const QCommandLineOption cut("cut-reply", "Replies stop short of their end byte.");
    const QCommandLineOption level("log-level", "Starting remote log level 0, 1 or 2.", "N", "1");
    cli.addOptions({link, drop, dropFirst, late, badSum, stray, text, cut, level});
    cli.process(app);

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
    server.startStatusOutput();

    QuitOnSignals quitOnSignals;

    const int rc = app.exec();
    QFile::remove(linkPath);
    ::close(slave);
    ::close(master);
    return rc;
}
