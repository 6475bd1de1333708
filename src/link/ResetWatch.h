#pragma once
// Tells a connection that the far end reset from one it closed. The socket's own descriptor
// is closed as soon as the end is noticed; a second descriptor of the same socket, held
// from connecting to the end, keeps its last state readable: closed by a reset, or waiting
// for our close after the far end's orderly one. Where the system does not tell (other
// than Linux), every end counts as closed.

#include <QtGlobal>

class ResetWatch {
public:
    ResetWatch() = default;
    ResetWatch(const ResetWatch&) = delete;
    ResetWatch& operator=(const ResetWatch&) = delete;
    ~ResetWatch() { release(); }

    // Starts watching a connected socket.
    void watch(qintptr socket);
    // After the connection ended: true when the far end reset it.
    bool wasReset() const;
    // Lets go of the socket (it closes once its own descriptor is closed too).
    void release();

private:
    int m_fd = -1;
};
