#pragma once
// How korvactl prints a result: one JSON object on one line, or short text.

#include <QJsonObject>
#include <QString>

#include "common/AT91def.h"

namespace CliOutput {
// JSON numbers for 32-bit floats: the double of the float, printed shortest, reads back exactly.
QJsonValue number(float v);
QJsonArray floats(const float* v, int n);
QJsonObject dati(const TRTC& t);
QString hex(const void* bytes, int n);
// Prints {"status": ..., results...} or the human form.
void print(bool json, EStatus st, const QJsonObject& results);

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
