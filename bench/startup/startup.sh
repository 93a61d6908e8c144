#!/usr/bin/env bash
# Times the start of the command-line tool and lists what a search through a SQLite index maps:
#   bench/startup/startup.sh [BUILD_DIR] [OTHER_MELKRADO...]
# Each binary (the build's, then any others, e.g. a copy of an older build) is timed in the
# same run with `perf stat -r RUNS BIN search --help` (RUNS, default 30). The libraries opened
# only when a job needs them (libpq, libsndfile, libavcodec, libxlsxwriter) must not appear.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
melkrado="$(realpath "$build/src/app/melkrado")"
shift || true
runs="${RUNS:-30}"
work="$(mktemp -d /tmp/melkrado-startup-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

[ -x "$melkrado" ] || { echo "no melkrado in $build/src/app; build it first" >&2; exit 2; }
command -v perf >/dev/null || { echo "perf is needed (Debian: linux-perf)" >&2; exit 2; }

mkdir -p "$work/tree/Recorder01"
: >"$work/tree/Recorder01/03-8003-B-05187784955-4-8003-20150904023210.TS2"
"$melkrado" index --path "$work/tree" --database "$work/index.sqlite" >/dev/null
LD_DEBUG=libs "$melkrado" search --index --no-refresh --database "$work/index.sqlite" \
    --path "$work/tree" --lang en --number 8778 2>"$work/loader" >/dev/null
mapped="$(grep -o 'calling init: [^ ]*' "$work/loader" | awk '{print $3}' | sort -u)"
echo "shared objects a SQLite search initialises: $(echo "$mapped" | wc -l)"
if echo "$mapped" | grep -E 'libpq|libsndfile|libavcodec|libxlsxwriter'; then
    echo "FAIL: a library opened on demand was mapped at start" >&2
    exit 1
fi

for binary in "$melkrado" "$@"; do
    elapsed="$( { perf stat -r "$runs" "$binary" search --help >/dev/null; } 2>&1 \
        | awk '/time elapsed/ {printf "%.1f ms +- %.1f", $1 * 1000, $3 * 1000}')"
    echo "$binary search --help: $elapsed"
done
