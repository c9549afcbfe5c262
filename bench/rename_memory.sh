#!/usr/bin/env bash
# The resident size an undo step holds: opens MAP in the multi-window style on the X display in
# DISPLAY (with a window manager running) with a fresh home, waits until the program is idle, then
# renames the selected topic COUNT times (F2, select all, a new text, Return) and prints the
# resident size and its peak after opening and after the renames.
#   rename_memory.sh ORVELLA MAP [COUNT]
set -euo pipefail
orvella=$1 map=$2 count=${3:-30}
home=$(mktemp -d)
mkdir -p "$home/run" "$home/.config/Orvella"
chmod 700 "$home/run"
printf '[General]\nsingleWindowApp=false\nappStyleConfirmed=true\n' \
    >"$home/.config/Orvella/Orvella.conf"
cp "$map" "$home/"
HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    "$orvella" "$home/$(basename "$map")" >/dev/null 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; rm -rf "$home"' EXIT
# Idle: less than 5 clock ticks of CPU in a second.
idle() {
    local before after
    for _ in $(seq 300); do
        before=$(sed 's/.*) //' "/proc/$program/stat" | awk '{ print $12 + $13 }')
        sleep 1
        after=$(sed 's/.*) //' "/proc/$program/stat" | awk '{ print $12 + $13 }')
        ((after - before < 5)) && return 0
    done
}
memory() { grep -E 'VmRSS|VmHWM' "/proc/$program/status" | tr -s ' \t' ' ' | tr '\n' ' '; }
until xdotool search --pid "$program" --onlyvisible --name . >/dev/null 2>&1; do sleep 0.5; done
idle
sleep 2
idle
# A message shown at the first start takes the keys until it is closed.
for window in $(xdotool search --pid "$program" --onlyvisible --name '^Orvella$' 2>/dev/null); do
    xdotool windowactivate --sync "$window" key Return 2>/dev/null || true
done
xdotool windowactivate --sync "$(xdotool search --pid "$program" --onlyvisible --name . | tail -1)" \
    2>/dev/null || true
echo "after opening: $(memory)"
for i in $(seq "$count"); do
    xdotool key F2
    sleep 0.3
    xdotool key ctrl+a type "rename $i"
    xdotool key Return
    sleep 0.5
    idle
done
sleep 2
idle
echo "after $count renames: $(memory)"
