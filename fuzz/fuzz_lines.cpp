// Any text between frames through the terminal line assembly, one byte at a time as
// the receive machine hands it on: the line buffer is never passed, and the lines are
// those of a plain reading of the rules (a CR or LF ends a line unless it completes a
// CR LF or LF CR pair; a line keeps its first 256 characters; a zero character cuts it).
#include "link/LineAssembly.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TCurLine cline;
    std::u16string current;
    char16_t last = 0;
    for (size_t k = 0; k < size; ++k) {
        const char16_t c = data[k];
        QString line;
        const bool done = AssembleLine(cline, c, line);

        const bool ends = (c == u'\r' && last != u'\n') || (c == u'\n' && last != u'\r');
        if (ends) {
            const std::u16string expected = current.substr(0, current.find(u'\0'));
            if (!done || line != QString::fromStdU16String(expected)) std::abort();
            current.clear();
        } else {
            if (done) std::abort();
            if (c != u'\r' && c != u'\n' && current.size() < Maxlb) current.push_back(c);
        }
        last = c;
        if (cline.cc > Maxlb || cline.cc != current.size()) std::abort();
    }
    return 0;
}
