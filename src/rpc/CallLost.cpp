/*
 * Reads the procedure number from a sent call's header and decides from it how a lost or retried
 * call is reported: whether it may have changed the tracker, whether a retry alters the value it
 * reads back, and the words for a port lost mid-call. A call too short to read or with an unknown
 * procedure counts as one that may have changed the tracker.
 */
#include "rpc/CallLost.h"

#include "rpc/RPC.h"

#include <QCoreApplication>
#include <QtEndian>

std::optional<ERPCt> CallProcedure(const TPack& call) {
    if (call.bc < CallHeaderSize) return std::nullopt;
    // The procedure is read big-endian at bytes 20 to 23, and only once bc shows the whole header
    // is there.
    const uint32_t proc = qFromBigEndian<uint32_t>(call.user + 20);
    if (!KnownProcedure(proc)) return std::nullopt;
    return static_cast<ERPCt>(proc);
}

bool ChangesTracker(const TPack& call) {
    const std::optional<ERPCt> proc = CallProcedure(call);
    if (!proc) return true; // unknown: it may
    switch (*proc) {
    case fWhoAmI:
    case fGetROMP:
    case fGetDateTime:
    case fGetMode:
    case fGetPos:
    case fGetSun:
    case fGetMem:
    case fChkAxis:
    case fGetADC:
        return false;
    case fGetLog: // the entry index -1 clears the log
        // A GetLog call changes the tracker only when its first argument, read little-endian after
        // the header, is negative; a call too short to hold it counts as read-only.
        return call.bc >= CallHeaderSize + 4 && qFromLittleEndian<int32_t>(call.user + CallHeaderSize) < 0;
    default:
        return true;
    }
}

QString RetriedValueNote(const TPack& call) {
    // Only SetLogMode gets a note: its answer names the previous level, which a second send turns
    // into this call's own level.
    if (CallProcedure(call) != fSetLogMode) return {};
    return QStringLiteral(
        QT_TRANSLATE_NOOP("CallLost", "sent twice: the previous level may be the one this call set"));
}

QString RetriedStatusText(const TPack& call) {
    // A retried read-only call gets no status text.
    if (!ChangesTracker(call)) return {};
    const QString note = RetriedValueNote(call);
    return note.isEmpty() ? QCoreApplication::translate("CallLost", "retried")
                          : QCoreApplication::translate("CallLost", "retried, %1")
                                .arg(QCoreApplication::translate("CallLost", note.toUtf8().constData()));
}

QString PortLostAfterCallText(const TPack& call, LostTextFor reader) {
    const char* what = QT_TRANSLATE_NOOP("CallLost", "the tracker may have done it, read it back");
    if (CallProcedure(call) == fSetROMP)
        what = QT_TRANSLATE_NOOP("CallLost", "the tracker may hold the new block, read it back");
    else if (!ChangesTracker(call))
        what = QT_TRANSLATE_NOOP("CallLost", "no reply came");
    const char* lead = QT_TRANSLATE_NOOP("CallLost", "port lost after the call was sent: %1");
    // The recording gets the English text; other readers get it translated.
    if (reader == LostTextFor::Recording) return QString::fromLatin1(lead).arg(QLatin1String(what));
    return QCoreApplication::translate("CallLost", lead).arg(QCoreApplication::translate("CallLost", what));
}
