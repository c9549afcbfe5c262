#!/usr/bin/env bash
# `orvella --measure-startup MAP` beside what the screen showed: launches the program on the X
# display in DISPLAY (with a window manager running) with a fresh home in the given window style,
# records every change of the screen (screen_watch, built on first use) and prints the figure the
# program reported and the first frame in which most of the screen is the map's white canvas,
# both in milliseconds from the process's start. The frames stay in OUTDIR to look at.
#   startup_seen.sh ORVELLA MAP single|multi [OUTDIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
watch="${SCREEN_WATCH:-/tmp/screen_watch}"
if [[ ! -x "$watch" ]]; then
    cc -O2 -o "$watch" "$here/screen_watch.c" -lX11 -lXext
fi
orvella=$1 map=$2 style=$3
out=${4:-$(mktemp -d)}
rm -rf "$out"
mkdir -p "$out/frames"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/.config/Orvella"
chmod 700 "$home/run"
single=false
[[ "$style" == single ]] && single=true
printf '[General]\nsingleWindowApp=%s\nappStyleConfirmed=true\n' "$single" \
    >"$home/.config/Orvella/Orvella.conf"
cp "$map" "$home/"
"$watch" 300000 "$out/frames" 300 >"$out/frames.txt" &
watcher=$!
sleep 0.3
HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    "$orvella" --measure-startup "$home/$(basename "$map")" >"$out/report.txt" 2>/dev/null &
program=$!
# Field 22 of the stat line: the process's start in clock ticks after boot (CLOCK_BOOTTIME).
ticks=$(sed 's/.*) //' "/proc/$program/stat" | cut -d' ' -f20)
wait "$program" || true
sleep 0.5
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
start=$(awk -v t="$ticks" -v h="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", t * 1000 / h }')
reported=$(sed -n 's/^startup: map painted \([0-9]*\) ms.*/\1/p' "$out/report.txt")
seen=$(awk -v s="$start" '$3 >= 50 { printf "%.0f (frame %s)", $2 - s, $1; exit }' "$out/frames.txt")
echo "reported ${reported:-none} ms, seen ${seen:-never} ms; frames in $out"
