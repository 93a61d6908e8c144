#!/usr/bin/env bash
# Times `melkrado serve` under load on the archive index of a large tree:
#   bench/serve/serve.sh [BUILD_DIR]
# Environment: TREE (default /tmp/bench-1m, made with
#   scripts/sample-archive /tmp/bench-1m --recordings 1000000 --folders 5000 --content sparse
# and aged with touch -d, see bench/index/index.sh), BACKEND (sqlite or postgresql; postgresql
# starts a private throwaway cluster), CLIENTS (20), REQUESTS (requests per client, 20),
# DURATION (the most seconds each load runs, 60), SERVICE_CPUS (the cores the service runs on, 0,1: the
# targets are for 2 cores), CLIENT_CPUS (the load client's cores, 2,3 when there are more than
# 3, else those of the service).
# LISTENERS (100) and LISTEN (seconds they play, 30).
# Prints the median and 99th percentile answer times of one-number searches with CLIENTS
# clients at once (each request a number of its own, so none is answered from the paging
# cache), the same for pages of one cached search, the time to the first byte of a five-minute
# recording's audio (converted afresh, then kept) and of a seek into it, whether LISTENERS
# listeners playing it at once in real time all keep up, and the service's resident memory.
# The recording is made in a second root of the service. Loopback only; everything it made is
# removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
melkrado="$(realpath "$build/src/app/melkrado")"
client="$(realpath "$build/bench/serve/melkrado-bench-serve")"
helper="$(realpath "$build/bench/audio/melkrado-bench-audio")"
tree="${TREE:-/tmp/bench-1m}"
backend="${BACKEND:-sqlite}"
clients="${CLIENTS:-20}"
requests="${REQUESTS:-20}"
listeners="${LISTENERS:-100}"
listen="${LISTEN:-30}"
seconds="${DURATION:-60}"
service_cpus="${SERVICE_CPUS:-0,1}"
if [ "$(nproc)" -gt 3 ]; then client_cpus="${CLIENT_CPUS:-2,3}"; else client_cpus="${CLIENT_CPUS:-$service_cpus}"; fi
work="$(mktemp -d /tmp/melkrado-serve-bench.XXXXXX)"
chmod 755 "$work"
password="bench's long password"
pid=""

[ -x "$melkrado" ] || { echo "no melkrado in $build/src/app; build it first" >&2; exit 2; }
[ -x "$client" ] || { echo "no melkrado-bench-serve in $build/bench/serve; build it first" >&2; exit 2; }
[ -x "$helper" ] || { echo "no melkrado-bench-audio in $build/bench/audio; build it first" >&2; exit 2; }
[ -d "$tree" ] || { echo "no tree at $tree; see the comment at the top" >&2; exit 2; }

. "$here/../pgcluster.sh"
cleanup() {
    [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    stop_bench_cluster "$work"
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$backend" = postgresql ]; then
    start_bench_cluster "$work"
else
    database="$work/index.sqlite"
fi

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; service on cores $service_cpus, client on $client_cpus"
# A five-minute recording of speech, settled (over an hour old), in a root of its own.
mkdir "$work/audio"
"$helper" make 300 1 "$work/audio/01-8001-A-0755999000-2-8001-20260101120000.TS2"
touch -d '2 hours ago' "$work/audio"/*.TS2 "$work/audio"
"$melkrado" index --path "$tree" --database "$database" >/dev/null
"$melkrado" index --path "$work/audio" --database "$database" >/dev/null
printf '%s\n' "$password" | "$melkrado" user add bench --admin --database "$database" >/dev/null

taskset -c "$service_cpus" "$melkrado" serve --listen 127.0.0.1:0 --path "$tree" --path "$work/audio" \
    --database "$database" --cache "$work/cache" 2>"$work/err" &
pid=$!
until grep -q "listening on" "$work/err"; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/err" >&2; exit 1; }
    sleep 0.1
done
url="$(grep -o 'http://[^ ]*' "$work/err" | head -n 1)"

# One-number searches, each number its own; the page asks for its first 100 rows.
numbers=()
for i in $(seq 0 99); do numbers+=("/api/search?number=$(printf '%04d' $(( (i * 7919 + 5512) % 10000 )))&limit=100"); done
load() { # CLIENTS REQUESTS PATH...
    local c="$1" r="$2"
    shift 2
    printf '%s\n' "$password" | taskset -c "$client_cpus" "$client" search "$url" bench "$c" "$r" "$seconds" "$@"
}
rss() { awk '/^VmRSS|^VmHWM/ { printf "%s %d MB  ", $1, $2 / 1024 }' "/proc/$pid/status"; }

load 1 5 "${numbers[@]}" >/dev/null # warms the cache and the connections
echo "backend $backend, tree $tree, service $url"
echo "one client, one-number searches            $(load 1 "$requests" "${numbers[@]}")"
echo "$clients clients, one-number searches         $(load "$clients" "$requests" "${numbers[@]}")   (target median <= 20 ms, p99 <= 60 ms)"
echo "service memory after them: $(rss)  (target <= 150 MB)"
# The recording's id, as a search row gives it.
curl -s -c "$work/cookies" -H "Origin: $url" -H 'Content-Type: application/json' \
    -d "{\"name\":\"bench\",\"password\":\"$password\"}" "$url/api/login" >/dev/null
id="$(curl -s -b "$work/cookies" "$url/api/search?number=0755999000&limit=1" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["rows"][0]["id"])')"
audio="/api/recordings/$id/audio"
first() { printf '%s\n' "$password" | taskset -c "$client_cpus" "$client" first-byte "$url" bench "$@"; }
echo "first byte of the five-minute recording's audio: $(first 20 "$audio")  (target <= 30 ms)"
echo "first byte of a seek to its middle:              $(first 20 "$audio" "bytes=4800044-")  (target <= 30 ms)"
echo "$listeners listeners at once:  $(printf '%s\n' "$password" | taskset -c "$client_cpus" "$client" listeners "$url" bench "$listeners" "$listen" "$audio")"
echo "service memory after the listeners: $(rss)  (target <= 150 MB)"
# Each session's first page searches one channel's tens of thousands of rows; the later ones
# come from its kept search.
echo "$clients clients, pages of one channel's search  $(load "$clients" "$requests" "/api/search?channel=05&sort=callTime&descending=1&offset=200&limit=100")"
echo "service memory after them: $(rss)"

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
