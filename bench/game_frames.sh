#!/usr/bin/env bash
# Instructions per frame of every game screen, counted by callgrind on the headless program,
# against the console's frame budget: 3.33 M cycles at 60 frames a second on its 200 MHz
# processor (x86 instructions are a proxy that flatters the console, which has no FPU).
#
# Each screen is reached by a script from bench/screens.sh (the ARM bench's screens, under the
# same names) and then held: two runs that hold it for H and H + N sixtieths differ by N frames
# of that screen, whatever start-up costs. The frame clock's wait for the next sixtieth is left
# out: on the console that is idle time, and on the virtual clock its length only says how much
# time was left over.
# Usage: bench/game_frames.sh [build-dir]   (needs valgrind; takes a few minutes)
# SCREENS="title ending ..." measures only those of the screens (names from bench/screens.sh).
set -euo pipefail
build=${1:-build}
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "$build/bin" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$bin" "$work/bin"
hold=20
extra=60
budget=3333333

source "$here/screens.sh"
screens=${SCREENS:-title menu story game_message object_window exit_dialog help_page ending}

# Cost of a run in instructions, less what the frame clock's busy wait spends reading the clock.
instructions() {  # script-function hold-sixtieths -> instructions of the run
  local script="$work/s.txt" out="$work/cg.out"
  { "$1"; printf 'wait %d\nquit\n' "$2"; } > "$script"
  rm -f "$out"
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$out" \
    ./bin/quorvex --headless --model f100 --script "$script" > /dev/null 2>&1) || true
  local total wait_cost
  total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
  wait_cost=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null |
    awk '/OpenGLRainbows::renderer_clock\(\) const/ { gsub(",", "", $1); print $1; exit }')
  echo $((total - ${wait_cost:-0}))
}

printf '%-30s %14s %12s\n' "screen" "instr/frame" "% of 3.33 M"
for screen in $screens; do
  a=$(instructions "$screen" "$hold")
  b=$(instructions "$screen" $((hold + extra)))
  per=$(((b - a) / extra))
  printf '%-30s %14d %11d%%\n' "$screen" "$per" $((per * 100 / budget))
done
