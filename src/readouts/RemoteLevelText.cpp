/*
 * Names the tracker's log levels and builds the reply text that names the level a change replaced.
 */
#include "readouts/RemoteLevelText.h"

#include <QCoreApplication>

QStringList RemoteLevelNames() {
    return {QStringLiteral("eSEVERE"), QStringLiteral("eSHORT"), QStringLiteral("eEXTENSIVE")};
}

QString OldLevelText(uint8_t logwas) {
    const QStringList names = RemoteLevelNames();
    return QCoreApplication::translate("RemoteLevelText", "done - old was: %1")
        .arg(logwas < names.size() ? names[logwas] : QString::number(logwas));
}
