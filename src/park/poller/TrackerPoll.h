#pragma once
// One poll of one tracker over its open link: the single commands' functions one
// after another (identity after connecting, positions with mode and axis flags, sun
// sensor, analogue signals in volts, and now and then the clock and the parameter
// block against the golden one). The first exchange that fails ends the poll.

#include "commands/KeyFilter.h"
#include "params/IROM.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

class IClock;
class TrackerLink;

struct PollSteps {
    bool identity = false; // whoami, after connecting
    bool clock = false;    // get-time (its offset from the PC's clock)
    bool drift = false;    // params diff against the golden block
};

struct PollOutcome {
    bool answered = false;
    QString error;     // why not: "GetPos: no answer (rtimeout)", "GetSun: connection lost (...)"
    bool lost = false; // the link lost its port
    // The commands that answered, each its JSON object as korvactl --json prints it; "params
    // diff" as korvactl fleet prints it (its "differs" and "status" ok or drifted).
    QMap<QString, QJsonObject> results;
    // The commands whose reply had the same bytes as at the last poll on this link: their results
    // are the same objects, and a reading of them needs no reading anew.
    // (No text made per poll: the kept commands are few.)
    bool unchanged(QStringView command) const {
        for (const char* c : unchangedCommands)
            if (c && command == QLatin1StringView(c)) return true;
        return false;
    }
    const char* unchangedCommands[3] = {nullptr, nullptr, nullptr};
};

// golden: the block to compare with (steps.drift), with the keys counted.
PollOutcome PollTracker(TrackerLink& link, const PollSteps& steps, const IClock& clock, const TIROM& golden,
                        const KeyFilter& keys);
