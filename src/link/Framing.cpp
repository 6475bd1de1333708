/*
 * Encodes payloads into frames and decodes a received byte stream back into them. A payload or
 * checksum byte equal to stx, etx or del is sent as del plus a code byte. TRxMachine hunts for
 * stx, stores destuffed bytes while summing them, and at etx hands buffer and verdict to onPack;
 * bytes outside frames go to onText.
 */
#include "link/Framing.h"

static size_t Stuffer(uint8_t b, uint8_t* out, size_t pos) {
    switch (b) {
    case stx: out[pos++] = del; out[pos++] = 0x53; break;
    case etx: out[pos++] = del; out[pos++] = 0x45; break;
    case del: out[pos++] = del; out[pos++] = 0x44; break;
    default: out[pos++] = b;
    }
    return pos;
}

size_t EncodeFrame(const uint8_t* payload, size_t n, uint8_t* out) {
    size_t pos = 0;
    out[pos++] = stx;
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = Stuffer(payload[i], out, pos);
        sum = static_cast<uint8_t>(sum + payload[i]);
    }
    // Makes all sent bytes sum to zero modulo 256: payload 0x10 0x20 sums to 0x30, so 0xD0 is
    // sent, and 0x10+0x20+0xD0 = 0x100 reads as 0.
    pos = Stuffer(static_cast<uint8_t>(256 - sum), out, pos);
    out[pos++] = etx;
    return pos;
}

std::vector<uint8_t> EncodeFrame(const uint8_t* payload, size_t n) {
    // Sized for the worst case, then cut to the length actually written.
    std::vector<uint8_t> frame(MaxFrameSize(n));
    frame.resize(EncodeFrame(payload, n, frame.data()));
    return frame;
}

void TRxMachine::Reset() {
    InStatus = stxhunt;
    InBuf.bc = 0;
    chs = 0;
}

void TRxMachine::Restart() {
    chs = 0;
    InBuf.bc = 0;
    InStatus = normal;
}

void TRxMachine::SaveIt(uint8_t b) {
    if (InBuf.bc > Maxbc) {
        // The content would pass the buffer: drop the frame and hunt for the next start byte.
        Reset();
        return;
    }
    chs = static_cast<uint8_t>(chs + b);
    InBuf.user[InBuf.bc++] = b;
    InStatus = normal;
}

void TRxMachine::Feed(const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = data[i];
        switch (InStatus) {
        case stxhunt:
            if (c == stx)
                Restart();
            else if (onText)
                onText(c);
            break;
        case normal: {
            // The bytes of a frame that need no step of the machine go in one run.
            size_t j = i;
            uint32_t bc = InBuf.bc;
            uint8_t sum = chs;
            // Stops at any framing byte, and once the store index passes Maxbc, so the next pass
            // reaches SaveIt, which drops the frame.
            while (j < n && data[j] != del && data[j] != etx && data[j] != stx && bc <= Maxbc) {
                sum = static_cast<uint8_t>(sum + data[j]);
                InBuf.user[bc++] = data[j++];
            }
            InBuf.bc = bc;
            chs = sum;
            if (j > i) {
                // The for loop's own increment then lands on the byte that stopped the run.
                i = j - 1;
                break;
            }
            if (c == del) {
                InStatus = destuff;
            } else if (c == etx) {
                // The checksum byte is among the stored bytes, so a good frame sums to zero;
                // InBuf.bc counts it too.
                const EStatus verdict = chs == 0 ? ok : chkserr;
                InBuf.st = verdict;
                InStatus = stxhunt;
                if (onPack) onPack(verdict, InBuf.bc, InBuf.user);
            } else if (c == stx) {
                Restart();
            } else {
                SaveIt(c); // the buffer is full: the frame is dropped
            }
            break;
        }
        case destuff:
            switch (c) {
            case 0x44: SaveIt(del); break;
            case 0x53: SaveIt(stx); break;
            case 0x45: SaveIt(etx); break;
            case stx: Restart(); break;
            // A code byte after del that names none of the three is stored as it is.
            default: SaveIt(c);
            }
            break;
        }
    }
}
