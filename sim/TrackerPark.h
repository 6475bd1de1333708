#pragma once
// A virtual park: N independent virtual trackers in one process, each with its
// own model (clock, block, log), its own line and its own TCP listener on a port
// of its own. A few can be given a block that drifted from the park's (the
// defaults), so that drift reports have something to find.

#include "TrackerListener.h"
#include "TrackerModel.h"
#include "TrackerServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TrackerPark {
public:
    // The line speed of every tracker of a park unless told otherwise: a real line's pace.
    static constexpr int DefaultPaceBaud = 57600;
    static constexpr int MaxTrackers = 5000;

    struct Options {
        int count = 1;
        QHostAddress host;
        quint16 basePort = 0; // 0: any free port for each tracker; else basePort, basePort+1, ...
        TrackerFaults faults;
        double faultRate = 0; // the random fault mix, for each tracker
        quint32 seed = 0;     // tracker i draws from seed + i
        int paceBaud = DefaultPaceBaud;
        int drift = 0; // trackers whose block differs from the park's
        uint32_t logLevel = 1;
    };

    // Listens on every port; false with the reason when one cannot be had.
    bool start(const Options& options, QString& error);

    int size() const { return int(m_trackers.size()); }
    // "t01" .. "t20": the width of the largest number, at least two digits.
    static QString Name(int index, int count);
    QString name(int index) const { return Name(index, size()); }
    QString url(int index) const { return m_trackers[index]->listener.url(); }
    // The indices of the trackers with a drifted block, spread over the park.
    static QList<int> DriftedIndices(int count, int drift);
    const QList<int>& drifted() const { return m_drifted; }
    // The block of the j-th drifted tracker: the defaults with two user values changed, all
    // within the parameter editor's bounds (a backup of it can be written and read again).
    static TIROM DriftedBlock(int j);
    // The values in which that block differs from the park's, by name.
    static QStringList DriftedKeys(int j);

    // The matching inventory: a comment, then "NAME PORT" a line.
    QByteArray inventory() const;

    TrackerServer& server(int index) { return m_trackers[index]->server; }

private:
    struct Tracker {
        QElapsedTimer elapsed;
        TrackerModel model;
        TrackerServer server;
        TrackerListener listener;
        Tracker();
    };
    std::vector<std::unique_ptr<Tracker>> m_trackers;
    QList<int> m_drifted;
    int m_paceBaud = 0;
};
