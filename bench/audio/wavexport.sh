#!/usr/bin/env bash
# Save as WAV of COUNT one-minute TS2 recordings with the window's export job and converter:
# one after the other (one worker) and on every core (one worker per core), then the tool's
# save-wav over the same folder, RUNS times in turn. Prints for each run the wall and CPU time
# (user + system) with the load average just before it, the ratio of the job's two walls, and
# the ratio of the best walls. The machine may be shared: read the figures with the load.
# Usage: bench/audio/wavexport.sh [WORK_FOLDER]   (env: MELKRADO_BUILD_DIR=build, RUNS=3, COUNT=200)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${MELKRADO_BUILD_DIR:-build}"
runs="${RUNS:-3}"
count="${COUNT:-200}"
work="${1:-}"
[ -n "$work" ] || { work=$(mktemp -d /tmp/melkrado-bench-wavexport.XXXXXX); made_work=1; }
[ -x /usr/bin/time ] || { echo "wavexport.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
cmake --build "$build" -j2 --target melkrado melkrado-bench-audio >/dev/null
melkrado="$build/src/app/melkrado"
helper="$build/bench/audio/melkrado-bench-audio"
cores=$(nproc)

mkdir -p "$work/calls" "$work/out"
"$helper" make 60 1 "$work/minute.TS2"
# A valid time of day in every name, so the tool's search lists every recording too.
for i in $(seq 1 "$count"); do
    time=$(printf '%02d%02d%02d' $((i / 3600 % 24)) $((i / 60 % 60)) $((i % 60)))
    cp "$work/minute.TS2" "$work/calls/03-8001-A-0755-2-8001-20081128$time.TS2"
done
rm "$work/minute.TS2"

# timed COMMAND...: one run from an empty output folder; prints "wall cpu load-before".
timed() {
    local load
    rm -f "$work"/out/*.wav
    load=$(cut -d' ' -f1 /proc/loadavg)
    /usr/bin/time -f '%e %U %S' -o "$work/time.txt" "$@" >/dev/null
    awk -v load="$load" '{ printf "%.2f %.2f %s", $1, $2 + $3, load }' "$work/time.txt"
}

# A warm-up run, which also checks that the tool's search lists every recording.
tally=$("$melkrado" save-wav "$work/out" --path "$work/calls" --packing rfc3551 | tail -n 1)
case "$tally" in
"saved $count,"*) ;;
*) echo "wavexport.sh: the tool did not save all $count: $tally" >&2; exit 1 ;;
esac

echo "$count one-minute TS2 recordings in $work/calls, $cores cores, $runs runs"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The two runs of a pair go back to back, so a change in the machine's load hits both alike.
printf '%-4s %-22s %-22s %-22s %6s\n' "run" "one after the other" "one per core" \
    "melkrado save-wav" "ratio"
printf '%-4s %-22s %-22s %-22s %6s\n' "" "wall/cpu s, load" "wall/cpu s, load" \
    "wall/cpu s, load" ""
: >"$work/walls"
for run in $(seq "$runs"); do
    read -r sw sc sl <<<"$(timed "$helper" export "$work/calls" "$work/out" 1)"
    read -r pw pc pl <<<"$(timed "$helper" export "$work/calls" "$work/out" "$cores")"
    read -r tw tc tl <<<"$(timed "$melkrado" save-wav "$work/out" --path "$work/calls" \
        --packing rfc3551)"
    ratio=$(awk -v p="$pw" -v s="$sw" 'BEGIN { printf "%.2f", p / s }')
    printf '%-4s %-22s %-22s %-22s %6s\n' "$run" "$sw/$sc, $sl" "$pw/$pc, $pl" \
        "$tw/$tc, $tl" "$ratio"
    echo "$sw $pw" >>"$work/walls"
done
awk '{ if (NR == 1 || $1 < s) s = $1; if (NR == 1 || $2 < p) p = $2 }
    END { printf "best one per core / best one after the other: %.2f / %.2f = %.2f\n", p, s, p / s }' \
    "$work/walls"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$work/calls" "$work/out" "$work/walls" "$work/time.txt"
[ -z "${made_work:-}" ] || rmdir "$work"
