#!/usr/bin/env bash
# ARM instructions per frame of each game screen, against the console's frame budget: the
# ARM build of the headless program runs under qemu-arm with our instruction-counting plugin
# (bench/qemu/insn_count.c). Each screen is reached by a script from bench/screens.sh and then
# held; two runs that hold it for H and H + N frames differ by N frames of that screen,
# whatever start-up costs. The console's ARM920T runs at 200 MHz: at 60 frames a second a
# frame has 3.33 million cycles, and an instruction takes at least one.
# The frame's busy-wait is counted apart: on the emulated board the virtual clock moves a fixed
# step per reading, so every frame spends some 1,600 clock readings waiting whatever it drew;
# on the console the wait is whatever the work leaves. The emulated board is counted apart too:
# its blitter, display and buttons, and the desktop front-end that plays the script, are code
# here and chips or nothing on the console, which pays only the register writes that start
# them. The budget column is the work alone.
# Usage: bench/console_frames.sh [arm-build-dir] [sysroot]   (after `make arm-build`)
# SCREENS="title menu ..." picks screens. PROFILE=N prints instead, for each screen, the N
# symbols that spend the most instructions of a frame's work in their own code, and the N that
# spend the most in the helpers they call (soft float, libc); the wait and the board are a line each.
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
# The board: EmulatedBoard's members, the blitter's row loops in hw's anonymous namespace (the only
# other code there makes the save folder, never per frame) and the host front-end.
counter_options="wait=14renderer_clockE,device=13EmulatedBoard,device=_ZN2hw12_GLOBAL__N_1,device=_ZN4host"

source "$here/screens.sh"
screens=${SCREENS:-title menu story game_message object_window exit_dialog help_page ending}

# The plugin is built for the machine running qemu, not for ARM.
cc -O2 -shared -fPIC -o "$work/insn_count.so" "$here/qemu/insn_count.c"

counts() {  # script-function frames -> "instructions waiting" of the whole run
  local script="$work/s.txt" out="$work/count.txt"
  { "$1"; printf 'wait %d\nquit\n' "$2"; } > "$script"
  rm -f "$out"
  (cd "$work" && SDL_AUDIODRIVER=dummy qemu-arm -cpu arm1136 -L "$sysroot" \
    -plugin "$work/insn_count.so,out=$out,$counter_options" \
    ./bin/quorvex --headless --model f100 --script "$script" > /dev/null 2>&1) || true
  awk '/^instructions / { n = $2 } /^waiting / { w = $2 } /^device / { d = $2 } END { print n, w, d }' "$out"
}

profile() {  # script-function frames -> "instructions symbol" lines of the whole run
  local script="$work/s.txt" out="$work/profile.txt"
  { "$1"; printf 'wait %d\nquit\n' "$2"; } > "$script"
  rm -f "$out"
  (cd "$work" && SDL_AUDIODRIVER=dummy qemu-arm -cpu arm1136 -L "$sysroot" \
    -plugin "$work/insn_count.so,profile=$out,$counter_options" \
    ./bin/quorvex --headless --model f100 --script "$script" > /dev/null 2>&1) || true
  name_library_blocks < "$out"
}

# Blocks in a shared library come as "?FILE+0xOFFSET": each is named after the nearest dynamic
# symbol at or below it (a library's code segment starts at offset 0 with address 0), then the
# lines are summed per name.
nm_arm=nm
command -v arm-linux-gnueabi-nm > /dev/null && nm_arm=arm-linux-gnueabi-nm
name_library_blocks() {
  local lines="$work/lines.txt"
  cat > "$lines"
  for lib in $(sed -n 's/^[0-9]* ?\(\/.*\)+0x[0-9a-f]*$/\1/p' "$lines" | sort -u); do
    "$nm_arm" -D --defined-only "$lib" 2> /dev/null |
      awk -v lib="$lib" '$2 ~ /^[TtWi]$/ { print "S", lib, $1, $3 }'
  done > "$work/symbols.txt"
  awk 'function hex(h,   v, i) { v = 0; h = tolower(h)
         for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
         return v }
       FILENAME == ARGV[1] { n[$2]++; at[$2, n[$2]] = hex($3); name[$2, n[$2]] = $4; next }
       /^[0-9]+ \?\// {
         split(substr($2, 2), p, "[+]0x"); off = hex(p[2]); best = -1; who = "?"
         for (i = 1; i <= n[p[1]]; i++) if (at[p[1], i] <= off && at[p[1], i] > best) { best = at[p[1], i]; who = name[p[1], i] }
         lib = p[1]; sub(/.*\//, "", lib); sub(/@.*/, "", who); total[who "@" lib] += $1; next }
       { total[$2] += $1 }
       END { for (s in total) print total[s], s }' "$work/symbols.txt" "$lines"
}

if [ -n "${PROFILE:-}" ]; then
  source "$here/qemu/frame_profile.sh"
  for screen in $screens; do
    profile "$screen" "$hold" > "$work/a.txt"
    profile "$screen" $((hold + extra)) > "$work/b.txt"
    print_frame_profile "$screen" "$work/a.txt" "$work/b.txt" "$extra" "$PROFILE"
  done
  exit 0
fi

printf '%-16s %12s %12s %12s %12s %10s\n' "screen" "ARM instr." "wait" "board" "work" "of budget"
for screen in $screens; do
  read -r a_all a_wait a_board < <(counts "$screen" "$hold")
  read -r b_all b_wait b_board < <(counts "$screen" $((hold + extra)))
  all=$(( (b_all - a_all) / extra ))
  wait=$(( (b_wait - a_wait) / extra ))
  board=$(( (b_board - a_board) / extra ))
  awk -v s="$screen" -v all="$all" -v wait="$wait" -v board="$board" -v b="$budget" \
    'BEGIN { work = all - wait - board; printf "%-16s %12d %12d %12d %12d %9.1f%%\n", s, all, wait, board, work, 100 * work / b }'
done
