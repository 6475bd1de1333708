#pragma once
// How background polling treats a tracker that does not answer: after three polls
// in a row without an answer it asks only once every 5 seconds (its errors would
// otherwise fill the terminal at the polling rate), and at the first answer it goes
// back to its own rate.

#include <algorithm>

class PollBackoff {
public:
    static constexpr int FailuresBeforeBackoff = 3;
    static constexpr int BackoffIntervalMs = 5000;

    // One poll's outcome; true when that started or ended the back-off.
    bool note(bool answered) {
        const bool was = active();
        m_failures = answered ? 0 : std::min(m_failures + 1, FailuresBeforeBackoff);
        return was != active();
    }
    bool active() const { return m_failures >= FailuresBeforeBackoff; }
    // The interval to poll at, given the chosen one.
    int intervalMs(int chosenMs) const { return active() ? std::max(chosenMs, BackoffIntervalMs) : chosenMs; }
    // Starts afresh (another port).
    void reset() { m_failures = 0; }

private:
    int m_failures = 0;
};
