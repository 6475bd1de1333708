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
# within one line; it is replaced by REPLACEMENT (which may be empty). Lines that
# begin with "#" and empty lines are skipped. The build directory is $BUILD (default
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
current=""
restore() {
    # A new modification time, so the next build compiles the file again.
    if [ -n "$current" ]; then cat "$backup/original" > "$current"; current=""; fi
}
trap 'restore; rm -rf "$backup"' EXIT
trap 'exit 130' INT TERM

build() { cmake --build "$BUILD" -j 2 > "$backup/build.log" 2>&1; }

echo "mutants: bringing $BUILD up to date"
build || { echo "mutants: the unchanged code does not build (see below)" >&2; tail -20 "$backup/build.log" >&2; exit 2; }

n=0 caught=0 survived=0 skipped=0
while IFS= read -r entry; do
    [[ -z "${entry// /}" || "$entry" == \#* ]] && continue
    n=$((n + 1))
    file=${entry%% @@ *}
    rest=${entry#* @@ }
    text=${rest%% @@*}
    replacement=${rest#*@@}
    replacement=${replacement# }
    label="$n. $file: '$text' -> '$replacement'"
    count=$(grep -cF -- "$text" "$file" 2> /dev/null)
    if [ "${count:-0}" != 1 ]; then
        echo "SKIPPED  $label (the text stands ${count:-0} times in the file, not once)"
        skipped=$((skipped + 1))
        continue
    fi
    cp "$file" "$backup/original"
    current=$file
    IFS= read -r -d '' content < "$file"
    printf '%s' "${content/"$text"/"$replacement"}" > "$file"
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
done <<< "$faults"

build || echo "mutants: the restored code does not build; see $BUILD" >&2
echo "mutants: $n faults, $caught caught, $survived passed, $skipped skipped"
[ "$survived" -eq 0 ] && [ "$skipped" -eq 0 ]
exit

# --- faults ---
# cli/Commands.cpp @@ choice(a[0], {"read", "write", "erase"}) @@ choice(a[0], {"write", "read", "erase"})
# src/settings/RegistryFormat.cpp @@ out += QStringLiteral("\\\""); @@ out += c;
# src/settings/RegistryFormat.cpp @@ if (line.endsWith(u'\r')) line.chop(1); @@ 
# src/params/IROM.cpp @@ for (int i = 0; i < 144; i += 2) @@ for (int i = 0; i < 142; i += 2)
# src/params/ParamFile.cpp @@ offset == offsetof(TIROM, gears) || offset == offsetof(TIROM, gears) + 4 @@ offset == offsetof(TIROM, gears)
# src/readouts/RtcText.cpp @@ {"edhh", "Hour", 0, 23, @@ {"edhh", "Hour", 0, 24,
# src/readouts/MemText.cpp @@ a > 0x0FFFFFFFu @@ a > 0x1FFFFFFFu
# src/rpc/Procedures.h @@ return proc < ProcedureCount; @@ return proc + 1 < ProcedureCount;
