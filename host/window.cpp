// The SDL2 window: picture out, keyboard and mouse in, the virtual clock held to the wall clock.
#include "host/window.h"

#include <png.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/buttons.h"
#include "host/game_files.h"
#include "host/identity.h"
#include "host/options.h"
#include "render/png_writer.h"

namespace host {

namespace {

int64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void sleep_for_us(int64_t us) {
  timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The window whose recording the process exit finishes.
WindowFrontend* g_recording_window = nullptr;

void finish_recording_at_exit() {
  if (g_recording_window) g_recording_window->finish_recording();
}

// Ahead of the wall clock by more than this, the window sleeps; behind by more than the second
// figure (a slow machine, a debugger stop), it stops trying to catch up.
constexpr int64_t kAheadSlackUs = 2000;
constexpr int64_t kBehindLimitUs = 250000;
// Event pumping at the device reads of a busy loop: at most once a millisecond.
constexpr int64_t kPumpIntervalUs = 1000;
// How long a confirmation stays in the title bar.
constexpr int64_t kTitleMessageUs = 3000000;

}  // namespace

int fitting_scale(int wanted, int width, int height) {
  int scale = wanted;
  while (scale > 1 && (hw::kScreenWidth * scale > width || hw::kScreenHeight * scale > height)) {
    --scale;
  }
  return scale < 1 ? 1 : scale;
}

WindowFrontend::WindowFrontend(hw::EmulatedBoard& board, WindowSettings settings,
                               Recorder* recorder, std::function<void()> end)
    : board_(board),
      settings_(std::move(settings)),
      end_(std::move(end)),
      live_(board.now_us(), recorder),
      frame_(size_t(hw::kScreenWidth) * hw::kScreenHeight, 0),
      start_us_(board.now_us()) {}

WindowFrontend::~WindowFrontend() {
  destroy_window();
}

void WindowFrontend::destroy_window() {
  if (texture_) sdl_->SDL_DestroyTexture(texture_);
  if (renderer_) sdl_->SDL_DestroyRenderer(renderer_);
  if (window_) sdl_->SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

// A window, its renderer and the streaming texture the frames go through. Fullscreen takes the
// desktop's size; the picture is then placed by fit_viewport.
bool WindowFrontend::create_window(bool fullscreen, std::string& error) {
  const Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  // A fullscreen window starts out covering the display already: without a window manager
  // nobody moves it there, and a centred small window would keep its corner.
  SDL_Rect bounds{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED),
                  hw::kScreenWidth * settings_.scale, hw::kScreenHeight * settings_.scale};
  if (fullscreen && sdl_->SDL_GetDisplayBounds(0, &bounds) != 0) {
    bounds = SDL_Rect{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), bounds.w, bounds.h};
  }
  window_ = sdl_->SDL_CreateWindow(program_title().c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                                   flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + sdl_->SDL_GetError();
    return false;
  }
  renderer_ = sdl_->SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = sdl_->SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    texture_ =
        sdl_->SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                hw::kScreenWidth, hw::kScreenHeight);
  }
  if (!texture_) {
    error = std::string("cannot draw in the window: ") + sdl_->SDL_GetError();
    destroy_window();
    return false;
  }
  fullscreen_ = fullscreen;
  return true;
}

bool WindowFrontend::open(std::string& error) {
  std::string reason;
  sdl_ = load_sdl_library(reason);
  if (!sdl_) {
    error = "cannot open a window: " + reason;
    return false;
  }
  if (sdl_->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + sdl_->SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that show nothing when there is no display; a window nobody can
  // see is no window (unless the user asked for that driver by name).
  const char* driver = sdl_->SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!asked || strcasecmp(asked, driver) != 0) &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
       std::strcmp(driver, "evdev") == 0)) {
    error = std::string("cannot open a window: no display (SDL found only its '") + driver +
            "' video driver)";
    sdl_->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdl_->SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  lower_scale_to_fit();
  if (!create_window(settings_.fullscreen, error)) return false;
  set_icon();
  std::string pad_error;
  if (!pads_.start(*sdl_, pad_error))
    std::fprintf(stderr, "%s: %s\n", program_name().c_str(), pad_error.c_str());
  real_base_us_ = monotonic_us();
  draw();
  return true;
}

