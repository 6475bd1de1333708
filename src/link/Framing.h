#pragma once
// Frames on the serial line: 0x02, byte-stuffed payload, stuffed checksum, 0x03.
// Pure code with fixed buffers, shared by the link and the virtual tracker.

#include "common/AT91def.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Largest encoded form of an n-byte payload: every byte and the checksum stuffed.
constexpr size_t MaxFrameSize(size_t n) { return 2 * (n + 1) + 2; }

// Writes the frame of payload[0..n) into out (room for MaxFrameSize(n)); returns its length.
size_t EncodeFrame(const uint8_t* payload, size_t n, uint8_t* out);
std::vector<uint8_t> EncodeFrame(const uint8_t* payload, size_t n);

enum TInStatus : uint8_t { stxhunt, normal, destuff };

// The receive machine: splits a byte stream into checked frames and terminal text.
class TRxMachine {
public:
    using TextSink = std::function<void(uint8_t c)>;
    // The packet callback: verdict, byte count (payload and checksum byte), bytes.
    using PackSink = std::function<void(EStatus st, uint32_t& n, uint8_t* b)>;

    TInStatus InStatus = stxhunt;
    uint8_t chs = 0;  // running sum of the bytes stored since the last start byte
    TPack InBuf;      // InBuf.bc is the store index of the frame being received

    TextSink onText;
    PackSink onPack;

    void Feed(const uint8_t* data, size_t n);
    // Back to hunting for a start byte with an empty buffer.
    void Reset();

private:
    void SaveIt(uint8_t b);
    void Restart();
};
