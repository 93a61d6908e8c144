#!/usr/bin/env bash
# Measures a watching indexer on a large tree: its resident memory, the time from a change on
# disk to the index answering with it, and its processor time while nothing changes:
#   bench/index/watch.sh [BUILD_DIR]
# Environment: TREE (default /tmp/bench-1m, made with
#   scripts/sample-archive /tmp/bench-1m --recordings 1000000 --folders 5000 --content sparse),
# CHANGES (new recordings made one after another, default 20), IDLE (seconds of idle measured,
# default 60). The index is a fresh SQLite file; the recordings made are removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
melkrado="$(realpath "$build/src/app/melkrado")"
tree="${TREE:-/tmp/bench-1m}"
changes="${CHANGES:-20}"
idle="${IDLE:-60}"
work="$(mktemp -d /tmp/melkrado-watch-bench.XXXXXX)"
database="$work/index.sqlite"
made=()
pid=""

[ -x "$melkrado" ] || { echo "no melkrado in $build/src/app; build it first" >&2; exit 2; }
[ -d "$tree" ] || { echo "no tree at $tree; see the comment at the top" >&2; exit 2; }

cleanup() {
    [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    for file in "${made[@]}"; do rm -f "$file"; done
    rm -rf "$work"
}
trap cleanup EXIT

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
"$melkrado" index --path "$tree" --database "$database" >/dev/null
echo "first build: $(echo "$(date +%s.%N) - $start" | bc) s"

"$melkrado" index --watch --path "$tree" --database "$database" >"$work/out" 2>"$work/err" &
pid=$!
until [ -s "$work/out" ]; do sleep 0.2; done # the watch's own first refresh is done
sleep 5

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$idle"
after=$(ticks)
echo "idle processor time: $(echo "scale=3; ($after - $before) * 100 / $(getconf CLK_TCK) / $idle" | bc) % over $idle s (load average $(cut -d' ' -f1-3 /proc/loadavg))"

mapfile -t folders < <(find "$tree" -mindepth 1 -type d -not -name '.*' | shuf -n "$changes" --random-source=<(yes))
latencies=()
for i in $(seq 0 $((changes - 1))); do
    number=$(printf '0999%08d' "$i")
    file="${folders[$i]}/01-8001-A-$number-2-8001-$(date +%Y%m%d%H%M%S)0000.TS2"
    made+=("$file")
    begin=$(date +%s.%N)
    truncate -s 8000 "$file"
    until "$melkrado" search --index --no-refresh --database "$database" --path "$tree" \
        --number "$number" 2>/dev/null | grep -q "$number"; do :; done
    latencies+=("$(echo "$(date +%s.%N) - $begin" | bc)")
    sleep 1
done
printf '%s\n' "${latencies[@]}" | sort -n | awk '{ a[NR] = $1 } END {
    printf "change to index: median %.2f s, worst %.2f s over %d changes\n", a[int((NR + 1) / 2)], a[NR], NR }'
echo "load average after the changes: $(cut -d' ' -f1-3 /proc/loadavg)"
grep -E 'VmRSS|VmHWM' "/proc/$pid/status"
