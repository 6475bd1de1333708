// Any text as a park's inventory. It must not crash, and an inventory is taken whole
// or not at all: either trackers and no fault, or faults and no tracker; every tracker
// taken has a name, a port that parses, and a name and a port of its own.
#include "link/PortName.h"
#include "park/Inventory.h"

#include <QSet>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Inventory inv = ParseInventory(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                         QStringLiteral("fuzz.txt"));
    if (inv.faults.isEmpty() == inv.trackers.isEmpty()) std::abort();
    QSet<QString> names, ports;
    for (const InventoryEntry& t : inv.trackers) {
        if (t.name.isEmpty() || t.port.isEmpty() || t.line < 1 || !PortName::parse(t.port).error.isEmpty())
            std::abort();
        if (names.contains(t.name) || ports.contains(t.port)) std::abort();
        names.insert(t.name);
        ports.insert(t.port);
    }
    for (const QString& f : inv.faults)
        if (!f.startsWith(QLatin1String("fuzz.txt:"))) std::abort();
    return 0;
}
