// Any bytes from a Telnet server through the receiver of an RFC 2217 port, cut into
// pieces where the input says (as reads from the socket would cut them):
// - the data is a subsequence of the bytes in: the receiver drops, never invents;
// - fed in one piece or in those pieces, data, answers and negotiated state are the same;
// - the answers are whole option commands, and the client agrees only to the options it
//   has (WILL binary, go-ahead suppression, COM-Port-Control; DO binary, go-ahead suppression);
// - the data is that of a plain reading of the whole stream at once (below);
// - the same bytes as the server sends data in binary mode (0xFF doubled), in the same
//   pieces, come out exactly and need no answer.
// Input layout (taken from the end, so the stream keeps the input's front): one byte for
// the number of cuts (0..16), two bytes for each cut's position; the rest is the stream.
#include "link/Telnet.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
void check(bool condition) {
    if (!condition) std::abort();
}

struct Outcome {
    QByteArray data, reply;
    bool binary = false;
    bool comPortAgreed = false;
};

// Feeds `stream` to `r` cut at the ascending positions `cuts` (empty pieces included).
void feedInPieces(Telnet::Receiver& r, const QByteArray& stream, const std::vector<size_t>& cuts, Outcome& out) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.constData());
    size_t from = 0;
    for (size_t cut : cuts) {
        cut = std::min(cut, size_t(stream.size()));
        r.feed(bytes + from, cut - from, out.data, out.reply);
        from = cut;
    }
    r.feed(bytes + from, size_t(stream.size()) - from, out.data, out.reply);
}

Outcome run(const QByteArray& stream, const std::vector<size_t>& cuts) {
    Telnet::Receiver r;
    Outcome out;
    feedInPieces(r, stream, cuts, out);
    out.binary = r.binary();
    out.comPortAgreed = r.takeComPortAgreed();
    check(!r.takeComPortAgreed()); // told once
    return out;
}

bool isSubsequence(const QByteArray& part, const QByteArray& whole) {
    qsizetype k = 0;
    for (qsizetype i = 0; i < whole.size() && k < part.size(); ++i)
        if (whole[i] == part[k]) ++k;
    return k == part.size();
}

// The data of a whole stream, read at once: 0xFF 0xFF is a data byte; 0xFF and a verb (WILL,
// WONT, DO, DONT) take an option byte, and the server's WILL / WONT binary switch binary mode;
// 0xFF SB runs to 0xFF SE, pairs 0xFF x inside it skipped whole; 0xFF and any other byte is a
// command without data. Outside binary mode a NUL right after CR is no data. A command cut
// off by the end yields nothing.
QByteArray plainReading(const QByteArray& s) {
    using namespace Telnet;
    const auto at = [&](qsizetype i) { return i < s.size() ? int(uint8_t(s[i])) : -1; };
    QByteArray out;
    bool binary = false;
    for (qsizetype i = 0; i < s.size();) {
        if (at(i) != IAC) {
            out.append(s[i]);
            i += at(i) == '\r' && at(i + 1) == 0 && !binary ? 2 : 1;
        } else if (at(i + 1) == IAC) {
            out.append(char(IAC));
            i += 2;
        } else if (at(i + 1) >= WILL) {
            if (at(i + 2) == BINARY && at(i + 1) == WILL) binary = true;
            if (at(i + 2) == BINARY && at(i + 1) == WONT) binary = false;
            i += 3;
        } else if (at(i + 1) == SB) {
            i += 2;
            while (i < s.size() && !(at(i) == IAC && at(i + 1) == SE)) i += at(i) == IAC ? 2 : 1;
            i += 2;
        } else {
            i += 2;
        }
    }
    return out;
}

void checkAnswers(const QByteArray& reply) {
    using namespace Telnet;
    check(reply.size() % 3 == 0);
    for (qsizetype i = 0; i < reply.size(); i += 3) {
        const auto verb = uint8_t(reply[i + 1]), opt = uint8_t(reply[i + 2]);
        check(uint8_t(reply[i]) == IAC && verb >= WILL && verb <= DONT);
        if (verb == WILL) check(opt == BINARY || opt == SGA || opt == COM_PORT);
        if (verb == DO) check(opt == BINARY || opt == SGA);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<size_t> cuts(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (size_t& cut : cuts) cut = input.ConsumeIntegral<uint16_t>();
    const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
    const QByteArray stream(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));
    for (size_t& cut : cuts) cut %= size_t(stream.size()) + 1;
    std::sort(cuts.begin(), cuts.end());

    const Outcome whole = run(stream, {});
    const Outcome pieces = run(stream, cuts);
    check(pieces.data == whole.data && pieces.reply == whole.reply);
    check(pieces.binary == whole.binary && pieces.comPortAgreed == whole.comPortAgreed);

    check(isSubsequence(whole.data, stream));
    checkAnswers(whole.reply);
    check(whole.reply.size() <= stream.size()); // each answer answers a command of three bytes

    check(whole.data == plainReading(stream));

    // The stream as data of a server in binary mode: every byte comes through.
    Telnet::Receiver r;
    Outcome binary;
    const uint8_t willBinary[] = {Telnet::IAC, Telnet::WILL, Telnet::BINARY};
    r.feed(willBinary, sizeof willBinary, binary.data, binary.reply);
    const QByteArray escaped = Telnet::Escape(stream.constData(), stream.size(), true);
    std::vector<size_t> escapedCuts = cuts;
    for (size_t& cut : escapedCuts) cut = cut * 2; // spread over the longer stream, still ascending
    feedInPieces(r, escaped, escapedCuts, binary);
    check(binary.data == stream && binary.reply.isEmpty());
    return 0;
}
