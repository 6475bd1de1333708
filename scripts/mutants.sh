#!/usr/bin/env bash
# Puts one-line faults into the code one at a time, rebuilds, runs ctest, puts the
# code back, and says for each whether the tests caught it. A tool for checking that
# new tests catch what they should; not part of the test command.
#
#   bash scripts/mutants.sh [LIST] [-- CTEST_OPTIONS...]
#
# LIST holds one fault a line (without LIST, the list at the end of this script):
#
#   FILE @@ TEXT @@ REPLACEMENT
#
# TEXT is plain text (no pattern characters) that must stand exactly once in FILE,
# within one line; it is replaced by REPLACEMENT (which may be empty). A fault that
# takes more than one edit (a check made twice, where either alone keeps the
# behaviour) continues on lines that begin with "+ ", one edit each, in the same
# form. Lines that begin with "#" and empty lines are skipped. The build directory is $BUILD (default
# build, configured already); CTEST_OPTIONS go to ctest (for example -R test_rpc).
# The files are put back whatever happens, and the build is brought up to date at
# the end. Exit status: 0 when every fault was caught, 1 otherwise.
set -u
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
[ -f "$BUILD/CMakeCache.txt" ] || { echo "mutants: configure $BUILD first" >&2; exit 2; }

list=""
if [ $# -gt 0 ] && [ "$1" != "--" ]; then list=$1; shift; fi
[ "${1:-}" = "--" ] && shift
ctest_options=("$@")

default_list() {
    sed -n '/^# --- faults ---$/,$p' "$0" | sed '1d; s/^# //'
}
if [ -n "$list" ]; then faults=$(cat "$list") || exit 2; else faults=$(default_list); fi

backup=$(mktemp -d)
changed=() # the files the fault in hand has changed; their originals are $backup/N
restore() {
    # A new modification time, so the next build compiles the files again.
    local i
    for i in "${!changed[@]}"; do cat "$backup/$i" > "${changed[$i]}"; done
    changed=()
}
trap 'restore; rm -rf "$backup"' EXIT
trap 'exit 130' INT TERM

build() { cmake --build "$BUILD" -j 2 > "$backup/build.log" 2>&1; }

# One fault a line: its edits, separated by a line feed (no edit holds one).
grouped=()
while IFS= read -r entry; do
    [[ -z "${entry// /}" || "$entry" == \#* ]] && continue
    if [[ "$entry" == "+ "* && ${#grouped[@]} -gt 0 ]]; then
        grouped[-1]+=$'\n'"${entry#+ }"
    else
        grouped+=("$entry")
    fi
done <<< "$faults"

echo "mutants: bringing $BUILD up to date"
build || { echo "mutants: the unchanged code does not build (see below)" >&2; tail -20 "$backup/build.log" >&2; exit 2; }

n=0 caught=0 survived=0 skipped=0
for fault in "${grouped[@]}"; do
    n=$((n + 1))
    label="$n."
    refusal=""
    edits=()
    while IFS= read -r entry; do
        file=${entry%% @@ *}
        rest=${entry#* @@ }
        text=${rest%% @@*}
        replacement=${rest#*@@}
        replacement=${replacement# }
        [ ${#edits[@]} -gt 0 ] && label+=" +"
        label+=" $file: '$text' -> '$replacement'"
        count=$(grep -cF -- "$text" "$file" 2> /dev/null)
        [ "${count:-0}" != 1 ] && refusal="'$text' stands ${count:-0} times in $file, not once"
        edits+=("$file" "$text" "$replacement")
    done <<< "$fault"
    if [ -n "$refusal" ]; then
        echo "SKIPPED  $label ($refusal)"
        skipped=$((skipped + 1))
        continue
    fi
    for ((i = 0; i < ${#edits[@]}; i += 3)); do
        file=${edits[i]} text=${edits[i + 1]} replacement=${edits[i + 2]}
        known=""
        for f in "${changed[@]}"; do [ "$f" = "$file" ] && known=1; done
        if [ -z "$known" ]; then
            cp "$file" "$backup/${#changed[@]}"
            changed+=("$file")
        fi
        IFS= read -r -d '' content < "$file"
        printf '%s' "${content/"$text"/"$replacement"}" > "$file"
    done
    if ! build; then
        echo "CAUGHT   $label (does not build)"
        caught=$((caught + 1))
    else
        ctest --test-dir "$BUILD" "${ctest_options[@]}" > "$backup/ctest.log" 2>&1
        failed=$(sed -n '/The following tests FAILED/,$p' "$backup/ctest.log" | grep -oE ' - [^ ]+' | sed 's/ - //' | tr '\n' ' ')
        ran=$(grep -oE '[0-9]+ tests failed out of [0-9]+|tests passed, 0 tests failed out of [0-9]+' "$backup/ctest.log" | tail -1)
        if [ -n "$failed" ]; then
            echo "CAUGHT   $label by: $failed"
            caught=$((caught + 1))
        elif grep -q 'No tests were found' "$backup/ctest.log"; then
            echo "SKIPPED  $label (ctest found no tests)"
            skipped=$((skipped + 1))
        else
            echo "PASSED   $label (not caught: $ran)"
            survived=$((survived + 1))
        fi
    fi
    restore
done

build || echo "mutants: the restored code does not build; see $BUILD" >&2
echo "mutants: $n faults, $caught caught, $survived passed, $skipped skipped"
[ "$survived" -eq 0 ] && [ "$skipped" -eq 0 ]
exit

# --- faults ---
# cli/Commands.cpp @@ choice(a[0], {"read", "write", "erase"} @@ choice(a[0], {"write", "read", "erase"}
# src/settings/RegistryFormat.cpp @@ out += QStringLiteral("\\\""); @@ out += c;
# src/settings/RegistryFormat.cpp @@ if (line.endsWith(u'\r')) line.chop(1); @@ 
# src/params/IROM.cpp @@ for (int i = 0; i < 144; i += 2) @@ for (int i = 0; i < 142; i += 2)
# src/params/ParamFile.cpp @@ offset == offsetof(TIROM, gears) || offset == offsetof(TIROM, gears) + 4 @@ offset == offsetof(TIROM, gears)
# src/readouts/RtcText.cpp @@ {"edhh", "Hour", 0, 23, @@ {"edhh", "Hour", 0, 24,
# src/readouts/MemText.cpp @@ a > 0x0FFFFFFFu @@ a > 0x1FFFFFFFu
# src/rpc/Procedures.h @@ return proc < ProcedureCount; @@ return proc + 1 < ProcedureCount;
# src/link/Telnet.cpp @@ if (b == 0 && !m_serverBinary) break; @@ if (b == 0) break;
# + src/link/Telnet.cpp @@ if (b == '\r' && !m_serverBinary) m_state = AfterCR; @@ if (b == '\r') m_state = AfterCR;
# src/link/TcpPort.cpp @@ if (!m_data.isEmpty()) emit readyRead(); @@ 
# src/park/Inventory.cpp @@ if (!inv.faults.isEmpty()) inv.trackers.clear(); @@ 
# src/park/Inventory.cpp @@ if (line.endsWith(u'\r')) line.chop(1); @@ if (line.endsWith(u'\r')) line.chop(2);
# cli/fleet/FleetReport.cpp @@ if (m_failed + m_notStarted > 0) return ExitStatus::Failed; @@ if (m_failed > 0) return ExitStatus::Failed;
# A frame of an id never given is taken at once (it was: held to the end of the wait).
# src/rpc/TransactionIds.cpp @@ if (m_heldTaken == *xid) { @@ if (true) {
# src/rpc/TransactionIds.cpp @@ if (givenOnEarlierConnection(*xid)) return Frame::Foreign; @@ 
# Echo, once taken, is never lost (it was: `if (m_lostEcho >= LostEchoProof) reset();` removed).
# src/rpc/TransactionIds.cpp @@ if (m_lostEcho < LostEchoProof) return; @@ return;
# src/rpc/TransactionIds.cpp @@ if (++m_echoes >= EchoProof) m_peer = Peer::Echoing; @@ if (++m_echoes >= 1) m_peer = Peer::Echoing;
# src/rpc/TransactionIds.cpp @@ if (call && call->copies > CopiesPerAttempt * call->attempts) { @@ if (call && call->copies > 3 * CopiesPerAttempt * call->attempts) {
# src/rpc/TransactionIds.cpp @@ const uint32_t first = m_draw(); @@ const uint32_t first = 0x11223345;
# src/rpc/RPC.cpp @@ return r.proc != m_proc && !r.bytes.empty() && r.bytes.size() == n && @@ return false &&
# src/common/WholeFile.cpp @@ if (!f.commit()) return reasonOf(f); @@ f.commit();
# cli/main.cpp @@ VisibleText(value.toVariant().toString()).toUtf8().constData() @@ qPrintable(value.toVariant().toString())
# cli/serve/GuardedTcpServer.cpp @@ if (!m_inRequest) { @@ if (true) {
# src/commands/RemoteCommands.cpp @@ memo->reply.at(0) == shape && @@ true &&
# src/commands/RemoteCommands.cpp @@ [](uint8_t a, char b) { return a == uint8_t(b); }); @@ [](uint8_t, char) { return true; });
# src/commands/RemoteCommands.cpp @@ memo->finished = QJsonObject(); @@ 
