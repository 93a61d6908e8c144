#!/usr/bin/env bash
# Times the archive index against a walk of the same tree, warm cache, same run:
#   bench/index/index.sh [BUILD_DIR]
# Environment: TREE (default /tmp/bench-1m, made with
#   scripts/sample-archive /tmp/bench-1m --recordings 1000000 --folders 5000 --content sparse),
# BACKEND (sqlite or postgresql; postgresql starts a private throwaway cluster), RUNS (3),
# NUMBER (the dialled-number part searched, default 5512), CHANNEL (the channel searched,
# default 05).
# The refresh after new recordings adds 1,000 empty recordings to one folder and removes them
# at the end. Run it on a tree whose recordings are over an hour old (or aged with touch -d): a
# refresh reads again the size of every recording that may still be growing. The targets are
# for 2 cores: run it under taskset -c 0,1 on a larger machine.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
melkrado="$(realpath "$build/src/app/melkrado")"
tree="${TREE:-/tmp/bench-1m}"
backend="${BACKEND:-sqlite}"
runs="${RUNS:-3}"
number="${NUMBER:-5512}"
channel="${CHANNEL:-05}"
work="$(mktemp -d /tmp/melkrado-index-bench.XXXXXX)"
chmod 755 "$work"

[ -x "$melkrado" ] || { echo "no melkrado in $build/src/app; build it first" >&2; exit 2; }
[ -d "$tree" ] || { echo "no tree at $tree; see the comment at the top" >&2; exit 2; }

. "$here/../pgcluster.sh"
cleanup() {
    stop_bench_cluster "$work"
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$backend" = postgresql ]; then
    start_bench_cluster "$work"
else
    database="$work/index.sqlite"
fi

# "WALL CPU" seconds of a shell command (CPU: user + system of every process it ran). A command
# whose output goes to /dev/null runs without a shell, whose start would count as the tool's.
measure() {
    python3 - "$1" <<'PY'
import resource, shlex, subprocess, sys, time
command = sys.argv[1]
silent = command.endswith("> /dev/null 2>&1")
quiet = silent or command.endswith("> /dev/null")
arguments = shlex.split(command.rsplit(">", 2 if silent else 1)[0])
before = resource.getrusage(resource.RUSAGE_CHILDREN)
start = time.monotonic()
if quiet:
    subprocess.run(arguments, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL if silent else None, check=True)
else:
    subprocess.run(["sh", "-c", command], check=True)
wall = time.monotonic() - start
after = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
print("%.3f %.3f" % (wall, cpu))
PY
}
seconds() { # "WALL CPU" of the run with the least wall-clock time, of $runs
    local best=""
    for _ in $(seq "$runs"); do
        local this
        this=$(measure "$1")
        if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if ${this%% *} < ${best%% *} else 1)"; then
            best="$this"
        fi
    done
    echo "$best"
}
once() { measure "$1"; }
wall() { echo "${1%% *}"; }
cpu() { echo "${1##* }"; }
ratio() { python3 -c "print('%.3f' % ($(wall "$1") / $(wall "$2")))"; }
shown() { echo "wall $(wall "$1") s, cpu $(cpu "$1") s"; }

walk_cmd="$melkrado search --path $tree --lang en > /dev/null"
index_cmd="$melkrado index --path $tree --database '$database' > /dev/null"
list_cmd="$melkrado search --index --no-refresh --database '$database' --path $tree --lang en > /dev/null"
number_cmd="$melkrado search --index --no-refresh --database '$database' --path $tree --lang en --number $number > /dev/null"
channel_cmd="$melkrado search --index --no-refresh --database '$database' --path $tree --lang en --channel $channel > /dev/null"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
if [ -n "$(find "$tree" -type f -mmin -60 -print -quit)" ]; then
    echo "note: recordings under $tree were modified within the hour; refreshes read their sizes again"
