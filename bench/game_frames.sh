#!/usr/bin/env bash
# Instructions per frame of four game screens, counted by callgrind on the headless program.
# Each screen is reached by a short script and then held for a few frames; two runs that hold
# it for H and H + N frames differ by N frames of that screen, whatever start-up costs.
# Usage: bench/game_frames.sh [build-dir]   (needs valgrind; takes a few minutes)
set -euo pipefail
build=${1:-build}
bin="$(cd "$build/bin" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$bin" "$work/bin"
hold=20
extra=60

tap() { printf 'press %s\nwait 3\nrelease %s\nwait 4\n' "$1" "$1"; }

# Scripts that leave the program on each screen.
title() { printf 'wait 60\n'; }
# Santa's words fill three lines of the message window.
game_message() { title; tap B; tap B; tap B; printf 'wait 10\n'; tap DOWN; tap DOWN; tap DOWN; tap DOWN; tap RIGHT; tap B; }
dialog_frame() { title; tap B; tap B; tap B; printf 'wait 10\n'; tap RIGHT; tap RIGHT; tap B; }
help_page() { title; tap B; tap B; tap B; printf 'wait 10\n'; tap LEFT; tap B; }

instructions() {  # script-function frames -> total instructions of the run
  local script="$work/s.txt" out="$work/cg.out"
  { "$1"; printf 'wait %d\nquit\n' "$2"; } > "$script"
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$out" \
    ./bin/quorvex --headless --model f100 --script "$script" > /dev/null 2>&1) || true
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

printf '%-34s %16s\n' "screen" "instructions/frame"
for screen in title game_message dialog_frame help_page; do
  a=$(instructions "$screen" "$hold")
  b=$(instructions "$screen" $((hold + extra)))
  printf '%-34s %16d\n' "$screen" $(( (b - a) / extra ))
done
