#!/bin/bash
# Times how long orvella takes to end once it has shown a map: starts
# `orvella --measure-startup MAP` (which quits after the first paint of the map) REPEATS times and
# prints, per run, the start-up line and the milliseconds from that line to the end of the process.
#   bench/quit_bench.sh ORVELLA MAP [REPEATS]
set -euo pipefail
if [ $# -lt 2 ]; then
    sed -n '2,5p' "$0"
    exit 2
fi
program=$1
map=$2
repeats=${3:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for _ in $(seq "$repeats"); do
    home=$(mktemp -d)
    export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
    export XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home
    {
        read -r line
        printed=$(date +%s%N)
        # The pipe ends when the process does.
        cat >/dev/null
        ended=$(date +%s%N)
        echo "$line; quitting took $(((ended - printed) / 1000000)) ms"
    } < <("$program" --measure-startup "$map" 2>/dev/null)
    rm -rf "$home"
done
