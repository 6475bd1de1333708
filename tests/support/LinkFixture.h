#pragma once
// A complete core (store in a temporary directory, terminal, link, engine) on
// the device end of a real pseudo-terminal. LinkFixture puts a scripted peer
// on the other end; TrackerFixture the virtual tracker.

#include "Pty.h"
#include "ScriptedPeer.h"
#include "TestSeams.h"
#include "TrackerModel.h"
#include "TrackerServer.h"
#include "common/Util.h"
#include "link/Link.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <QTemporaryDir>

struct CoreOnPty {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    MovableClock clock;
    LineTerminal term;
    TParams params{dir.filePath(QStringLiteral("KorvaCfg.reg"))};
    TUtil util{dialogs, clock, [this] { return params.LogLevel(); }};
    Pty pty;
    TCIF cif{util, params};
    TRemote& remote = cif.Remote();

    CoreOnPty() {
        params.Load();
        util.MyMemo = &term;
        cif.FormCreate(); // COM1 does not exist here
        term.lines.clear();
    }
    bool connect() { return cif.ResetLink(pty.devicePath()); }
    QStringList linesContaining(const QString& part) const { return term.lines.filter(part); }
};

struct LinkFixture : CoreOnPty {
    ScriptedPeer peer{pty};
};

// The virtual tracker on the controller end of a pseudo-terminal, its clock running from now.
struct VirtualTracker {
    // Started before the model reads it: the model takes its first reading as its time zero.
    QElapsedTimer elapsed = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    qint64 skewMs = 0; // lets a test move the tracker's time forward
    TrackerModel model;
    TrackerServer server;

    VirtualTracker(int masterFd, const QDateTime& start)
        : model([this] { return elapsed.elapsed() + skewMs; }, start), server(masterFd, model) {}
};

struct TrackerFixture : CoreOnPty {
    // The tracker's clock at the start: the sun high over the site.
    static inline const QDateTime Start{QDate(2024, 6, 21), QTime(11, 0, 0), QTimeZone::utc()};
    VirtualTracker tracker{pty.masterFd(), Start};
    TrackerModel& model = tracker.model;
    TrackerServer& server = tracker.server;
    qint64& skewMs = tracker.skewMs;
};
