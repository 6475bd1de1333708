#pragma once
// The parameter block of one tracker in the terms of a parameter file: read with
// the tracker's identity (the source an exported file names), and compared with a
// park's golden block. Each is one function over the tracker's TRemote.

#include "commands/CommandResult.h"
#include "commands/KeyFilter.h"
#include "params/IROM.h"

#include <QString>

class TRemote;

namespace Cmd {
// The tracker's RAM block into `block` (GetROMP).
CommandResult ReadBlock(TRemote& r, TIROM& block);
// The tracker's RAM block into `block`, with WhoAmI first: `source` then names the tracker
// as an exported file does ("tracker RAM of t03 at socket://...: KORVA ..., version 0x101";
// `name` empty: "tracker RAM at PORT: ..."). A failed exchange is the result's status.
CommandResult ReadTrackerBlock(TRemote& r, const QString& name, const QString& port, TIROM& block,
                               QString& source);
// The tracker's RAM block against `golden`: "differs", the values that differ (of the keys
// counted), each with its "tracker" and "golden" value as a parameter file holds them.
// `ram`: also the block read, when not null.
CommandResult ParamsDiff(TRemote& r, const TIROM& golden, const KeyFilter& keys, TIROM* ram = nullptr);
} // namespace Cmd
