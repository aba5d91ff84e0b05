# The one way the frame-cost benches reach each game screen (bench/game_frames.sh counts x86
# instructions with callgrind, bench/console_frames.sh ARM instructions under qemu), and its
# name. Source it; each function prints a headless script for the F100 that ends with the
# program on its screen.
bench_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
demo_script="$bench_dir/../tests/e2e/scripts/demo.txt"

tap() { printf 'press %s\nwait 3\nrelease %s\nwait 4\n' "$1" "$1"; }
# The demo up to (not including) one of its screenshots: the longer ways through the game.
demo_until() { sed -n "1,/^shot $1\$/p" "$demo_script" | grep -v '^shot '; }

title() { printf 'wait 60\n'; }
menu() { title; tap B; printf 'wait 10\n'; }
story() { menu; tap B; printf 'wait 10\n'; }
# Santa's words fill three lines of the message window.
game_message() { title; tap B; tap B; tap B; printf 'wait 10\n'; tap DOWN; tap DOWN; tap DOWN; tap DOWN; tap RIGHT; tap B; }
dialog_frame() { title; tap B; tap B; tap B; printf 'wait 10\n'; tap RIGHT; tap RIGHT; tap B; }
object_window() { demo_until 06_object_window.png; }
exit_dialog() { demo_until 08_exit_dialog.png; }
help_page() { title; tap B; tap B; tap B; printf 'wait 10\n'; tap LEFT; tap B; }
# The credits scroll over the ending picture for the frames held.
ending() { demo_until 11_ending.png; }
