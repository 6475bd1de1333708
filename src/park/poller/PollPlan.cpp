#include "park/poller/PollPlan.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace PollPlan {

qint64 RetryMs(int failures, qint64 intervalMs) {
    const qint64 most = std::max(MaxRetryMs, intervalMs);
    qint64 wait = intervalMs;
    for (int i = 1; i < failures && wait < most; ++i)
        wait *= 2;
    return std::min(wait, most);
}

qint64 FirstDueMs(int index, int count, qint64 intervalMs) {
    return count > 0 ? intervalMs * index / count : 0;
}

QList<QList<int>> AssignThreads(const QList<InventoryEntry>& trackers, int threads, int perGroup) {
    threads = std::max(1, std::min<int>(threads, int(trackers.size())));
    perGroup = std::max(1, perGroup);
    QList<QList<int>> out(threads);
    // The groups, largest first; trackers without a group are groups of one.
    QList<QList<int>> groups;
    QHash<QString, int> groupIndex;
    for (int i = 0; i < trackers.size(); ++i) {
        const QString& g = trackers[i].group;
        if (g.isEmpty()) {
            groups.append(QList<int>{i});
        } else if (const auto it = groupIndex.constFind(g); it != groupIndex.cend()) {
            groups[*it].append(i);
        } else {
            groupIndex.insert(g, int(groups.size()));
            groups.append(QList<int>{i});
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const QList<int>& a, const QList<int>& b) { return a.size() > b.size(); });
    for (const QList<int>& g : groups) {
        // A group in as many equal parts as it may be asked at once, each part to the thread
        // with the least to do that holds no other part of it.
        const int parts = int(std::min<qsizetype>({qsizetype(perGroup), qsizetype(threads), g.size()}));
        QList<int> order(threads);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&out](int a, int b) { return out[a].size() < out[b].size(); });
        for (int p = 0; p < parts; ++p)
            for (qsizetype k = p; k < g.size(); k += parts)
                out[order[p]].append(g[k]);
    }
    out.removeIf([](const QList<int>& t) { return t.isEmpty(); });
    for (QList<int>& t : out)
        std::sort(t.begin(), t.end());
    return out;
}

} // namespace PollPlan
