#pragma once
// How korvactl prints a result: one JSON object on one line, or one "name: value"
// line per result. The values are formed as ResultJson forms them.

#include "commands/CommandResult.h"
#include "commands/ResultJson.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace CliOutput {
using ResultJson::UnitsKey;

// The JSON object of a command's result: its results, "status" (the exchange's status) and,
// when the tracker refused, "refused"; for a failure outside the exchange
// {"status": "error", "error": ...}. A park's line for a tracker is this object and its own keys.
QJsonObject ResultObject(const CommandResult& r);

// Text: "status: ok" and then one line per result, nested objects flattened to dotted names
// ("target.astro.pa: 10 deg"), lists of texts joined by ", ". JSON: {"status": ..., results...}.
void print(bool json, EStatus st, const QJsonObject& results);
// A command's result as above, with "refused" (and its line on standard error) when the tracker
// refused, or the error on standard error (and with json as "error") when one happened.
void print(bool json, const CommandResult& r);
// The text lines of print(false, ...) without the status line: for tests and for callers
// that print several results.
QStringList textLines(const QJsonObject& results);
// One JSON object on one line of standard output.
void printJson(const QJsonObject& o);

// The "status" of a failure outside an exchange.
inline constexpr const char* PortErrorStatus = "porterror"; // the port cannot be opened or was lost
inline constexpr const char* ErrorStatus = "error";         // anything else (a result file cannot be written)
inline constexpr const char* UsageStatus = "usage";         // a wrong command line, inventory or file
// {"status": status, "error": message}.
QJsonObject ErrorObject(const char* status, const QString& message);
// The message on standard error (unless it is there already: toldOnStderr); with json also
// ErrorObject on standard output.
void printError(bool json, const char* status, const QString& message, bool toldOnStderr = false);

// Flushes standard output, keeping the reason of the first failure for FinishStdout.
void flushStdout();
// Standard output flushed at the end: when any of it could not be written (a full disk under
// "> FILE", a pipe whose reader has gone), says so on standard error and answers exit status 1
// in place of 0, 3, 4 or 5.
int FinishStdout(int exitCode);
// True once some of standard output could not be written: a run that goes on ends.
bool StdoutFailed();
} // namespace CliOutput
