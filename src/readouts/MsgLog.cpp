#include "readouts/MsgLog.h"

#include "common/Util.h"

void TMsgLog::ReadOn(const GetLogCall& getLog, const AppendLine& append) {
    if (oldn == 0) append(Separator());
    for (int32_t read = 0; read < MaxEntriesPerReading; ++read) {
        QString text;
        const EStatus st = getLog(oldn, text);
        if (st != ok) {
            append(QStringLiteral("GetLog error status:") + TUtil::StatusStr(st));
            return; // the failed index is asked again next time
        }
        if (text.isEmpty()) return;
        append(text);
        ++oldn; // past every entry shown, also when a later call ends the command
    }
    append(QStringLiteral("reading stopped after %1 entries - UpdateLog reads on from entry %2")
               .arg(MaxEntriesPerReading)
               .arg(oldn));
}

QString TMsgLog::Clear(const GetLogCall& getLog) {
    QString text;
    const EStatus st = getLog(-1, text);
    oldn = 0;
    return QStringLiteral("  Remote-Log cleared - status:") + TUtil::StatusStr(st) +
           QStringLiteral(" answer:") + text;
}
