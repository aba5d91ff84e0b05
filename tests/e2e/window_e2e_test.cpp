// A real window under Xvfb: xdotool plays keys and a click, the window's picture changes, and
// the session recorded with --record replays headless to the same screenshots, byte for byte.
// Needs xvfb-run, xdotool and ImageMagick's import; skipped with a message where one is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

// Shell routines both drivers share. A just-started X server can refuse its first clients, and
// then SDL finds no display: the drivers wait until the server answers, and start the program
// again (up to three times) when it ends before its window appears. A picture is taken once the
// screen shows what the test is about (on a busy machine the first frames, or the switch out of
// fullscreen, can take seconds), never after a fixed sleep. Every wait is bounded, so a window
// that never appears ends the driver instead of hanging the test.
constexpr const char* kDriverRoutines = R"SH(#!/bin/bash
set -u
exe="$1"
for i in $(seq 1 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
start_program() {
  for attempt in 1 2 3; do
    "$exe" "$@" >window.out 2>window.err &
    pid=$!
    wid=""
    for i in $(seq 1 100); do
      wid=$(xdotool search --name '^La Patente di Babbo Natale$' 2>/dev/null | head -1)
      [ -n "$wid" ] && return 0
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    sleep 0.5
  done
  echo "driver: no window appeared" >&2
  exit 3
}
im_convert="$(dirname "$(command -v import)")/convert"
# lit FILE [GEOMETRY]: 1 when more than half of the picture (or of its WxH+X+Y part) is not black.
lit() {
  if [ $# -gt 1 ]; then
    "$im_convert" "$1" -crop "$2" +repage -colorspace Gray -threshold 0 -format '%[fx:mean>0.5]' \
      info: 2>/dev/null
  else
    "$im_convert" "$1" -colorspace Gray -threshold 0 -format '%[fx:mean>0.5]' info: 2>/dev/null
  fi
}
# wait_for_window FILE: the window's picture, once the game has drawn it.
wait_for_window() {
  for i in $(seq 1 300); do
    import -window "$wid" "$1" 2>/dev/null && [ "$(lit "$1")" = 1 ] && return 0
    sleep 0.2
  done
  echo "driver: the window never showed the game" >&2
}
# wait_for_screen FILE X Y W H: the whole screen, once the picture is lit at X, Y (W x H),
# nothing is lit around it and it is whole 320 x 240 blocks (right after a change of size the
# window can still show the old scale's picture cut to the new size).
wait_for_screen() {
  for i in $(seq 1 300); do
    if import -window root "$1" 2>/dev/null && [ "$(lit "$1" "$4x$5+$2+$3")" = 1 ]; then
      around=$("$im_convert" "$1" -fill black \
        -draw "rectangle $2,$3,$(($2 + $4 - 1)),$(($3 + $5 - 1))" -format '%[fx:maxima]' info:)
      uneven=$("$im_convert" "$1" -crop "$4x$5+$2+$3" +repage \( +clone -sample 320x240\! \
        -sample "$4x$5"\! \) -compose difference -composite -format '%[fx:maxima]' info:)
      [ "$around" = 0 ] && [ "$uneven" = 0 ] && return 0
    fi
    sleep 0.2
  done
  echo "driver: the screen never showed the picture at $2, $3" >&2
}
stop_program() {
  kill -TERM "$pid"
  for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "driver: the program did not end after the window closed" >&2
    kill -KILL "$pid"
    exit 4
  fi
  wait "$pid"
  echo "program-status=$?"
}
)SH";

// Drives one window session inside the virtual X server.
constexpr const char* kDriver = R"SH(
start_program --scale 2 --record session.txt
wait_for_window before.png
xdotool windowfocus "$wid" 2>/dev/null
sleep 0.3
xdotool key --delay 120 F12 d Return
sleep 1
xdotool mousemove --window "$wid" 320 240 click 1
sleep 1
xdotool key F12
sleep 0.5
xdotool key --delay 150 d Down d
sleep 1
xdotool key F12
sleep 0.5
import -window "$wid" after.png
stop_program
)SH";

// xvfb-run -a takes the first free display from its start number; tests started together
// begin their search at different numbers so they do not race for the same one.
std::string first_display_number() {
  return std::to_string(100 + getpid() % 4000 * 2);
}

