#!/usr/bin/env bash
# Return, Delete, Ctrl+Z and Tab on a selected topic in two running programs, each alone on its own
# X display with its window maximised, timed from the key to the first changed pixel of the map
# area (key_to_pixel). The programs are visited in turn, round after round, so that a change of the
# machine's load falls on both alike; medians and fastest rounds are printed per key.
#   app_key_bench.sh ROUNDS NAME1 DISPLAY1 REGION1 NAME2 DISPLAY2 REGION2
# REGION is "X Y WIDTH HEIGHT" of the map area. Before a run, open the same map in both, unfold
# everything and select a leaf. Each round: Return (then "x" and Return to end the edit), Delete
# (the new topic), Ctrl+Z, the new-child key (then "y" and Return), and an untimed Delete of the new
# child. APP_KEY_BENCH_CHILD_KEYS names each program's new-child key (default "Tab Tab"; a program
# whose Tab moves the focus takes "Insert").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
probe="${KEY_TO_PIXEL:-/tmp/key_to_pixel}"
if [[ ! -x "$probe" ]]; then
    cc -O2 -o "$probe" "$here/key_to_pixel.c" -lX11 -lXext -lXdamage -lXfixes \
        "$(ls /usr/lib/*/libXtst.so.6 | head -1)"
fi
rounds=$1
names=("$2" "$5")
displays=("$3" "$6")
regions=("$4" "$7")
pause=${APP_KEY_BENCH_PAUSE:-2}
read -r -a childKeys <<<"${APP_KEY_BENCH_CHILD_KEYS:-Tab Tab}"
results=$(mktemp)

for ((round = 1; round <= rounds; ++round)); do
    for i in 0 1; do
        d=${displays[$i]}
        # shellcheck disable=SC2086
        time_key() {
            echo "${names[$i]} ${2:-$1} $(DISPLAY=$d "$probe" "$1" ${regions[$i]} 10000)" >>"$results"
            sleep "$pause"
        }
        time_key Return
        DISPLAY=$d xdotool type x
        DISPLAY=$d xdotool key Return
        sleep "$pause"
        time_key Delete
        time_key ctrl+z
        time_key "${childKeys[$i]}" child
        DISPLAY=$d xdotool type y
        DISPLAY=$d xdotool key Return
        sleep "$pause"
        DISPLAY=$d xdotool key Delete
        sleep "$pause"
    done
done

python3 - "$results" "${names[@]}" <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
names = sys.argv[2:]
keys = ["Return", "Delete", "ctrl+z", "child"]
print(f"{'key':8} " + " ".join(f"{n + ' median (min)':>24}" for n in names) + f" {names[0]}/{names[1]}"
      + "  median of rounds' ratios")
for key in keys:
    cells, medians = [], []
    for name in names:
        times = [float(r[2]) for r in rows if r[0] == name and r[1] == key and float(r[2]) >= 0]
        if not times:
            cells.append(f"{'-':>24}")
            medians.append(None)
            continue
        m = statistics.median(times)
        medians.append(m)
        cells.append(f"{m:14.1f} ({min(times):6.1f})  ")
    ratio = f"{medians[0] / medians[1]:.2f}" if None not in medians else "-"
    # Round by round, each program's time of the key in the order the rounds ran.
    per = [[float(r[2]) for r in rows if r[0] == name and r[1] == key] for name in names]
    rounds = [a / b for a, b in zip(*per) if a >= 0 and b > 0]
    rounds_ratio = f"{statistics.median(rounds):.2f}" if rounds else "-"
    print(f"{key:8} " + " ".join(cells) + f" {ratio:>17} {rounds_ratio:>25}")
missed = [r for r in rows if float(r[2]) < 0]
if missed:
    print(f"{len(missed)} keys changed nothing within 10 s:", ", ".join(f"{r[0]} {r[1]}" for r in missed))
EOF
rm -f "$results"
