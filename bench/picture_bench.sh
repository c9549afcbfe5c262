#!/usr/bin/env bash
# Whole-map picture of a big map with long lines: render_map paints MAP (default the stored
# 10,000-topic map, ten children a topic, children far below their parents) into a PNG, as the
# image export does. With OTHER_BUILD (another checkout's release build folder) each run of this
# build alternates with one of the other; with PEER (a command line, e.g. another program's PNG
# export of the same topics) that runs in turn too. Prints each run's wall and CPU seconds, then
# the medians; the machines are shared, so only figures of one run compare.
#   picture_bench.sh [OTHER_BUILD] [RUNS] [MAP]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
cmake --build --preset release --target render_map >/dev/null
other=${1:-}
runs=${2:-3}
map=${3:-bench/fixtures/spread10k-stored.ovmx}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "wall cpu" in seconds for the command.
timed() {
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>&1 || echo "failed: $*" >&2
    awk '{printf "%s %.2f\n", $1, $2 + $3}' "$work/time"
}

median() {
    printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print NR ? a[int((NR+1)/2)] : "none"}'
}

declare -A walls
names=(this)
[ -z "$other" ] || names+=(other)
[ -z "${PEER:-}" ] || names+=(peer)
for run in $(seq "$runs"); do
    for name in "${names[@]}"; do
        case $name in
        this) figure=$(timed "$build/bench/render_map" "$map" "$work/picture.png") ;;
        other) figure=$(timed "$other/bench/render_map" "$map" "$work/picture.png") ;;
        peer) figure=$(timed sh -c "$PEER") ;;
        esac
        rm -f "$work/picture.png"
        echo "run $run $name: wall ${figure% *} s, cpu ${figure#* } s"
        walls[$name]+="${figure% *} "
    done
done
for name in "${names[@]}"; do
    # shellcheck disable=SC2086
    echo "$name: median wall $(median ${walls[$name]}) s"
done