// Under the sanitizers the window runs without the leak check: SDL's X11 start-up leaves a
// libdbus allocation behind, and the leak checker at times crashes on the threads the X and
// audio libraries still hold at exit. The headless tests keep the leak check on the same code.
std::vector<std::string> sanitizer_env(const e2e::ProgramCopy&) {
  return {"ASAN_OPTIONS=detect_leaks=0"};
}

uint64_t total_wait(const std::string& script) {
  uint64_t total = 0;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("wait ", 0) == 0) total += std::stoull(line.substr(5));
  }
  return total;
}

std::vector<std::string> shot_names(const std::string& script) {
  std::vector<std::string> names;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("shot ", 0) == 0) names.push_back(line.substr(5));
  }
  return names;
}

TEST(Window, XdotoolSessionChangesThePictureAndReplaysHeadless) {
  for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
    if (!e2e::have_program(tool)) {
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it); "
                   << "the window test needs xvfb-run, xdotool and ImageMagick's import";
    }
  }
  e2e::ProgramCopy window_run;
  ASSERT_TRUE(window_run.ok()) << window_run.error();
  const fs::path driver = window_run.root() / "driver.sh";
  {
    std::ofstream out(driver);
    out << kDriverRoutines << kDriver;
  }
  fs::permissions(driver, fs::perms::owner_all);
  const auto started = std::chrono::steady_clock::now();
  const e2e::RunResult r = e2e::run_program(
      window_run,
      {"xvfb-run", "-a", "-n", first_display_number(), "-s", "-screen 0 1024x768x24", "bash",
       driver.string(), window_run.executable().string()},
      120, sanitizer_env(window_run));
  const double wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_FALSE(r.timed_out) << r.out << r.err;
  ASSERT_NE(r.out.find("program-status=0"), std::string::npos)
      << "driver output: " << r.out << r.err << e2e::read_file(window_run.work() / "window.err");

  // The window showed the game, and the input changed it.
  e2e::Picture before, after;
  std::string error;
  ASSERT_TRUE(e2e::read_png(window_run.work() / "before.png", before, error)) << error;
  ASSERT_TRUE(e2e::read_png(window_run.work() / "after.png", after, error)) << error;
  EXPECT_EQ(before.width, 640);
  EXPECT_EQ(before.height, 480);
  EXPECT_GT(e2e::count_differences(before, after), 0u) << "keys and a click changed nothing";

  // The recording holds the session and ends as the window did.
  const std::string script = e2e::read_file(window_run.work() / "session.txt");
  EXPECT_NE(script.find("press B"), std::string::npos) << script;
  EXPECT_NE(script.find("press START"), std::string::npos) << script;
  EXPECT_NE(script.find("touch 160 120"), std::string::npos) << script;
  EXPECT_NE(script.find("lift"), std::string::npos) << script;
  ASSERT_GE(script.size(), 5u);
  EXPECT_EQ(script.substr(script.size() - 5), "quit\n") << script;
  const std::vector<std::string> shots = shot_names(script);
  ASSERT_EQ(shots.size(), 3u) << script;

  // The virtual clock is held to real time: the session's sixtieths never outrun the wall
  // clock (the driver alone sleeps more than six seconds, the window lived less than the run).
  const double virtual_seconds = double(total_wait(script)) / 60.0;
  EXPECT_LE(virtual_seconds, wall_seconds + 0.5) << script;
  EXPECT_GE(virtual_seconds, 3.0) << script;

  // Replayed headless from a fresh copy: the same screenshots, byte for byte.
  e2e::ProgramCopy replay;
  ASSERT_TRUE(replay.ok()) << replay.error();
  const e2e::RunResult rr = e2e::run_headless(replay, script);
  ASSERT_EQ(rr.status, 0) << rr.err;
  // F12 wrote the live screenshots into the per-user folder, not where the program started.
  const fs::path live_folder = window_run.data_home() / "quorvex" / "screenshots";
  for (const std::string& name : shots) {
    EXPECT_FALSE(fs::exists(window_run.work() / name)) << name;
    const std::string live = e2e::read_file(live_folder / name);
    const std::string again = e2e::read_file(replay.work() / name);
    EXPECT_FALSE(live.empty()) << name;
    EXPECT_TRUE(live == again) << name << " differs between the window and the replay";
  }
  // Each screenshot is confirmed with where it went.
  const std::string messages = e2e::read_file(window_run.work() / "window.err");
  EXPECT_NE(messages.find("screenshot saved: " + (live_folder / shots[0]).string()),
            std::string::npos)
      << messages;
}

