#!/usr/bin/env bash
# Start-up of the headless program, timed from outside as whole processes: `quit` alone ends at
# the first device read (the engine start up to its "Loading..." frame, then the END path), and
# `wait 1` then `quit` also runs the game's own start (its pictures loaded, its first frame).
# Prints the median and the spread of RUNS runs of each (wall seconds, and user + system CPU
# seconds from the kernel's accounting of the finished child, as the shell's `time` reads it),
# then the dynamic loader's own count of its start-up work.
# Usage: bench/startup.sh [build-dir] [runs]   (default build, 21 runs)
set -euo pipefail
TIMEFORMAT='%3R %3U %3S'
build=${1:-build}
runs=${2:-21}
bin="$(cd "$build/bin" && pwd)/quorvex"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'quit\n' > "$work/quit.txt"
printf 'wait 1\nquit\n' > "$work/wait1.txt"

# median min max of the numbers on standard input, one a line
spread() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%.3f (%.3f..%.3f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

for script in quit wait1; do
  : > "$work/times"
  # One warm-up run: the program and its libraries in the page cache.
  "$bin" --headless --script "$work/$script.txt" > /dev/null 2>&1
  for _ in $(seq "$runs"); do
    { time "$bin" --headless --script "$work/$script.txt" > /dev/null 2>&1; } 2>> "$work/times"
  done
  wall=$(awk '{ print $1 }' "$work/times" | spread)
  cpu=$(awk '{ print $2 + $3 }' "$work/times" | spread)
  printf '%-6s wall s %s   cpu s %s   (%d runs)\n' "$script" "$wall" "$cpu" "$runs"
done
# glibc's loader reports the cycles it spent mapping and relocating the program's libraries.
LD_DEBUG=statistics "$bin" --headless --script "$work/quit.txt" 2>&1 >/dev/null |
  awk '/total startup time in dynamic loader/ { sub(/^[^:]*:[ \t]*/, ""); print "loader: " $0; exit }'
