#pragma once
// korvactl serve: the park's monitor. Keeps a line to every tracker of an
// inventory, polls each one every --interval seconds, and serves what it reads
// over HTTP (Prometheus metrics, the trackers' JSON) until SIGINT or SIGTERM.
//   korvactl serve INVENTORY [--listen ADDR:PORT] [--interval S] [--jobs N]
//                  [--per-group N] [--golden FILE [--except KEYS] [--drift-interval S]]
// The command line, the inventory and the golden file are read whole before
// anything starts: a fault in any of them is exit status 2.

#include "commands/KeyFilter.h"
#include "params/IROM.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

class TParams;

struct ServeOptions {
    static constexpr quint16 DefaultPort = 9877;
    static constexpr int DefaultIntervalS = 10;
    static constexpr int MaxIntervalS = 86'400;
    static constexpr int DefaultDriftIntervalS = 3600;
    static constexpr int MaxDriftIntervalS = 7 * 86'400;

    bool help = false;
    bool json = false; // a usage error as a JSON line too
    QString inventory;
    QHostAddress address{QHostAddress::LocalHost}; // any other only when given
    quint16 port = DefaultPort;
    int intervalS = DefaultIntervalS;
    int jobs = 0; // 0: one thread per 16 trackers, at least 16
    int perGroup = 1;
    QString goldenFile; // empty: no drift check
    TIROM golden{};
    KeyFilter keys;
    int driftIntervalS = DefaultDriftIntervalS;
};

// Throws UsageError. args: korvactl's arguments ("serve" among them).
ServeOptions ParseServeArgs(const QStringList& args);
// True when the first word that is not an option of korvactl's own is "serve".
bool IsServeCommand(const QStringList& args);
// Runs until a signal ends it. Exit status: 0 ended by SIGINT or SIGTERM, 1 the address
// cannot be listened on, 2 an inventory fault. params: read only (the line settings).
int RunServe(const ServeOptions& options, TParams& params);
