#!/usr/bin/env bash
# x86 instructions per frame of game screens (four by default), counted by callgrind on the
# headless program.
# Each screen is reached by a short script and then held for a few frames; two runs that hold
# it for H and H + N frames differ by N frames of that screen, whatever start-up costs.
# Usage: bench/game_frames.sh [build-dir]   (needs valgrind; takes a few minutes)
# SCREENS="title menu ..." picks screens from bench/screens.sh.
set -euo pipefail
build=${1:-build}
bin="$(cd "$build/bin" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$bin" "$work/bin"
hold=20
extra=60

# The screens and the scripts that reach them, shared with bench/console_frames.sh.
source "$(dirname "$0")/screens.sh"
screens=${SCREENS:-title game_message dialog_frame help_page}

instructions() {  # script-function frames -> total instructions of the run
  local script="$work/s.txt" out="$work/cg.out"
  { "$1"; printf 'wait %d\nquit\n' "$2"; } > "$script"
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$out" \
    ./bin/quorvex --headless --model f100 --script "$script" > /dev/null 2>&1) || true
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

printf '%-34s %16s\n' "screen" "instructions/frame"
for screen in $screens; do
  a=$(instructions "$screen" "$hold")
  b=$(instructions "$screen" $((hold + extra)))
  printf '%-34s %16d\n' "$screen" $(( (b - a) / extra ))
done
