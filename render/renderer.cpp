// The renderer object and frame presentation: construction and set-up of OpenGLRainbows, the
// renderer clock, presenting a frame (flip, prepare the next back buffer, busy-wait to the frame
// time) and the frame commands.
#include <cstdio>
#include <cstring>

#include "gl/gl.h"
#include "hw/board.h"
#include "render/offscreen.h"
#include "render/render.h"

namespace {

// Optional GL entry points found in the extension string at set-up. The software GL offers
// neither, so the paths that need them take their fallbacks.
bool g_has_multitexture = false;
bool g_has_fragment_program = false;

OpenGLRainbows* g_renderer = nullptr;
FrameTimer g_frame_timer;
FrameStartHook g_frame_start_hook = nullptr;

Number frame_period_for(int32_t fps) {
  return fps > 0 ? 1000.0 / fps : 2.0;
}

}  // namespace

OpenGLRainbows* renderer() {
  return g_renderer;
}
void set_renderer(OpenGLRainbows* r) {
  g_renderer = r;
}

FrameTimer& frame_timer() {
  return g_frame_timer;
}
void set_all_timer_marks(Number ms) {
  g_frame_timer.current_frame = ms;
  g_frame_timer.previous_frame = ms;
  g_frame_timer.start = ms;
}

void set_frame_start_hook(FrameStartHook hook) {
  g_frame_start_hook = hook;
}

// Every slot starts with no texture names, sizes -1, -1, 0, 0 and an empty surface with key
// 0xF810; the slot tables make them so on first use.
OpenGLRainbows::OpenGLRainbows() = default;

// Destruction at shutdown: ends offscreen drawing and empties every slot, extra surface and font.
// Slots never used have nothing to empty.
OpenGLRainbows::~OpenGLRainbows() {
  current_offscreen = -1;
  if (initialised) {
    texture_names.for_each_made([](int32_t, std::array<uint32_t, 2>& names) {
      glDeleteTextures(1, &names[0]);
      glDeleteTextures(1, &names[1]);
      names = {0, 0};
    });
  }
  sprite_surfaces.for_each_made([](int32_t, BlitSurface& s) { s.reset(); });
  for (BlitSurface& e : extra_surfaces) e.reset();
  for (FontSlot& f : fonts) {
    for (BlitSurface& g : f.glyphs) g.reset();
  }
}

int32_t OpenGLRainbows::renderer_setup(int32_t screen_width, int32_t screen_height, int32_t zero,
                                       int32_t fps, int32_t option, bool mode) {
  frame_period = frame_period_for(fps);
  width = screen_width;
  height = screen_height;
  setup_zero = zero;
  setup_option = option;
  mode_flag = false;  // the start-up sets it afterwards through set_mode_flag
  (void)mode;
  gp2x_video().video_open(0, screen_width, screen_height, 0);
  next_frame_time = renderer_clock();

  std::printf("Extensions\n");
  const GLubyte* ext = glGetString(GL_EXTENSIONS);
  const char* extensions = ext != nullptr ? reinterpret_cast<const char*>(ext) : "";
  g_has_multitexture = std::strstr(extensions, "GL_ARB_multitexture") != nullptr;
  g_has_fragment_program = std::strstr(extensions, "GL_ARB_fragment_program") != nullptr;

  set_viewport(0, 0, screen_width, screen_height);
  initialised = true;
  return 1;
}

int32_t OpenGLRainbows::set_mode_flag() {
  mode_flag = true;
  return 1;
}

int32_t OpenGLRainbows::clear_mode_flag() {
  mode_flag = false;
  return 1;
}

void OpenGLRainbows::set_frame_rate(int32_t fps) {
  frame_period = frame_period_for(fps);
}

// Milliseconds of the time of day, less the clock base (which stays 0).
Number OpenGLRainbows::renderer_clock() const {
  int64_t us = hw::board().time_of_day_us();
  int64_t seconds = us / 1000000;
  int64_t micros = us % 1000000;
  return static_cast<Number>(seconds - clock_base_seconds) * 1000.0 +
         static_cast<Number>(micros - clock_base_microseconds) / 1000.0;
}

Number OpenGLRainbows::present_frame() {
  Gp2xVideo& video = gp2x_video();
  // Offscreen drawing ends with the frame; drawing starts on the whole screen again.
  end_offscreen(*this);
  video.flip_buffers();

  // The new back buffer starts as the backdrop, or black without one. A backdrop with a size
  // but no pixels (a capture wholly off screen) leaves the buffer as it is.
  BlitSurface& backdrop = extra_surfaces[0];
  if (backdrop.height != 0) {
    if (backdrop.pixels != nullptr) {
      int32_t w = backdrop.width < video.width ? backdrop.width : video.width;
      int32_t h = backdrop.height < video.height ? backdrop.height : video.height;
      if (w > 0 && h > 0)
        video.blit_copy(upper_physical(backdrop.pixels), 0, 0, backdrop.width * 2, 0, 0, w, h);
    }
  } else {
    video.clear_back_buffer();
  }

  // Busy-wait until the frame time has passed (equality waits on). The board's clock moves on
  // every reading, also the emulated one, so this ends.
  Number start = renderer_clock();
  Number now;
  do {
    now = renderer_clock();
  } while (!(now > next_frame_time));
  // A late frame is not made up by shorter ones: skip to the first period boundary after now.
  next_frame_time += frame_period;
  if (frame_period > 0.0) {
    if (now - next_frame_time > frame_period * 4.0) {
      // Far behind (a long pause): jump in one step instead of adding period after period.
      Number periods =
          static_cast<Number>(static_cast<int64_t>((now - next_frame_time) / frame_period));
      next_frame_time += periods * frame_period;
    }
    while (now > next_frame_time) next_frame_time += frame_period;
  }
  return (now - start) + 1.0;
}

// ---------------------------------------------------------------------------------------------
// Commands

void PRESENTFRAME() {
  OpenGLRainbows* r = g_renderer;
  if (r == nullptr) return;
  g_frame_timer.previous_frame = g_frame_timer.current_frame;
  g_frame_timer.current_frame = r->renderer_clock();

  if (g_frame_start_hook != nullptr) g_frame_start_hook();
  r->present_frame();
  // Every frame's 3D drawing starts with an empty depth buffer (nothing to do when no object
  // drew since the last clear).
  gl::clear_depth(gl::current_context());

  set_blend(0);
  r->colour_level = 1.0f;
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  draw_surface(r->extra_surfaces[0], 0, 0);
  r->set_viewport(0, 0, 0, 0);
}

void FRAMERATE(Number fps) {
  if (OpenGLRainbows* r = renderer()) r->set_frame_rate(to_signed(fps));
}

Number FRAMEDURATION() {
  const FrameTimer& t = g_frame_timer;
  Number d = t.current_frame - t.previous_frame;
  return d > 0.0 ? d : 1.0;
}

Number RENDERERMODE() {
  OpenGLRainbows* r = renderer();
  return truth(r != nullptr && r->mode_flag);
}

void SCREENDIMENSIONS(Number& width, Number& height) {
  OpenGLRainbows* r = renderer();
  width = r != nullptr ? r->width : 0;
  height = r != nullptr ? r->height : 0;
}

void CLEARFRAME() {
  OpenGLRainbows* r = renderer();
  if (r == nullptr) return;
  r->extra_surfaces[0].reset();
  gp2x_video().clear_back_buffer();
}
