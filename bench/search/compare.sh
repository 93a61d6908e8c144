#!/usr/bin/env bash
# Times, in one run and taking turns, `find TREE -type f -printf '%s\n'`, `melkrado search --path
# TREE` and the window's search (bench_formsearch) over the same tree, warm, RUNS times each,
# and prints wall and processor time of every run with the load average before and after.
#   bench/search/compare.sh TREE [BUILD_DIR]
# Environment: RUNS (3), PIN (a CPU list for taskset, e.g. 1; empty runs unpinned).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
tree="${1:?usage: compare.sh TREE [BUILD_DIR]}"
build="${2:-$here/../../build}"
runs="${RUNS:-3}"
pin=()
[ -z "${PIN:-}" ] || pin=(taskset -c "$PIN")
melkrado="$build/src/app/melkrado"
form="$build/bench/search/bench_formsearch"
[ -x "$melkrado" ] && [ -x "$form" ] || { echo "build melkrado and bench_formsearch first" >&2; exit 2; }

timed() { # label, command...: prints "label wall s cpu s" (cpu = user + system)
    local label="$1"
    shift
    /usr/bin/time -f "$label %e s wall, %U+%S s cpu" "${pin[@]}" "$@" > /dev/null 2> >(grep -E "^$label " >&2)
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
find "$tree" -type f -printf '%s\n' > /dev/null # warms the cache
"$melkrado" search --path "$tree" --lang en > /dev/null
for _ in $(seq "$runs"); do
    timed find find "$tree" -type f -printf '%s\n'
    timed search "$melkrado" search --path "$tree" --lang en
    # The window's figures cover its search only, without the program's start.
    "${pin[@]}" "$form" "$tree" 2> /dev/null | sed 's/^/window /'
    sleep 0.1
done 2>&1
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
