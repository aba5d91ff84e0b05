// Input on the virtual clock: the headless runner follows its script to the sixtieth, and a
// window session written down by the recorder replays headless to the very same device reads.
// A small stand-in for the engine reads the devices the way the engine does, in a loop that
// moves the virtual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/headless.h"
#include "host/recorder.h"
#include "host/script.h"
#include "host/timeline.h"
#include "hw/emulated_board.h"

namespace {

namespace fs = std::filesystem;

// One engine loop's view of the devices. Each device read can move the virtual clock, so the
// button and touch reads get separate stamps. The defaulted == compares every field, so a replay
// has to match the timing as well as the values.
struct Read {
  int64_t buttons_at_us;  // the clock as the read saw it
  int64_t at_us;          // the clock as the touch read saw it
  uint32_t buttons;
  uint16_t pressure, raw_x, raw_y;
  bool operator==(const Read&) const = default;
};

// A virtual clock makes a run depend only on the sequence of readings and sleeps, so two boards
// fed the same input see the same times.
hw::EmulatedOptions virtual_board() {
  hw::EmulatedOptions o;
  o.clock = hw::ClockMode::Virtual;
  return o;
}

// Reads buttons and touch once a loop, sleeping a varying few milliseconds between, until
// `stop` is set or `limit` loops have run.
std::vector<Read> run_engine(hw::EmulatedBoard& board, const bool& stop, int limit,
                             const std::function<void(int)>& each_loop = nullptr) {
  // The devices are opened again on each call. Every test uses a fresh board, so the descriptors
  // are not shared between runs.
  const int buttons = board.open_device(hw::Device::Buttons);
  const int touch = board.open_device(hw::Device::Touch);
  std::vector<Read> reads;
  for (int i = 0; i < limit && !stop; ++i) {
    // The hook runs at the top of the loop, before either read, so input it queues is stamped with
    // the clock as this loop found it.
    if (each_loop) each_loop(i);
    Read r{};
    board.read_device(buttons, &r.buttons, 4);
    // This stamp is taken after the read has moved the clock, so it is the time just after the
    // button read.
    r.buttons_at_us = board.now_us();
    // The front-end's end callback can set stop during the button read. Leaving here drops this
    // half-finished loop: no touch read is made and no Read is recorded.
    if (stop) break;
    uint8_t sample[16] = {};
    board.read_device(touch, sample, 16);
    // The touch record is 16 bytes: pressure, raw x and raw y are its first three 16-bit words.
    std::memcpy(&r.pressure, sample, 2);
    std::memcpy(&r.raw_x, sample + 2, 2);
    std::memcpy(&r.raw_y, sample + 4, 2);
    r.at_us = board.now_us();
    reads.push_back(r);
    // The sleep cycles through 1000, 2500 and on up to 10000 us (at i % 7 == 6). Reads therefore
    // land at uneven points inside the 16666 us sixtieths instead of in step with them.
    board.sleep_us(1000 + (i % 7) * 1500);
  }
  return reads;
}

// The process id in the name keeps test processes that run at the same time from sharing a folder.
fs::path temp_dir(const char* name) {
  fs::path dir =
      fs::temp_directory_path() / (std::string("quorvex_") + name + "_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// instant_of gives the first microsecond of sixtieth n, rounded down: n = 1 gives 16666 and n = 60
// gives 1000000. One microsecond earlier therefore falls in sixtieth n - 1. A time before the
// start counts as sixtieth 0.
TEST(Timeline, SixtiethsAndInstantsAgree) {
  const int64_t start = 1000;
  for (uint64_t n : {0ull, 1ull, 2ull, 59ull, 60ull, 61ull, 3600ull, 1000001ull}) {
    const int64_t t = host::instant_of(start, n);
    EXPECT_EQ(host::sixtieth_at(start, t), n);
    EXPECT_EQ(host::sixtieth_at(start, t - 1), n == 0 ? 0 : n - 1);
  }
  EXPECT_EQ(host::instant_of(0, 1), 16666);
  EXPECT_EQ(host::instant_of(0, 60), 1000000);
  EXPECT_EQ(host::sixtieth_at(start, start - 5), 0u);
}

// All the pushes come at 5000-5007 us, inside sixtieth 0. Each real change still takes the next
// free sixtieth, numbered 1 to 5. Entry 1 is due at 16666 us, and entry 2 is not due until 33333
// us, so the second pop at 16666 fails.
TEST(Timeline, EachChangeGetsASixtiethOfItsOwnAndDragsCoalesce) {
  host::InputTimeline t(0);
  host::InputState s;
  s.buttons = hw::kButtonA;
  t.push_state(s, 5000);  // -> sixtieth 1
  s.buttons = 0;
  t.push_state(s, 5001);  // a quick tap: release on sixtieth 2, not lost
  t.push_state(s, 5002);  // no change: nothing queued
  s.pen_down = true;
  s.x = 10;
  t.push_state(s, 5003);  // sixtieth 3
  s.x = 20;
  t.push_state(s, 5004);  // drag: replaces the position still queued
  t.push_shot("", 5005);  // sixtieth 4
  t.push_quit(5006);      // sixtieth 5
  t.push_quit(5007);      // only one quit
  host::TimelineEntry e;
  EXPECT_FALSE(t.pop_due(16665, e));
  ASSERT_TRUE(t.pop_due(16666, e));
  EXPECT_EQ(e.sixtieth, 1u);
  EXPECT_EQ(e.state.buttons, hw::kButtonA);
  EXPECT_FALSE(t.pop_due(16666, e));
  ASSERT_TRUE(t.pop_due(1000000, e));
  EXPECT_EQ(e.sixtieth, 2u);
  EXPECT_EQ(e.state.buttons, 0u);
  ASSERT_TRUE(t.pop_due(1000000, e));
  EXPECT_EQ(e.sixtieth, 3u);
  EXPECT_EQ(e.state.x, 20);
  ASSERT_TRUE(t.pop_due(1000000, e));
  EXPECT_EQ(e.kind, host::TimelineEntry::Kind::Shot);
  ASSERT_TRUE(t.pop_due(1000000, e));
  EXPECT_EQ(e.kind, host::TimelineEntry::Kind::Quit);
  EXPECT_FALSE(t.pop_due(1000000, e));
}

// The cases show the rules. Letting go of every held button gives "release all". Releases are
// written before presses. A pen move while the pen is lifted writes no line.
TEST(Recorder, LinesForAChange) {
  using S = host::InputState;
  const struct {
    S before, after;
    std::vector<std::string> lines;
  } cases[] = {
      {S{}, S{hw::kButtonA, false, 0, 0}, {"press A"}},
      {S{hw::kButtonA | hw::kButtonB, false, 0, 0}, S{}, {"release all"}},
      {S{hw::kButtonA, false, 0, 0}, S{}, {"release A"}},
      {S{hw::kButtonA | hw::kButtonL, false, 0, 0},
       S{hw::kButtonL | hw::kButtonUpRight, false, 0, 0},
       {"release A", "press UPRIGHT"}},
      {S{}, S{0, true, 5, 7}, {"touch 5 7"}},
      {S{0, true, 5, 7}, S{0, true, 6, 7}, {"touch 6 7"}},
      {S{0, true, 5, 7}, S{0, false, 5, 7}, {"lift"}},
      {S{0, false, 1, 1}, S{0, false, 9, 9}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(host::script_lines_for_change(c.before, c.after), c.lines);
}

// Inner scope, so the recorder is destroyed before the file is read back.
TEST(Recorder, WritesAScriptThatParsesBack) {
  const fs::path dir = temp_dir("recorder");
  const fs::path path = dir / "r.txt";
  {
    host::Recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path.string(), hw::Model::F100, error)) << error;
    host::InputState a, b;
    b.buttons = hw::kButtonB;
    recorder.record_change(3, a, b);
    recorder.record_change(3, b, b);                                 // no change: nothing written
    // The shot comes kMaxWaitSixtieths + 7 sixtieths after the press at 3. The expected text below
    // splits this into "wait 216000" and "wait 7".
    recorder.record_shot(host::kMaxWaitSixtieths + 10, "late.png");  // longer than one wait
    // This gives "wait 2" and then "quit". The later finish and the change after it write nothing.
    recorder.finish(host::kMaxWaitSixtieths + 12);
    recorder.finish(host::kMaxWaitSixtieths + 99);  // only the first end counts
    recorder.record_change(host::kMaxWaitSixtieths + 200, b, a);
  }
  const std::string text = read_file(path);
  EXPECT_NE(text.find("--model f100"), std::string::npos) << text;
  const std::string body = text.substr(text.find("wait 3\n"));
  EXPECT_EQ(body, "wait 3\npress B\nwait 216000\nwait 7\nshot late.png\nwait 2\nquit\n");
  std::vector<host::ScriptCommand> script;
  std::string error;
  EXPECT_TRUE(host::load_script(path.string(), dir.string(), script, error)) << error;

  host::Recorder unwritable;
  // The folder "missing" is never created, so opening fails and the error text says "cannot
  // write".
  EXPECT_FALSE(unwritable.open((dir / "missing" / "r.txt").string(), hw::Model::F200, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  fs::remove_all(dir);
}

// The press of A and UP comes at sixtieth 2 and the touch at 3. At 6 the buttons are released and
// the pen lifts, and the script ends at 7. Each read is checked against the sixtieth its own stamp
// falls in.
TEST(Headless, ScriptDrivesTheDevicesAtItsSixtieths) {
  std::vector<host::ScriptCommand> script;
  std::string error;
  ASSERT_TRUE(
      host::parse_script("wait 2\npress A UP\nwait 1\ntouch 0 239\nwait 3\nrelease all\n"
                         "lift\nwait 1\n",
                         "s", "/", script, error))
      << error;
  hw::EmulatedBoard board(virtual_board());
  const int64_t start = board.now_us();
  bool stop = false;
  host::HeadlessFrontend frontend(board, script, [&] { stop = true; });
  board.set_frontend(&frontend);
  const std::vector<Read> reads = run_engine(board, stop, 10000);
  ASSERT_TRUE(stop) << "the end of the script ends the run";
  ASSERT_FALSE(reads.empty());
  // The raw sample for screen pixel (0, 239), the position the touch must report.
  uint16_t lo_x = 0, lo_y = 0;
  hw::raw_from_screen(0, 239, lo_x, lo_y);
  for (const Read& r : reads) {
    uint64_t n = host::sixtieth_at(start, r.buttons_at_us);
    if (n < 2) {
      EXPECT_EQ(r.buttons, 0u);
    } else if (n < 6) {
      EXPECT_EQ(r.buttons, hw::kButtonA | hw::kButtonUp) << n;
    } else {
      EXPECT_EQ(r.buttons, 0u) << n;
    }
    n = host::sixtieth_at(start, r.at_us);
    if (n >= 3 && n < 6) {
      EXPECT_NE(r.pressure, 0);
      EXPECT_EQ(r.raw_x, lo_x);
      EXPECT_EQ(r.raw_y, lo_y);
    }
    if (n >= 6) {
      EXPECT_EQ(r.pressure, 0);
    }
  }
  // The run ends at sixtieth 7. Loop sleeps of up to 10 ms mean the last read can be stamped as
  // late as sixtieth 8.
  EXPECT_GE(host::sixtieth_at(start, reads.back().at_us), 6u);
  EXPECT_LE(host::sixtieth_at(start, reads.back().at_us), 8u);
}

TEST(Headless, ShotWritesTheFrameOnDisplay) {
  const fs::path dir = temp_dir("headless_shot");
  std::vector<host::ScriptCommand> script;
  std::string error;
  // The first shot is taken before anything is presented. "quit" ends the run, so the shot after
  // it is never taken.
  ASSERT_TRUE(host::parse_script("shot black.png\nwait 1\nshot red.png\nquit\nshot never.png\n",
                                 "s", dir.string(), script, error))
      << error;
  hw::EmulatedBoard board(virtual_board());
  bool stop = false;
  host::HeadlessFrontend frontend(board, script, [&] { stop = true; });
  board.set_frontend(&frontend);
  std::vector<uint16_t> red(320 * 240, 0xF800);
  run_engine(board, stop, 1000, [&](int i) {
    if (i == 1) frontend.present(red.data(), 320, 240);  // after the first shot, before the wait
  });
  EXPECT_TRUE(stop);
  EXPECT_TRUE(fs::exists(dir / "black.png"));
  EXPECT_TRUE(fs::exists(dir / "red.png"));
  EXPECT_FALSE(fs::exists(dir / "never.png"));
  // The two shots must differ: black.png holds the frame before the red present and red.png the
  // one after it.
  EXPECT_TRUE(read_file(dir / "black.png") != read_file(dir / "red.png"));
  fs::remove_all(dir);
}

// A front-end standing in for the window: input comes from the live queue, as the window's does.
class LiveFrontend : public hw::Frontend {
 public:
  // LiveInput starts its timeline at the board's current time and passes each change it applies to
  // the recorder.
  LiveFrontend(hw::EmulatedBoard& board, host::Recorder* recorder, bool& stop)
      : board_(board), live_(board.now_us(), recorder), stop_(stop) {}
  void present(const uint16_t*, int, int) override {}
  void poll(hw::EmulatedInput& input) override {
    // After quit has been applied, nothing more is applied from the queue.
    if (stop_) return;
    // apply_due returns true when it applies a quit. Each shot it takes gets the next name,
    // starting at shot1.png.
    if (live_.apply_due(board_.now_us(),
                        [this] { return "shot" + std::to_string(++shots_) + ".png"; }))
      stop_ = true;
    input.buttons = live_.applied().buttons;
    input.pen_down = live_.applied().pen_down;
    // Raw coordinates are set from the screen position only while the pen is down.
    if (input.pen_down)
      hw::raw_from_screen(live_.applied().x, live_.applied().y, input.raw_x, input.raw_y);
  }
  host::InputTimeline& timeline() { return live_.timeline(); }

 private:
  hw::EmulatedBoard& board_;
  host::LiveInput live_;
  bool& stop_;
  int shots_ = 0;
};

// The live board and the replay board both start at the same virtual time, and the recorder writes
// sixtieths. The replay must therefore reproduce every Read, clock stamps included.
TEST(Recording, ReplaysHeadlessToTheSameDeviceReads) {
  const fs::path dir = temp_dir("record");
  const fs::path script_path = dir / "session.txt";

  // The "window" session: input arrives at arbitrary moments of the loop.
  std::vector<Read> live_reads;
  {
    host::Recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(script_path.string(), hw::Model::F200, error)) << error;
    hw::EmulatedBoard board(virtual_board());
    bool stop = false;
    LiveFrontend frontend(board, &recorder, stop);
    board.set_frontend(&frontend);
    host::InputState s;
    live_reads = run_engine(board, stop, 100000, [&](int i) {
      auto& t = frontend.timeline();
      const int64_t now = board.now_us();
      // Loop 3 sleeps 5500 us, so the press and the release fall within one sixtieth. The timeline
      // gives the release a sixtieth of its own, so the press still reaches the script.
      if (i == 3) {
        s.buttons = hw::kButtonStart;
        t.push_state(s, now);
      }
      if (i == 4) {
        s.buttons = 0;
        t.push_state(s, now);
      }  // a tap within one sixtieth
      if (i == 40) {
        s.buttons = hw::kButtonUpRight | hw::kButtonB;
        t.push_state(s, now);
      }
      if (i == 41) t.push_shot("", now);
      if (i == 90) {
        s.pen_down = true;
        s.x = 100;
        s.y = 50;
        t.push_state(s, now);
      }
      // Both moves are queued in the same loop, and the later one replaces the earlier. "touch 101
      // 50" is therefore never written.
      if (i == 91) {
        s.x = 101;
        t.push_state(s, now);
        s.x = 140;  // moved again before the engine saw 101
        s.y = 60;
        t.push_state(s, now);
      }
      if (i == 130) {
        s.pen_down = false;
        t.push_state(s, now);
      }
      if (i == 131) {
        s.buttons = 0;
        t.push_state(s, now);
      }
      if (i == 200) t.push_quit(now);
    });
    ASSERT_TRUE(stop);
  }
  const std::string text = read_file(script_path);
  EXPECT_NE(text.find("press START\n"), std::string::npos) << text;
  EXPECT_NE(text.find("shot shot1.png\n"), std::string::npos) << text;
  EXPECT_NE(text.find("touch 140 60\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("touch 101 50\n"), std::string::npos) << "a drag coalesces: " << text;
  // Quit is the last line written, so the script ends with it.
  EXPECT_EQ(text.substr(text.size() - 5), "quit\n") << text;

  // The replay.
  std::vector<host::ScriptCommand> script;
  std::string error;
  ASSERT_TRUE(host::load_script(script_path.string(), dir.string(), script, error)) << error;
  hw::EmulatedBoard board(virtual_board());
  bool stop = false;
  host::HeadlessFrontend frontend(board, script, [&] { stop = true; });
  board.set_frontend(&frontend);
  const std::vector<Read> replay_reads = run_engine(board, stop, 100000);
  EXPECT_TRUE(stop);
  // Sizes are compared first so that the loop below indexes only valid reads.
  ASSERT_EQ(replay_reads.size(), live_reads.size());
  for (size_t i = 0; i < live_reads.size(); ++i) {
    ASSERT_EQ(replay_reads[i], live_reads[i]) << "read " << i;
  }
  // The replay's "shot shot1.png" resolves against dir, the folder passed to load_script.
  EXPECT_TRUE(fs::exists(dir / "shot1.png"));
  fs::remove_all(dir);
}

}  // namespace
