#pragma once
// What one remote command gives back, without printing anything: the exchange's
// status, the results by name, and whether the tracker said it did not do what was
// asked although the exchange itself went well.

#include "common/AT91def.h"
#include "rpc/Procedures.h"

#include <QJsonObject>
#include <QString>

// The results as the operator reads them (degrees, names, hexadecimal flags), or
// Raw: as the procedure returns them, under its own names.
enum class ResultForm { Named, Raw };

struct CommandResult {
    EStatus status = ok;
    // The procedure of the exchange that status belongs to (the last one made).
    ERPCt procedure = fWhoAmI;
    QJsonObject results;
    // The tracker's answer that it did not do it, naming the procedure, the result and its
    // value ("SetPos answered err 1"); empty when it did.
    QString refusal;
    // The call changes the tracker, was sent twice and answered: it may have been carried out
    // twice.
    bool retried = false;
    // Then, for a result that is a value from before the call, that it may be this call's own.
    QString note;
    // What the reply header said of a call the tracker did not carry out (cmderror, verserror).
    QString reason;
    // A failure outside the exchange (a result file that cannot be written); empty when none.
    QString error;

    // A failed exchange outranks a refusal: without a good reply there is no answer to read.
    bool failed() const { return !error.isEmpty() || status != ok; }
    bool refused() const { return !failed() && !refusal.isEmpty(); }
    // Nothing joins the results when they are printed but "status": "ok".
    bool plainOk() const {
        return status == ok && error.isEmpty() && refusal.isEmpty() && !retried && note.isEmpty() &&
               reason.isEmpty();
    }
};
