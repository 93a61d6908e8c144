#!/usr/bin/env bash
# Times `melkrado search --path TREE` against `find TREE -type f | wc -l` on the same tree in the
# same run, and measures the search's peak memory per listed record.
#   bench/search/walk.sh [BUILD_DIR]
# Environment: TREE (default /tmp/melkrado-walk-tree), FILES (1000000), FOLDERS (5000), RUNS (3).
# The tree of empty files with valid recording names is made once and kept for later runs.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
melkrado="$build/src/app/melkrado"
tree="${TREE:-/tmp/melkrado-walk-tree}"
files="${FILES:-1000000}"
folders="${FOLDERS:-5000}"
runs="${RUNS:-3}"

[ -x "$melkrado" ] || { echo "no melkrado in $build/src/app; build the target first" >&2; exit 2; }
if [ ! -d "$tree" ]; then
    echo "making $files files in $folders folders below $tree ..."
    python3 "$here/maketree.py" "$tree" "$files" "$folders"
fi

search_cmd="$melkrado search --path $tree --lang en > /dev/null"
find_cmd="find $tree -type f | wc -l > /dev/null"
# find -type f never reads a file's size (the listing's type suffices); a search must, so the
# same walk reading every size is timed too.
sized_cmd="find $tree -type f -printf '%s\\n' | wc -l > /dev/null"

# Both read the same tree; one warm-up each puts it in the page cache.
sh -c "$find_cmd"
sh -c "$search_cmd"

if command -v hyperfine > /dev/null; then
    json="$(mktemp)"
    hyperfine --style basic --runs "$runs" --export-json "$json" \
        -n find "$find_cmd" -n "find with sizes" "$sized_cmd" -n "melkrado search" "$search_cmd"
    python3 - "$json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
f, s, m = results["find"], results["find with sizes"], results["melkrado search"]
cpu = lambda r: r["user"] + r["system"]
print("find             mean %.3f s  (user+sys %.3f s)" % (f["mean"], cpu(f)))
print("find with sizes  mean %.3f s  (user+sys %.3f s)" % (s["mean"], cpu(s)))
print("melkrado search  mean %.3f s  (user+sys %.3f s)" % (m["mean"], cpu(m)))
print("ratio to find             wall %.2f, cpu %.2f" % (m["mean"] / f["mean"], cpu(m) / cpu(f)))
print("ratio to find with sizes  wall %.2f, cpu %.2f" % (m["mean"] / s["mean"], cpu(m) / cpu(s)))
PY
    rm -f "$json"
else
    best() { # the best of $runs wall-clock times of a shell command, in seconds
        local best_time=""
        for _ in $(seq "$runs"); do
            local start end
            start=$(date +%s.%N); sh -c "$1"; end=$(date +%s.%N)
            best_time=$(python3 -c "t=$end-$start; b='$best_time'; print(min(t, float(b)) if b else t)")
        done
        echo "$best_time"
    }
    f=$(best "$find_cmd"); m=$(best "$search_cmd")
    python3 -c "print('find %.3f s, melkrado search %.3f s, ratio %.2f' % ($f, $m, $m / $f))"
fi

records=$("$melkrado" search --path "$tree" --lang en | tail -n 1 | cut -f 1)
peak_kb=$( { /usr/bin/time -f "%M" "$melkrado" search --path "$tree" --lang en > /dev/null; } 2>&1 | tail -n 1)
python3 -c "print('records %d, peak memory %d KB, %.0f bytes per listed record' % ($records, $peak_kb, $peak_kb * 1024.0 / max($records, 1)))"
