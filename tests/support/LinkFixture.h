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
#include "recording/Files.h"
#include "rpc/Connection.h"
#include "settings/AT91Ini.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

struct CoreOnPty {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    MovableClock clock;
    LineTerminal term;
    TParams params{dir.filePath(QStringLiteral("KorvaCfg.reg"))};
    TUtil util{dialogs, clock, [this] { return params.LogLevel(); }};
    Pty pty;
    Connection link{util};
    TCIF& cif = link.CIF;
    TRemote& remote = link.Remote;

    // Wired as the application's root wires them: the link's lines and messages to the terminal,
    // its settings from the store.
    CoreOnPty() {
        params.Load();
        util.MyMemo = &term;
        QObject::connect(&cif, &TCIF::lineReceived, &cif, [this](const QString& l) { util.Show(l); });
        QObject::connect(&cif, &TCIF::message, &cif, [this](const QString& t) { util.Show(t); });
        cif.settings = params.SerialSettingsForLink();
        cif.FormCreate(); // COM1 does not exist here
        term.lines.clear();
    }
    bool connect() { return cif.ResetLink(pty.devicePath(), params.GetSerialSettings()); }
    // The controller's lines and the link's notes into a recorder, as the root wires them.
    void record(TMyIO& io) {
        QObject::connect(&cif, &TCIF::lineReceived, &cif, [&io](const QString& l) { io.Line2File(l); });
        QObject::connect(&cif, &TCIF::noteForRecording, &cif, [&io](const QString& l) { io.Line2File(l); });
    }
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
