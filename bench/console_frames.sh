#!/usr/bin/env bash
# ARM instructions per frame of each game screen, against the console's frame budget: the
# ARM build of the headless program runs under qemu-arm with our instruction-counting plugin
# (bench/qemu/insn_count.c). Each screen is reached by a script from bench/screens.sh and then
# held; two runs that hold it for H and H + N frames differ by N frames of that screen,
# whatever start-up costs. The console's ARM920T runs at 200 MHz: at 60 frames a second a
# frame has 3.33 million cycles, and an instruction takes at least one.
# The frame's busy-wait is counted apart: on the emulated board the virtual clock moves a fixed
# step per reading, so every frame spends some 1,600 clock readings waiting whatever it drew;
# on the console the wait is whatever the work leaves. The budget column is the work alone.
# Usage: bench/console_frames.sh [arm-build-dir] [sysroot]   (after `make arm-build`)
# SCREENS="title menu ..." picks screens.
set -euo pipefail
build=${1:-build-arm}
sysroot=$(cd "${2:-$build/sysroot}" && pwd)
bin="$(cd "$build/bin" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$bin" "$work/bin"
hold=20
extra=60
budget=3333333

source "$here/screens.sh"
screens=${SCREENS:-title menu story game_message object_window exit_dialog help_page ending}

# The plugin is built for the machine running qemu, not for ARM.
cc -O2 -shared -fPIC -o "$work/insn_count.so" "$here/qemu/insn_count.c"

counts() {  # script-function frames -> "instructions waiting" of the whole run
  local script="$work/s.txt" out="$work/count.txt"
  { "$1"; printf 'wait %d\nquit\n' "$2"; } > "$script"
  rm -f "$out"
  (cd "$work" && SDL_AUDIODRIVER=dummy qemu-arm -cpu arm1136 -L "$sysroot" \
    -plugin "$work/insn_count.so,out=$out,wait=14renderer_clockE" \
    ./bin/quorvex --headless --model f100 --script "$script" > /dev/null 2>&1) || true
  awk '/^instructions / { n = $2 } /^waiting / { w = $2 } END { print n, w }' "$out"
}

printf '%-16s %14s %14s %14s %10s\n' "screen" "ARM instr." "of which wait" "work" "of budget"
for screen in $screens; do
  read -r a_all a_wait < <(counts "$screen" "$hold")
  read -r b_all b_wait < <(counts "$screen" $((hold + extra)))
  awk -v s="$screen" -v all=$(( (b_all - a_all) / extra )) -v wait=$(( (b_wait - a_wait) / extra )) \
    -v b="$budget" 'BEGIN { printf "%-16s %14d %14d %14d %9.1f%%\n", s, all, wait, all - wait, 100 * (all - wait) / b }'
done
