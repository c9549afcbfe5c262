#!/usr/bin/env bash
# Wall time and peak memory of `orvella-thumbnailer -s 256` on maps of 1,000, 10,000 and 100,000
# topics (release build), so that growth shows. Targets at 10,000: under 300 ms and under 150 MB.
#   thumbnailer_bench.sh [TOPICS...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
cmake --build --preset release --target orvella-thumbnailer big_map_file
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
for topics in "${sizes[@]}"; do
    "$build/bench/big_map_file" "$work/big.ovmx" "$topics"
    for run in 1 2 3; do
        /usr/bin/time -f "$topics topics, run $run: %e s wall, %M KB peak" \
            "$build/extensions/thumbnail/orvella-thumbnailer" -s 256 "$work/big.ovmx" "$work/big.png"
    done
done
