/*
 * Implements TMsgLog's reading of the tracker's log through a caller-supplied GetLog call. oldn
 * serves as the cursor between readings, so each reading resumes where the last one stopped.
 */
#include "readouts/MsgLog.h"

#include "common/Util.h"

#include <QCoreApplication>

void TMsgLog::ReadOn(const GetLogCall& getLog, const AppendLine& append) {
    if (oldn == 0) append(Separator());
    // Leaving the loop by its bound means every read succeeded and none was empty; the closing
    // line names the index the next reading starts from.
    for (int32_t read = 0; read < MaxEntriesPerReading; ++read) {
        QString text;
        const EStatus st = getLog(oldn, text);
        if (st != ok) {
            append(
                QCoreApplication::translate("TMsgLog", "GetLog error status:%1").arg(TUtil::StatusStr(st)));
            return; // the failed index is asked again next time
        }
        if (text.isEmpty()) return;
        append(text);
        ++oldn; // past every entry shown, also when a later call ends the command
    }
    append(QCoreApplication::translate("TMsgLog",
                                       "reading stopped after %1 entries - UpdateLog reads on from entry %2")
               .arg(MaxEntriesPerReading)
               .arg(oldn));
}

QString TMsgLog::Clear(const GetLogCall& getLog) {
    QString text;
    const EStatus st = getLog(-1, text);
    // oldn is reset whatever the status, so the next reading starts from entry 0 with the
    // separator.
    oldn = 0;
    return QCoreApplication::translate("TMsgLog", "  Remote-Log cleared - status:%1 answer:%2")
        .arg(TUtil::StatusStr(st), text);
}
