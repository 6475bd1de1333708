#pragma once
// The port lost while a call was under way, after its frame had gone out whole:
// unlike a port that was not open, the tracker may have taken the call and done
// what it asks. The call engine raises this in place of the port's not-open error
// (whose kind it is, so every place that catches that error catches this too); its
// text says what the operator should do.

#include "common/AT91def.h"
#include "link/PortError.h"
#include "rpc/Procedures.h"

#include <QString>
#include <optional>

// The procedure that a call message (header and arguments, as sent) names; none for a
// number outside the table.
std::optional<ERPCt> CallProcedure(const TPack& call);
// False for a call that only reads (WhoAmI, GetPos, GetLog of an entry, ...): it changes
// nothing in the tracker.
bool ChangesTracker(const TPack& call);
// A call that changes the tracker and was sent twice (its first attempt may have been carried out
// too): what to say of a result that is a value from before the call (SetLogMode's previous
// level), which may then be the value this call set; empty for other calls.
QString RetriedValueNote(const TPack& call);
// The words a window's status line adds after such a call: "retried" and that note, if any;
// empty when the call changes nothing. In the operator's language.
QString RetriedStatusText(const TPack& call);
// What the operator is told: "port lost after the call was sent: " and, for a call that
// changes the tracker, that it may have done it and to read it back. The recording keeps
// the words as written; a window shows them translated.
enum class LostTextFor { Recording, Window };
QString PortLostAfterCallText(const TPack& call, LostTextFor reader = LostTextFor::Recording);

class EPortLostAfterCall : public EPortNotOpen {
public:
    explicit EPortLostAfterCall(const TPack& call)
        : EPortNotOpen(PortLostAfterCallText(call).toStdString()),
          m_shown(PortLostAfterCallText(call, LostTextFor::Window)) {}
    QString shownText() const override { return m_shown; }

private:
    QString m_shown;
};