// A window larger than the desktop would hang off its edges: the scale comes down to the largest
// that fits the display's usable area, and the player is told.
void WindowFrontend::lower_scale_to_fit() {
  SDL_Rect usable{};
  if (sdl_->SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const int fits = fitting_scale(settings_.scale, usable.w, usable.h);
  if (fits == settings_.scale) return;
  std::fprintf(stderr, "%s: --scale %d does not fit the screen (%d x %d); using %d\n",
               program_name().c_str(), settings_.scale, usable.w, usable.h, fits);
  settings_.scale = fits;
}

void WindowFrontend::set_icon() {
  if (settings_.icon_path.empty()) return;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, settings_.icon_path.c_str())) return;
  image.format = PNG_FORMAT_RGBA;
  if (image.width > 1024 || image.height > 1024) {
    png_image_free(&image);
    return;
  }
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return;
  SDL_Surface* surface =
      sdl_->SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), int(image.width), int(image.height),
                                               32, int(image.width) * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  sdl_->SDL_SetWindowIcon(window_, surface);
  sdl_->SDL_FreeSurface(surface);
}

void WindowFrontend::show_in_title(const std::string& text) {
  if (!window_) return;
  sdl_->SDL_SetWindowTitle(window_, (program_title() + " - " + text).c_str());
  title_until_us_ = monotonic_us() + kTitleMessageUs;
}

void WindowFrontend::draw() {
  if (!renderer_ || !texture_) return;
  sdl_->SDL_UpdateTexture(texture_, nullptr, frame_.data(), hw::kScreenWidth * 2);
  int w = 0, h = 0;
  sdl_->SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Viewport v = fit_viewport(w, h, fullscreen_ ? 0 : settings_.scale);
  sdl_->SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl_->SDL_RenderClear(renderer_);
  const SDL_Rect dst{v.x, v.y, v.width, v.height};
  sdl_->SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  sdl_->SDL_RenderPresent(renderer_);
}

// The engine start registers its own exit handler, which leaves the process without running
// the handlers registered before it; ours goes in after it (the engine calls us only once it
// has started), so it runs first and the recording gets its end when the game ends by itself.
void WindowFrontend::register_exit_hook() {
  if (exit_hook_) return;
  exit_hook_ = true;
  g_recording_window = this;
  std::atexit(finish_recording_at_exit);
}

void WindowFrontend::present(const uint16_t* rgb565, int width, int height) {
  register_exit_hook();
  ++frames_;
  // A picture the window already shows is not uploaded and presented again: a game holding a
  // screen still would otherwise keep a core busy redrawing it sixty times a second. Exposure,
  // a new size and fullscreen redraw on their own.
  if (rgb565 && width == hw::kScreenWidth && height == hw::kScreenHeight &&
      !std::equal(rgb565, rgb565 + frame_.size(), frame_.begin())) {
    std::copy(rgb565, rgb565 + frame_.size(), frame_.begin());
    draw();
  }
  pump_events();
  hold_to_real_time();
}

void WindowFrontend::poll(hw::EmulatedInput& input) {
  register_exit_hook();
  const int64_t now = monotonic_us();
  if (now - last_pump_us_ >= kPumpIntervalUs) {
    last_pump_us_ = now;
    pump_events();
  }
  hold_to_real_time();
  apply_due();
  const InputState& s = live_.applied();
  input.buttons = s.buttons;
  input.pen_down = s.pen_down;
  if (s.pen_down) hw::raw_from_screen(s.x, s.y, input.raw_x, input.raw_y);
}

// Sleeps while the virtual clock runs ahead of the wall clock. Sleeping long (the program asked
// for a long sleep) goes in short steps so the window keeps answering.
void WindowFrontend::hold_to_real_time() {
  for (;;) {
    const int64_t virt = board_.now_us() - start_us_;
    const int64_t real = monotonic_us() - real_base_us_;
    if (real > virt + kBehindLimitUs) {
      real_base_us_ = monotonic_us() - virt;
      return;
    }
    if (virt <= real + kAheadSlackUs) return;
    sleep_for_us(std::min<int64_t>(virt - real, 50000));
    pump_events();
  }
}

void WindowFrontend::pump_events() {
  SDL_Event e;
  while (sdl_->SDL_PollEvent(&e)) handle_event(e);
  if (title_until_us_ != 0 && monotonic_us() >= title_until_us_) {
    title_until_us_ = 0;
    if (window_) sdl_->SDL_SetWindowTitle(window_, program_title().c_str());
  }
}

void WindowFrontend::queue_input() {
  InputState s = live_.timeline().latest();
  s.buttons =
      fold_stick(key_buttons(settings_.controls, held_) | pads_.buttons(settings_.controls));
  s.pen_down = mouse_down_;
  if (mouse_down_) {
    s.x = mouse_x_;
    s.y = mouse_y_;
  }
  live_.timeline().push_state(s, board_.now_us());
}

