#include "readouts/RemoteLevelText.h"

QStringList RemoteLevelNames() {
    return {QStringLiteral("eSEVERE"), QStringLiteral("eSHORT"), QStringLiteral("eEXTENSIVE")};
}

QString OldLevelText(uint8_t logwas) {
    const QStringList names = RemoteLevelNames();
    return QStringLiteral("done - old was: ") +
           (logwas < names.size() ? names[logwas] : QString::number(logwas));
}