fi
sh -c "$walk_cmd" # warms the cache
walk=$(seconds "$walk_cmd")
start=$(seconds "$melkrado search --help > /dev/null")
build=$(once "$index_cmd")
unchanged=$(seconds "$index_cmd")
echo "walk $(shown "$walk"); build $(shown "$build"); refresh with nothing changed $(shown "$unchanged")"
# A folder the walk lists: a hidden one is skipped by the walk and the refresh alike.
folder="$(find "$tree" -mindepth 2 -maxdepth 2 -type d -not -name ".*" -not -path "$tree/.*" | sort | sed -n 1p)"
python3 - "$folder" <<'PY'
import os, sys
for i in range(1000):
    open(os.path.join(sys.argv[1], "77-9%03d-A-0755%07d-1-9%03d-20261216%06d0000.TS2" % (i % 1000, i, i % 1000, i)), "w").close()
PY
added=$(once "$index_cmd")
list=$(seconds "$list_cmd")
search=$(seconds "$number_cmd")
by_channel=$(seconds "$channel_cmd")
rm -f "$folder"/77-9*-A-0755*
sh -c "$index_cmd"

records=$("$melkrado" search --index --no-refresh --database "$database" --path "$tree" --lang en | tail -n 1 | cut -f 1)
if [ "$backend" = postgresql ]; then
    bytes=$(psql -h "$work/pg" -U melkrado -d postgres -Atc "select pg_database_size('postgres')")
    indexed=$(psql -h "$work/pg" -U melkrado -d postgres -Atc "select count(*) from recordings")
else
    bytes=$(stat -c %s "$database")
    indexed=$(sqlite3 "$database" "select count(*) from recordings")
fi

echo "backend $backend, tree $tree, $records listed records, $indexed indexed recordings"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "walk (melkrado search --path)        $(shown "$walk")"
echo "build                                $(shown "$build")   ratio to walk $(ratio "$build" "$walk")  (target <= 2.5 on 2 cores)"
echo "refresh, nothing changed             $(shown "$unchanged")   ratio $(ratio "$unchanged" "$walk")  (target <= 0.05)"
echo "refresh, 1,000 new in one folder     $(shown "$added")   ratio $(ratio "$added" "$walk")  (target <= 0.10)"
echo "process start (search --help)        $(shown "$start")"
echo "search --number $number via index      $(shown "$search")   (target <= 0.050, process start included)"
echo "search --channel $channel via index     $(shown "$by_channel")   ratio $(ratio "$by_channel" "$walk")  (no target)"
echo "list everything via index            $(shown "$list")   ratio $(ratio "$list" "$walk")  (target <= 0.5)"
echo "database bytes per recording         $(python3 -c "print('%.0f' % ($bytes / $indexed))")  (target <= 150)"
if [ "$backend" = postgresql ]; then
    # The least a search through a server costs: connect, find the folder is not indexed, walk
    # an empty folder.
    mkdir "$work/unindexed"
    floor=$(seconds "$melkrado search --index --no-refresh --database '$database' --path $work/unindexed --lang en > /dev/null 2>&1")
    echo "search of an unindexed empty folder  $(shown "$floor")   (connecting to the server and asking once)"
    # Ten clients search while an indexer refreshes after another 1,000 new recordings.
    python3 - "$folder" <<'PY'
import os, sys
for i in range(1000):
    open(os.path.join(sys.argv[1], "78-9%03d-A-0755%07d-1-9%03d-20261216%06d0000.TS2" % (i % 1000, i, i % 1000, i)), "w").close()
PY
    start=$(date +%s.%N)
    sh -c "$index_cmd" & indexer=$!
    for i in $(seq 10); do sh -c "$number_cmd" & done
    wait
    end=$(date +%s.%N)
    rm -f "$folder"/78-9*-A-0755*
    echo "ten searches during a refresh        $(python3 -c "print('%.3f' % ($end-$start))") s for all (each sees the index before or after the refresh)"
fi