void WindowFrontend::handle_event(const SDL_Event& e) {
  if (pads_.handle_event(e)) {
    queue_input();
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      live_.timeline().push_quit(board_.now_us());
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const SDL_Scancode key = e.key.keysym.scancode;
      if (e.type == SDL_KEYDOWN && key == SDL_SCANCODE_F11) {
        toggle_fullscreen();
        break;
      }
      if (e.type == SDL_KEYDOWN && key == SDL_SCANCODE_F12) {
        live_.timeline().push_shot(std::string(), board_.now_us());
        break;
      }
      auto it = std::find(held_.begin(), held_.end(), key);
      if (e.type == SDL_KEYDOWN && it == held_.end()) held_.push_back(key);
      if (e.type == SDL_KEYUP && it != held_.end()) held_.erase(it);
      queue_input();
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      if (settings_.model != hw::Model::F200) break;  // the F100 has no touch screen
      if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
      int w = 0, h = 0;
      sdl_->SDL_GetRendererOutputSize(renderer_, &w, &h);
      const Viewport v = fit_viewport(w, h, fullscreen_ ? 0 : settings_.scale);
      const int wx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
      const int wy = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
      int sx = 0, sy = 0;
      const bool inside = window_to_screen(v, wx, wy, sx, sy);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (!inside) break;  // a click on the border touches nothing
        mouse_down_ = true;
      } else if (e.type == SDL_MOUSEBUTTONUP) {
        if (!mouse_down_) break;
        mouse_down_ = false;
      } else if (!mouse_down_) {
        break;
      }
      // A drag off the picture holds the stylus on its edge.
      mouse_x_ = sx;
      mouse_y_ = sy;
      queue_input();
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys released while another window has the focus never reach us: let go of all.
        held_.clear();
        mouse_down_ = false;
        queue_input();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        draw();
      }
      break;
    default:
      break;
  }
}

// Fullscreen takes the desktop's size at a whole scale; back in a window the size is the
// chosen scale again. (A bare X server without a window manager ignores the request.)
void WindowFrontend::toggle_fullscreen() {
  if (!window_) return;
  const bool want = !fullscreen_;
  if (want) {
    // Cover the display first, for X servers without a window manager (see create_window).
    const int index = sdl_->SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds{};
    if (sdl_->SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) == 0) {
      sdl_->SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      sdl_->SDL_SetWindowSize(window_, bounds.w, bounds.h);
    }
  }
  if (sdl_->SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, "%s: fullscreen: %s\n", program_name().c_str(), sdl_->SDL_GetError());
    return;
  }
  fullscreen_ = want;
  if (!want) {
    sdl_->SDL_SetWindowSize(window_, hw::kScreenWidth * settings_.scale,
                            hw::kScreenHeight * settings_.scale);
    sdl_->SDL_SetWindowPosition(window_, int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED));
  }
  draw();
}

std::string WindowFrontend::next_shot_name() const {
  char frame[32];
  std::snprintf(frame, sizeof frame, "-%06llu", static_cast<unsigned long long>(frames_));
  const std::string base = program_name() + frame;
  std::string name = base + ".png";
  // Never overwrite an earlier screenshot (of an earlier session).
  for (int n = 2; file_exists(absolute_path(settings_.shot_folder, name)); ++n) {
    name = base + "-" + std::to_string(n) + ".png";
  }
  return name;
}

void WindowFrontend::save_shot(const std::string& name) {
  const std::string path = absolute_path(settings_.shot_folder, name);
  std::string error;
  if (!make_folder(settings_.shot_folder, error)) {
    std::fprintf(stderr, "%s: screenshot: %s\n", program_name().c_str(), error.c_str());
    show_in_title("screenshot failed");
    return;
  }
  if (write_png_rgb565(path, frame_.data(), hw::kScreenWidth, hw::kScreenHeight, hw::kScreenWidth,
                       error)) {
    std::fprintf(stderr, "%s: screenshot saved: %s\n", program_name().c_str(), path.c_str());
    show_in_title("screenshot saved: " + name);
  } else {
    show_in_title("screenshot failed");
    std::fprintf(stderr, "%s: screenshot %s: %s\n", program_name().c_str(), path.c_str(),
                 error.c_str());
  }
}

// Input whose sixtieth has come reaches the engine now, and goes into the recording.
void WindowFrontend::apply_due() {
  if (ending_) return;
  const bool quit = live_.apply_due(board_.now_us(), [this] {
    const std::string name = next_shot_name();
    save_shot(name);
    return name;
  });
  if (quit) {
    ending_ = true;
    if (window_) sdl_->SDL_HideWindow(window_);
    if (end_) end_();
  }
}

void WindowFrontend::finish_recording() {
  live_.finish(board_.now_us());
}

}  // namespace host
