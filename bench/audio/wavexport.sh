#!/usr/bin/env bash
# Save as WAV of COUNT one-minute TS2 recordings with the window's export job and converter:
# one after the other (one worker) and on every core (one worker per core), then the tool's
# save-wav over the same folder. Prints for each the best wall time of RUNS runs with that run's
# CPU time (user + system) and the load average just before it, and the ratio of the two runs
# of the job. The machine may be shared: read the figures with the load beside them.
# Usage: bench/audio/wavexport.sh [WORK_FOLDER]   (env: MELKRADO_BUILD_DIR=build, RUNS=3, COUNT=200)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${MELKRADO_BUILD_DIR:-build}"
runs="${RUNS:-3}"
count="${COUNT:-200}"
work="${1:-$(mktemp -d /tmp/melkrado-bench-wavexport.XXXXXX)}"
[ -x /usr/bin/time ] || { echo "wavexport.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
cmake --build "$build" -j2 --target melkrado melkrado-bench-audio >/dev/null
melkrado="$build/src/app/melkrado"
helper="$build/bench/audio/melkrado-bench-audio"
cores=$(nproc)

mkdir -p "$work/calls" "$work/out" "$work/program"
"$helper" make 60 1 "$work/minute.TS2"
for i in $(seq 1 "$count"); do
    cp "$work/minute.TS2" "$work/calls/03-8001-A-0755-2-8001-20081128$(printf '%06d' "$i").TS2"
done
rm "$work/minute.TS2"

# measure LABEL COMMAND...: prints the best wall time of $runs runs, its CPU time and the load.
measure() {
    local label="$1" best="" line load
    shift
    for _ in $(seq "$runs"); do
        rm -f "$work"/out/*.wav
        load=$(cut -d' ' -f1 /proc/loadavg)
        /usr/bin/time -f '%e %U %S' -o "$work/time.txt" "$@" >/dev/null
        line=$(awk -v load="$load" '{ printf "%.2f %.2f %s", $1, $2 + $3, load }' "$work/time.txt")
        if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
            best="$line"
        fi
    done
    read -r wall cpu load <<<"$best"
    printf '%-34s %8s %8s %6s\n' "$label" "$wall" "$cpu" "$load"
    echo "$wall" >"$work/$label.wall"
}

echo "$count one-minute TS2 recordings in $work/calls, $cores cores, best of $runs runs"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %8s %8s %6s\n' "run" "wall s" "cpu s" "load"
measure "one after the other" "$helper" export "$work/calls" "$work/out" "$work/program" 1
measure "one per core" "$helper" export "$work/calls" "$work/out" "$work/program" "$cores"
measure "melkrado save-wav" "$melkrado" save-wav "$work/out" --path "$work/calls" --packing rfc3551
echo "one per core / one after the other: $(awk -v p="$(cat "$work/one per core.wall")" \
    -v s="$(cat "$work/one after the other.wall")" 'BEGIN { printf "%.2f", p / s }')"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$work/calls" "$work/out" "$work/program" "$work"/*.wall "$work/time.txt"
