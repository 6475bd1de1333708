#pragma once
// What one remote command gives back, without printing anything: the exchange's
// status, the results by name, and whether the tracker said it did not do what was
// asked although the exchange itself went well.

#include "common/AT91def.h"

#include <QJsonObject>
#include <QString>

// korvactl's exit statuses. A failed exchange outranks a refusal: without a good
// reply there is no answer to read.
namespace ExitStatus {
inline constexpr int Done = 0;
inline constexpr int Failed = 1;  // another status than ok, a file that cannot be written, a full standard output
inline constexpr int Usage = 2;   // a wrong command line: nothing sent, no store touched
inline constexpr int Port = 3;    // the port cannot be opened (or, monitor --no-reconnect, was lost)
inline constexpr int Refused = 5; // the exchange was ok, the tracker's own error or status result says no
} // namespace ExitStatus

// The results as the operator reads them (degrees, names, hexadecimal flags), or
// Raw: as the procedure returns them, under its own names.
enum class ResultForm { Named, Raw };

struct CommandResult {
    EStatus status = ok;
    QJsonObject results;
    // The tracker's answer that it did not do it, naming the procedure, the result and its
    // value ("SetPos answered err 1"); empty when it did.
    QString refusal;
    // A failure outside the exchange (a result file that cannot be written); empty when none.
    QString error;

    int exitStatus() const {
        if (!error.isEmpty() || status != ok) return ExitStatus::Failed;
        return refusal.isEmpty() ? ExitStatus::Done : ExitStatus::Refused;
    }
};
