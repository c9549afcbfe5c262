#!/usr/bin/env bash
# Open to first shown map as `orvella --measure-startup` prints it (from the process's start to the
# end of the first paint of the map), on generated maps of 1,000, 10,000 and 100,000 topics, native
# and Freemind, so that growth shows. Median of RUNS launches (default 5), each with a fresh home
# so no launch leaves anything for the next. Targets at 10,000: native under 200 ms, Freemind under
# 250 ms; 100,000 native under 2 s. Needs xvfb-run.
#   startup_bench.sh [RUNS] [TOPICS...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
cmake --build --preset release --target orvella big_map_file >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${1:-5}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
for topics in "${sizes[@]}"; do
    for format in ovmx mm; do
        map="$work/map$topics.$format"
        "$build/bench/big_map_file" "$map" "$topics"
        figures=()
        for run in $(seq "$runs"); do
            home="$work/home"
            rm -rf "$home"
            mkdir -p "$home/run" "$home/.config/Orvella"
            chmod 700 "$home/run"
            printf '[General]\nsingleWindowApp=false\nappStyleConfirmed=true\n' \
                >"$home/.config/Orvella/Orvella.conf"
            cp "$map" "$home/"
            figure=$(HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config" \
                XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
                timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" \
                "$build/app/orvella" --measure-startup "$home/$(basename "$map")" 2>/dev/null \
                | sed -n 's/^startup: map painted \([0-9]*\) ms.*/\1/p')
            figures+=("${figure:-none}")
        done
        median=$(printf '%s\n' "${figures[@]}" | grep -v none | sort -n \
            | awk '{a[NR]=$1} END {print NR ? a[int((NR+1)/2)] : "none"}')
        echo "$topics topics, .$format: median $median ms (runs: ${figures[*]})"
    done
done
