#pragma once
#include <stdexcept>

// The port's not-open error: raised by a write while the port is closed. It ends
// the command and is shown by the handler guard of the window that started it.
class EPortNotOpen : public std::runtime_error {
public:
    EPortNotOpen() : std::runtime_error("Port Not Open") {}
};
