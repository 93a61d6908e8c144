#!/usr/bin/env bash
# Times the web page in Debian's chromium against a real melkrado serve on loopback, over the
# sample archives the page's tests write (400 recordings; 100,000 empty ones):
#   bench/web/page.sh [BUILD_DIR]
# Environment: RUNS (5). Prints the median and the slowest of each measure, and the size of the
# page's scripts and styles compressed with gzip -9. The targets are for 2 cores: run it under
# taskset -c 0,1 on a larger machine.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:-$here/../../build}")"
export MELKRADO_BINARY="$build/src/app/melkrado"
export MELKRADO_SAMPLEARCHIVE="$build/tools/samplearchive/melkrado-samplearchive"
[ -x "$MELKRADO_BINARY" ] || { echo "no melkrado in $build/src/app; build it first" >&2; exit 2; }

bundle="$build/web/dist"
compressed=$(cat "$bundle/app.js" "$bundle/app.css" | gzip -9 | wc -c)
echo "scripts and styles: $(cat "$bundle/app.js" "$bundle/app.css" | wc -c) bytes, gzip -9 $compressed bytes"
node "$here/page.mjs"