// Fullscreen on a 1024 x 768 screen: scale 3, the picture at (32, 24), black borders; a click
// on the border touches nothing, a click on the picture touches the pixel under the pointer;
// F11 goes back to the window. It runs without a mixer library to load: the window says once
// that there is no sound and plays on.
constexpr const char* kFullscreenDriver = R"SH(
start_program --fullscreen --scale 2 --record session.txt
wait_for_screen screen.png 32 24 960 720
xdotool mousemove 10 10 click 1
sleep 0.5
xdotool mousemove 513 626 click 1
sleep 0.5
xdotool key F11
wait_for_screen windowed.png 192 144 640 480
stop_program
)SH";

TEST(Window, FullscreenAndF11KeepAWholeScaleCentredWithBlackBorders) {
  for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
    if (!e2e::have_program(tool)) {
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it); "
                   << "the window test needs xvfb-run, xdotool and ImageMagick's import";
    }
  }
  e2e::ProgramCopy run;
  ASSERT_TRUE(run.ok()) << run.error();
  const fs::path driver = run.root() / "fullscreen.sh";
  {
    std::ofstream out(driver);
    out << kDriverRoutines << kFullscreenDriver;
  }
  std::vector<std::string> without_mixer = sanitizer_env(run);
  without_mixer.push_back("QUORVEX_MIXER_LIBRARY=libquorvex-no-such-mixer.so.0");
  const e2e::RunResult r = e2e::run_program(
      run,
      {"xvfb-run", "-a", "-n", first_display_number(), "-s", "-screen 0 1024x768x24", "bash",
       driver.string(), run.executable().string()},
      120, without_mixer);
  ASSERT_FALSE(r.timed_out) << r.out << r.err;
  const std::string messages = e2e::read_file(run.work() / "window.err");
  ASSERT_NE(r.out.find("program-status=0"), std::string::npos) << r.out << r.err << messages;
  const std::string no_sound = "quorvex: no sound (cannot load libquorvex-no-such-mixer.so.0: ";
  EXPECT_NE(messages.find(no_sound), std::string::npos) << messages;
  EXPECT_EQ(messages.find(no_sound), messages.rfind(no_sound)) << "said more than once\n"
                                                               << messages;

  // Fullscreen takes the largest whole scale (3); F11 goes back to the window at --scale 2.
  struct Expect {
    const char* file;
    int x, y, scale;
  };
  for (const Expect& e : {Expect{"screen.png", 32, 24, 3}, Expect{"windowed.png", 192, 144, 2}}) {
    SCOPED_TRACE(e.file);
    e2e::Picture screen;
    std::string error;
    ASSERT_TRUE(e2e::read_png(run.work() / e.file, screen, error)) << error;
    ASSERT_EQ(screen.width, 1024);
    ASSERT_EQ(screen.height, 768);
    const int w = 320 * e.scale, h = 240 * e.scale;
    size_t border_lit = 0, uneven_blocks = 0, picture_lit = 0;
    for (int y = 0; y < 768; ++y) {
      for (int x = 0; x < 1024; ++x) {
        const bool in_picture = x >= e.x && x < e.x + w && y >= e.y && y < e.y + h;
        if (screen.colour(x, y) != 0) ++(in_picture ? picture_lit : border_lit);
      }
    }
    // Nearest-neighbour: every scale x scale block of the picture is one colour.
    for (int by = 0; by < 240; ++by) {
      for (int bx = 0; bx < 320; ++bx) {
        const uint32_t c = screen.colour(e.x + bx * e.scale, e.y + by * e.scale);
        for (int i = 0; i < e.scale * e.scale; ++i) {
          if (screen.colour(e.x + bx * e.scale + i % e.scale, e.y + by * e.scale + i / e.scale) !=
              c) {
            ++uneven_blocks;
            break;
          }
        }
      }
    }
    EXPECT_EQ(border_lit, 0u);
    EXPECT_GT(picture_lit, size_t(w) * size_t(h) / 2) << "the picture is mostly black";
    EXPECT_EQ(uneven_blocks, 0u);
  }

  const std::string script = e2e::read_file(run.work() / "session.txt");
  EXPECT_NE(script.find("touch 160 200\n"), std::string::npos) << script;
  EXPECT_EQ(script.find("touch 0 0"), std::string::npos) << "a click on the border touched";
}

}  // namespace
