#!/usr/bin/env bash
# Two kinds of map that once cost far more than their size. A theme with CHILDREN children (default
# 1,000) in the strict-vertical layout: render_map's whole-map picture of it beside that of the same
# map in the top-down layout, and the time that encoding each picture's pixels alone takes. A
# Freemind map of TOPICS topics (default 700, about 60 KB) written in Chinese: convert_map on it
# beside its twin in ASCII. Each command runs as a whole process; with OTHER_BUILD (another
# checkout's release build folder) every run alternates with the same run of that build. Prints
# each run's wall and CPU seconds and peak memory, then the medians; the machines are shared, so
# only figures of one run compare.
#   shapes_bench.sh [OTHER_BUILD] [RUNS] [CHILDREN] [TOPICS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
cmake --build --preset release --target render_map convert_map big_map_file >/dev/null
other=${1:-}
runs=${2:-3}
children=${3:-1000}
topics=${4:-700}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/big_map_file" "$work/strict-vertical.ovmx" $((children + 1)) flat strict-vertical
"$build/bench/big_map_file" "$work/top-down.ovmx" $((children + 1)) flat top-down
"$build/bench/big_map_file" "$work/chinese.mm" "$topics" chinese
"$build/bench/big_map_file" "$work/ascii.mm" "$topics" ascii

# Prints "wall cpu peak-MB" for the command.
timed() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>&1 || echo "failed: $*" >&2
    awk '{printf "%s %.2f %.0f\n", $1, $2 + $3, $4 / 1024}' "$work/time"
}

median() {
    printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print NR ? a[int((NR+1)/2)] : "none"}'
}

declare -A walls peaks
builds=(this)
[ -z "$other" ] || builds+=(other)
cases=(strict-vertical top-down chinese ascii)
for run in $(seq "$runs"); do
    for name in "${cases[@]}"; do
        for which in "${builds[@]}"; do
            folder=$build
            [ "$which" = this ] || folder=$other
            case $name in
            strict-vertical | top-down)
                figure=$(timed "$folder/bench/render_map" "$work/$name.ovmx" "$work/$name.png") ;;
            *) figure=$(timed "$folder/bench/convert_map" "$work/$name.mm" "$work/$name.ovmx") ;;
            esac
            read -r wall cpu peak <<<"$figure"
            echo "run $run $name $which: wall $wall s, cpu $cpu s, peak $peak MB"
            walls[$name $which]+="$wall "
            peaks[$name $which]+="$peak "
        done
    done
done
for name in strict-vertical top-down; do
    echo "$name picture: $("$build/bench/render_map" --encode "$work/$name.png" "$work/encoded.png")"
done
for name in "${cases[@]}"; do
    for which in "${builds[@]}"; do
        # shellcheck disable=SC2086
        echo "$name $which: median wall $(median ${walls[$name $which]}) s," \
            "median peak $(median ${peaks[$name $which]}) MB"
    done
done
