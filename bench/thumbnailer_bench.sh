#!/usr/bin/env bash
# Wall time and peak memory of `orvella-thumbnailer -s 256` on a 10,000-topic file (release build).
# Targets: under 300 ms and under 150 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
cmake --build --preset release --target orvella-thumbnailer big_map_file
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/big_map_file" "$work/big.ovmx" 10000
for run in 1 2 3; do
    /usr/bin/time -f "run $run: %e s wall, %M KB peak" \
        "$build/extensions/thumbnail/orvella-thumbnailer" -s 256 "$work/big.ovmx" "$work/big.png"
done
