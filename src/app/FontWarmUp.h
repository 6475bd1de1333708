#pragma once
// The system's font configuration, read in a thread of its own while the settings store is
// read and the display connection made. The first window with text needs it, and reading it
// (some dozens of configuration files and the font caches) costs about as much as all the
// rest of a start. Where the toolkit reads no such configuration, nothing is started.

#include <thread>

class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp() { join(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits until the configuration is read: before the first window is made, so that the
    // toolkit does not read it a second time beside the thread.
    void join();

private:
    std::thread m_thread;
};
