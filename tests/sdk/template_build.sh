#!/bin/bash
# The development kit as a programmer meets it: installed into a fresh prefix, the template
# copied out of the source tree, configured and built against the kit alone, its script played
# headless. Its high-score file must land in its data folder (--save-dir's, or a private one
# removed at the end), never in the program folder or the player's own folder.
#   template_build.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-template-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --component sdk --prefix "$work/kit" > "$work/install.log" ||
  { cat "$work/install.log"; fail "installing the kit"; }
for part in include/quorvex/input/commands.h include/quorvex/host/entry.h \
            lib/cmake/Quorvex/QuorvexConfig.cmake share/quorvex-sdk/smalfont.bmp; do
  [ -f "$work/kit/$part" ] || fail "the kit has no $part"
done

cp -r "$source/examples/template" "$work/catch"
generator=()
command -v ninja > /dev/null && generator=(-G Ninja)
launcher=()
if command -v ccache > /dev/null; then
  # Relative to the work folder, so the next run's fresh folder hits the same cache entries.
  export CCACHE_BASEDIR="$work"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$work/catch" -B "$work/catch/build" "${generator[@]}" "${launcher[@]}" \
  -DCMAKE_PREFIX_PATH="$work/kit" > "$work/configure.log" ||
  { cat "$work/configure.log"; fail "configuring the template against the kit"; }
cmake --build "$work/catch/build" > "$work/build.log" ||
  { cat "$work/build.log"; fail "building the template"; }
bin="$work/catch/build/bin"
for part in catch smalfont.bmp media/greeting.txt; do
  [ -f "$bin/$part" ] || fail "the program folder has no $part"
done

cd "$work/catch"
export HOME="$work/home" XDG_DATA_HOME="$work/share"
mkdir -p "$work/tmp"
# A given data folder keeps the file.
"$bin/catch" --headless --script demo.txt --save-dir "$work/saves" --quiet ||
  fail "the headless run with --save-dir"
[ -f catch.png ] || fail "the script's shot is missing"
[ -f "$work/saves/hiscore.txt" ] || fail "hiscore.txt is not in the --save-dir folder"
[ "$(tr -d '\r' < "$work/saves/hiscore.txt")" -ge 0 ] 2> /dev/null || fail "hiscore.txt holds no number"
# Without one, a private folder made for the run and gone at its end.
TMPDIR="$work/tmp" "$bin/catch" --headless --script demo.txt > "$work/run.log" ||
  { cat "$work/run.log"; fail "the plain headless run"; }
grep -q '^Init OK$' "$work/run.log" || fail "the engine said no progress without --quiet"
[ -z "$(ls -A "$work/tmp")" ] || fail "the private data folder was left behind: $(ls "$work/tmp")"
[ ! -e "$bin/hiscore.txt" ] || fail "hiscore.txt was written into the program folder"
[ ! -e "$work/share/catch" ] || fail "a headless run touched the player's data folder"
echo "template built against the kit and ran headless"
