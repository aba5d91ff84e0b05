#!/usr/bin/env bash
# ARM instructions per frame of the teapot scene of the 3D targets (bench/teapot_scene.h), by
# console_frames.sh's method: the ARM build of bench/frames/mesh_frames.cpp runs under qemu-arm
# with our instruction-counting plugin (bench/qemu/insn_count.c) for H and for H + N frames,
# and the difference divided by N is one frame, whatever loading and start-up cost. There is
# no board and no frame wait in it: every instruction counted is work.
#   object: the teapot through OBJECTDRAW, and the depth clear.
#   fans:   the engine's share of the old way, 992 POLYPOINT fans of three corners.
#   quad:   one POLYPOINT polygon of 240 x 160 pixels (38,400), smooth colours: per pixel.
# Usage: bench/mesh_frames.sh [arm-build-dir] [sysroot]   (after `make arm-build`)
# SCENES="object" picks scenes. PROFILE=N prints instead, for each scene, the N symbols with the most instructions of a frame
# in their own code, and the N that spend the most in the helpers they call (soft float).
set -euo pipefail
build=${1:-build-arm}
sysroot=$(cd "${2:-$build/sysroot}" && pwd)
here="$(cd "$(dirname "$0")" && pwd)"
model="$here/../../shared/data/meshes/teapot.obj"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hold=4
extra=16
budget=3333333

cmake --build "$build" --target mesh-frames quorvex-tool > "$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
bin="$(cd "$build/bin" && pwd)"
cc -O2 -shared -fPIC -o "$work/insn_count.so" "$here/qemu/insn_count.c"
qemu-arm -cpu arm1136 -L "$sysroot" "$bin/quorvex-tool" mesh convert "$model" "$work/teapot.ddd" \
  > /dev/null

run() {  # scene frames plugin-options -> the plugin's output file
  local out="$work/count.txt"
  rm -f "$out"
  qemu-arm -cpu arm1136 -L "$sysroot" -plugin "$work/insn_count.so,$3" \
    "$bin/mesh-frames" "$1" "$2" "$work/teapot.ddd" > /dev/null
}

if [ -n "${PROFILE:-}" ]; then
  source "$here/qemu/frame_profile.sh"
  for scene in ${SCENES:-object fans quad}; do
    run "$scene" "$hold" "profile=$work/a.txt"
    run "$scene" $((hold + extra)) "profile=$work/b.txt"
    print_frame_profile "$scene" "$work/a.txt" "$work/b.txt" "$extra" "$PROFILE"
  done
  exit 0
fi

count() {  # scene frames -> instructions of the whole run
  run "$1" "$2" "out=$work/count.txt"
  awk '/^instructions / { print $2 }' "$work/count.txt"
}

printf '%-8s %14s %10s\n' "scene" "ARM instr." "of budget"
for scene in ${SCENES:-object fans quad}; do
  a=$(count "$scene" "$hold")
  b=$(count "$scene" $((hold + extra)))
  awk -v s="$scene" -v a="$a" -v b="$b" -v n="$extra" -v budget="$budget" \
    'BEGIN { f = (b - a) / n; printf "%-8s %14d %9.1f%%\n", s, f, 100 * f / budget }'
done
