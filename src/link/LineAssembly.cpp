/*
 * Builds terminal lines from single characters in a fixed buffer, handing each on as text.
 */
#include "link/LineAssembly.h"

#include "common/Util.h"

bool AssembleLine(TCurLine& cline, char16_t c, QString& line) {
    // CR CR ends two lines, the second empty; CR LF ends one.
    const bool lineEnd = (c == 13 && cline.lc != 10) || (c == 10 && cline.lc != 13);
    if (lineEnd) {
        cline.lb[cline.cc] = 0;
        line = TUtil::CharsToStr(cline.lb, Maxlb + 1);
        cline.cc = 0;
    } else if (c != 13 && c != 10 && cline.cc < Maxlb) {
        cline.lb[cline.cc++] = c;
    }
    cline.lc = c;
    return lineEnd;
}

bool TakeUnfinishedLine(TCurLine& cline, QString& line) {
    if (cline.cc == 0) return false;
    cline.lb[cline.cc] = 0;
    line = TUtil::CharsToStr(cline.lb, Maxlb + 1);
    cline.cc = 0;
    return true;
}
