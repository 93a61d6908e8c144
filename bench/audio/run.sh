#!/usr/bin/env bash
# Converts a one-hour TS2 and a one-hour TS4 recording with `melkrado convert` and with ffmpeg's
# g726le decoder into a 16-bit WAV, and prints for each
# the best wall time of RUNS runs, its user CPU time and the peak resident memory (the "Maximum
# resident set size" of /usr/bin/time -v).
# Usage: bench/audio/run.sh [WORK_FOLDER]   (env: MELKRADO_BUILD_DIR=build, RUNS=3)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${MELKRADO_BUILD_DIR:-build}"
runs="${RUNS:-3}"
work="${1:-$(mktemp -d /tmp/melkrado-bench-audio.XXXXXX)}"
mkdir -p "$work"

# ffmpeg is the benchmark's yardstick only; the project itself never needs it.
if ! command -v ffmpeg >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends ffmpeg >/dev/null
fi
[ -x /usr/bin/time ] || { echo "run.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target melkrado melkrado-bench-audio >/dev/null
melkrado="$build/src/app/melkrado"
helper="$build/bench/audio/melkrado-bench-audio"

# measure LABEL COMMAND...: best wall time of $runs runs, with that run's CPU time and memory.
measure() {
    local label="$1" best="" line
    shift
    for _ in $(seq "$runs"); do
        /usr/bin/time -v -o "$work/time.txt" "$@"
        line=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0;
                               for (i = 1; i <= n; i++) s = s * 60 + p[i]; wall = s }
                           /User time/ { user = $2 }
                           /Maximum resident set size/ { rss = $2 }
                           END { printf "%.2f %.2f %.1f", wall, user, rss / 1024 }' "$work/time.txt")
        if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
            best="$line"
        fi
    done
    read -r wall user mb <<<"$best"
    printf '%-28s %9s %9s %10s\n' "$label" "$wall" "$user" "$mb"
}

echo "work folder: $work, best of $runs runs, machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in TS2 TS4; do
    mode=1; bits=4; factor=2
    [ "$kind" = TS4 ] && { mode=2; bits=2; factor=4; }
    recording="$work/hour.$kind"
    "$helper" make 3600 "$mode" "$recording"
    size=$(stat -c %s "$recording")
    echo
    echo "one hour $kind: $size bytes"
    printf '%-28s %9s %9s %10s\n' "decoder" "wall s" "user s" "peak MB"
    measure "melkrado convert" "$melkrado" convert --packing rfc3551 "$recording" "$work/ours.wav"
    measure "ffmpeg -f g726le" ffmpeg -v error -y -f g726le -code_size "$bits" -sample_rate 8000 \
        -i "$recording" -c:a pcm_s16le "$work/ffmpeg.wav"
    echo "expected samples: size x $factor = $((size * factor)); WAV bytes: $(stat -c %s "$work/ours.wav")"
    echo "ffmpeg's decoding against ours: $("$helper" compare "$work/ours.wav" "$work/ffmpeg.wav")"
done
rm -f "$work"/*.wav "$work"/hour.* "$work/time.txt"
