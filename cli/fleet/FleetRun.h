#pragma once
// Runs a parsed fleet command over its inventory: reads the inventory, chooses the
// trackers, and runs them on worker threads. params: the settings store, read only
// (the line settings, the stored block set-pos is checked against).

#include "fleet/FleetCommand.h"

class TParams;

// The exit status (ExitStatus): 0 every tracker answered, none refused or drifted; 1 a tracker
// failed, did not answer or was not started; 2 an inventory or folder fault (nothing sent);
// 5 a tracker refused; 4 drift found (params diff, params import --dry-run).
int RunFleet(const FleetOptions& options, TParams& params);
