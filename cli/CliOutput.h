#pragma once
// How korvactl prints a result: one JSON object on one line, or one "name: value"
// line per result. Numbers in the C locale; 32-bit floats with the digits a float
// holds (the shortest text that reads back to the same float).

#include "CommandResult.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace CliOutput {
// The shortest decimal text that reads back to the same float ("2.1821506", "10", "1e-05").
QString floatText(float v);
// A JSON number that prints as floatText(v) and reads back to the same float.
QJsonValue number(float v);
QJsonArray floats(const float* v, int n);
QJsonObject dati(const TRTC& t);
QString hex(const void* bytes, int n);
// "0x" and `digits` upper-case hexadecimal digits.
QString hexWord(uint32_t v, int digits = 8);

// The results' units: an object "units" in the results maps a result's name, or the name of
// an object holding it ("signals", "target"), to the unit printed after its value in text.
inline constexpr const char* UnitsKey = "units";

// Text: "status: ok" and then one line per result, nested objects flattened to dotted names
// ("target.astro.pa: 10 deg"), lists of texts joined by ", ". JSON: {"status": ..., results...}.
void print(bool json, EStatus st, const QJsonObject& results);
// A command's result as above, with "refused" (and its line on standard error) when the tracker
// refused, or the error on standard error (and with json as "error") when one happened.
void print(bool json, const CommandResult& r);
// The text lines of print(false, ...) without the status line: for tests and for callers
// that print several results.
QStringList textLines(const QJsonObject& results);

// The "status" of a failure outside an exchange.
inline constexpr const char* PortErrorStatus = "porterror"; // the port cannot be opened or was lost
inline constexpr const char* ErrorStatus = "error";         // anything else (a result file cannot be written)
// The message on standard error (unless it is there already: toldOnStderr); with json also
// {"status": status, "error": message} on standard output.
void printError(bool json, const char* status, const QString& message, bool toldOnStderr = false);

// Flushes standard output, keeping the reason of the first failure for FinishStdout.
void flushStdout();
// Standard output flushed at the end: when any of it could not be written (a full disk under
// "> FILE"), says so on standard error and answers exit status 1 in place of 0.
int FinishStdout(int exitCode);
} // namespace CliOutput
