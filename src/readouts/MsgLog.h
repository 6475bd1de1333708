#pragma once
// Reading the tracker's message log entry by entry, without a window: where the
// next reading starts, what each reading appends, and the clear request.

#include "common/AT91def.h"

#include <QString>
#include <cstdint>
#include <functional>

class TMsgLog {
public:
    // One GetLog call: the entry's index (-1 clears the log); its status and text.
    using GetLogCall = std::function<EStatus(int32_t n, QString& s)>;
    using AppendLine = std::function<void(const QString& line)>;

    // A tracker that never answers an empty entry would keep one reading going
    // for ever: a reading stops after this many entries and says so.
    static constexpr int32_t MaxEntriesPerReading = 10000;

    // The index at which the next reading starts.
    int32_t oldn = 0;

    // Reads on from oldn until the first empty entry or failed call, appending
    // each entry (the separator first when starting from entry 0). The empty or
    // failed index is asked again by the next reading.
    void ReadOn(const GetLogCall& getLog, const AppendLine& append);
    // Asks the tracker to clear its log; the one line that reports it. oldn := 0.
    QString Clear(const GetLogCall& getLog);

    static QString Separator() { return QString(31, u'='); }
};
