/*
 * Builds a park of virtual trackers, each a model, a server for its line and a listener, starts
 * them listening, and describes them in an inventory of names and URLs. start makes the trackers
 * in index order and gives the drifted ones a changed block in both RAM and flash. It stops at the
 * first port that cannot be had, and the trackers already made stay listening. Names, drifted
 * indices, drifted blocks and their keys depend only on index and count, so a park built twice
 * with the same options matches.
 */
#include "TrackerPark.h"

#include "params/IROM.h"

// The model's clock reads `elapsed`, which is started in the body. The model reads that clock only
// when it is first used, so it sees a running timer. The server starts with fd -1, which leaves
// its line unset until the listener hands one over.
TrackerPark::Tracker::Tracker()
    : model([this] { return elapsed.elapsed(); }, QDateTime::currentDateTime()), server(-1, model),
      listener(server) {
    elapsed.start();
}

QString TrackerPark::Name(int index, int count) {
    // Five trackers give width 2 ("t01".."t05"); 120 give width 3 ("t001".."t120").
    const int width = std::max(2, int(QString::number(count).size()));
    return QStringLiteral("t%1").arg(index + 1, width, 10, QLatin1Char('0'));
}

QList<int> TrackerPark::DriftedIndices(int count, int drift) {
    QList<int> out;
    // Zero drift gives an empty list, and a drift above count is cut to count, which then names
    // every index.
    drift = std::clamp(drift, 0, count);
    // Evenly spread: the middle of each of `drift` equal stretches of the park.
    for (int j = 0; j < drift; ++j)
        out << int((2 * qint64(j) + 1) * count / (2 * qint64(drift)));
    return out;
}

TIROM TrackerPark::DriftedBlock(int j) {
    Gears g;
    FillGears(g);
    TIROM b;
    FillIROMDefaults(b, g);
    // With j=4, j%3 is 1 and step is 1; step only changes the values set in cases 0 and 2, and it
    // repeats every 150 blocks.
    const int step = (j / 3) % 50; // drifted blocks differ among themselves too
    switch (j % 3) {
    case 0:
        b.aofs[0] = 25 + step; // about a degree of axis offset
        b.Io = 0.75f;
        break;
    case 1:
        b.sofs[1] = 0.01f;
        b.sigma = 0.2f;
        break;
    default:
        b.site[2] = 512.0f + float(step);
        b.tbits = 0x00000004;
        break;
    }
    // The sum is taken over the block with its own field at zero.
    b.ChkSum = 0;
    b.ChkSum = int32_t(ChkSumRuleA(b));
    return b;
}

// The keys follow the same j%3 choice as DriftedBlock, so both must change together.
QStringList TrackerPark::DriftedKeys(int j) {
    switch (j % 3) {
    case 0:
        return {"aofs[0]", "Io"};
    case 1:
        return {"sofs[1]", "sigma"};
    default:
        return {"site[2]", "tbits"};
    }
}

bool TrackerPark::start(const Options& o, QString& error) {
    m_paceBaud = o.paceBaud;
    m_drifted = DriftedIndices(o.count, o.drift);
    for (int i = 0; i < o.count; ++i) {
        auto t = std::make_unique<Tracker>();
        t->model.setLogLevel(o.logLevel);
        t->server.faults = o.faults;
        t->server.setPaceBaud(o.paceBaud);
        if (o.faultRate > 0) t->server.setFaultMix(o.faultRate, o.seed + quint32(i));
        // j is the position in the drifted list, not the tracker index, so the k-th drifted
        // tracker gets block k.
        if (const qsizetype j = m_drifted.indexOf(i); j >= 0) {
            t->model.setRom(DriftedBlock(int(j)));
            // Copying RAM to flash makes romStatus answer 0 (equal) for this block, just as it
            // does for an undrifted tracker.
            t->model.romRw(1); // the drifted block is in its flash too
        }
        const quint16 port = o.basePort == 0 ? 0 : quint16(o.basePort + i);
        // Without this check, quint16 wraps the port above 65535 to a low port.
        if (o.basePort != 0 && int(o.basePort) + i > 65535) {
            error = QStringLiteral("port %1 is beyond 65535").arg(int(o.basePort) + i);
            return false;
        }
        if (!t->listener.listen(o.host, port)) {
            error = QStringLiteral("%1: %2").arg(port).arg(t->listener.errorString());
            return false;
        }
        // The "ready" line and the periodic status start only once the tracker is listening.
        t->server.startStatusOutput();
        m_trackers.push_back(std::move(t));
    }
    return true;
}

QByteArray TrackerPark::inventory() const {
    QStringList drifted;
    for (int i : m_drifted)
        drifted << name(i);
    QByteArray text = QStringLiteral("# virtual park of %1 trackers (korva-tracker --park), %2\n")
                          .arg(size())
                          .arg(m_paceBaud > 0 ? QStringLiteral("paced at %1 baud").arg(m_paceBaud)
                                              : QStringLiteral("not paced"))
                          .toUtf8();
    text +=
        "# drifted blocks: " + (drifted.isEmpty() ? QByteArray("none") : drifted.join(u' ').toUtf8()) + "\n";
    for (int i = 0; i < size(); ++i)
        text += (name(i) + u' ' + url(i) + u'\n').toUtf8();
    return text;
}
