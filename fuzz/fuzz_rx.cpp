// Any byte stream through the receive machine: no overrun, every frame within
// the buffer, and each verdict agreeing with the sum of the frame's bytes.
#include "link/Framing.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TRxMachine m;
    m.onText = [](uint8_t) {};
    m.onPack = [](EStatus st, uint32_t& n, uint8_t* b) {
        if (n > Maxbc + 1) std::abort();
        uint8_t sum = 0;
        for (uint32_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + b[i]);
        if ((sum == 0) != (st == ok)) std::abort();
    };
    // Feed in two pieces to cover the split of a batch.
    const size_t half = size / 2;
    m.Feed(data, half);
    m.Feed(data + half, size - half);
    // Whatever was received, an encoded frame still decodes intact afterwards.
    const uint8_t payload[] = {stx, etx, del, 0x41};
    const auto frame = EncodeFrame(payload, sizeof payload);
    int got = 0;
    m.onPack = [&](EStatus st, uint32_t& n, uint8_t* b) {
        if (st == ok && n == 5 && b[0] == stx && b[3] == 0x41) ++got;
    };
    m.Feed(frame.data(), frame.size());
    if (got != 1) std::abort();
    return 0;
}
