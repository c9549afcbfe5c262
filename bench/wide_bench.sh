#!/usr/bin/env bash
# Open to first shown map (`orvella --measure-startup`) of wide and deep maps beside balanced ones
# of the same size: one theme with every other topic as its child ("flat"), one chain of topics,
# and ten children a topic ("spread"), as OPML, Freemind and native files and as iThoughts archives
# with a picture on every topic. With OTHER_BUILD (another checkout's release build folder, e.g.
# of the commit before a change), each launch of this build alternates with one of the other, and
# both medians are printed side by side. Each launch has a fresh home; a launch that does not
# paint within LIMIT seconds (default 150) counts as "none". Needs xvfb-run.
#   wide_bench.sh [OTHER_BUILD] [RUNS] [MAPS...]      MAPS like flat-100000.opml (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
cmake --build --preset release --target orvella big_map_file >/dev/null
other=${1:-}
runs=${2:-3}
shift 2 || shift $# || true
maps=("$@")
if [ ${#maps[@]} -eq 0 ]; then
    for shape in spread flat chain; do
        for format in opml mm ovmx; do
            maps+=("$shape-20000.$format" "$shape-100000.$format")
        done
        maps+=("$shape-20000.itmz")
    done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

launch() {
    local program=$1 map=$2 home="$work/home"
    rm -rf "$home"
    mkdir -p "$home/run" "$home/.config/Orvella"
    chmod 700 "$home/run"
    printf '[General]\nsingleWindowApp=false\nappStyleConfirmed=true\n' \
        >"$home/.config/Orvella/Orvella.conf"
    cp "$map" "$home/"
    local figure
    figure=$(HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        timeout "${LIMIT:-150}" xvfb-run -a -s "-screen 0 1280x900x24" \
        "$program" --measure-startup "$home/$(basename "$map")" 2>/dev/null \
        | sed -n 's/^startup: map painted \([0-9]*\) ms.*/\1/p' || true)
    echo "${figure:-none}"
}

median() {
    printf '%s\n' "$@" | { grep -v none || true; } | sort -n \
        | awk '{a[NR]=$1} END {print NR ? a[int((NR+1)/2)] : "none"}'
}

for name in "${maps[@]}"; do
    shape=${name%%-*}
    rest=${name#*-}
    topics=${rest%%.*}
    map="$work/$name"
    "$build/bench/big_map_file" "$map" "$topics" "$shape" 2>/dev/null
    these=()
    others=()
    for run in $(seq "$runs"); do
        these+=("$(launch "$build/app/orvella" "$map")")
        [ -z "$other" ] || others+=("$(launch "$other/app/orvella" "$map")")
    done
    line="$name: this build median $(median "${these[@]}") ms (runs: ${these[*]})"
    [ -z "$other" ] || line+="; other build median $(median "${others[@]}") ms (runs: ${others[*]})"
    echo "$line"
done
