// The browser build's interactive front-end: the page stands in for the window. The page's
// handlers reach it through the functions below, which the page's JavaScript calls.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/control_map.h"
#include "host/frontend_start.h"  // IWYU pragma: associated
#include "host/web_page.h"
#include "runtime/engine.h"

namespace host {

namespace {

WebPageFrontend* g_page = nullptr;
constexpr const char* kPageControls = "/page/controls.txt";

}  // namespace

// The window's options (scale, fullscreen, recording) have no meaning on the page: the page
// scales the canvas itself. The keys are the window's, changed by a controls.txt published beside
// the page (the page puts it at kPageControls), in the format of the player's file on a desktop.
bool start_window(hw::EmulatedBoard& board, const HostOptions& options, const std::string&,
                  const std::string&, int&) {
  ControlMap controls = default_control_map();
  std::vector<std::string> problems;
  load_control_map(kPageControls, controls, problems);
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  g_page = new WebPageFrontend(board, std::move(controls), options.model);
  board.set_frontend(g_page);
  return true;
}

}  // namespace host

extern "C" {

EMSCRIPTEN_KEEPALIVE void quorvex_page_key(int scancode, int down) {
  if (host::g_page && scancode > 0 && scancode < SDL_NUM_SCANCODES) {
    host::g_page->key(SDL_Scancode(scancode), down != 0);
  }
}

EMSCRIPTEN_KEEPALIVE void quorvex_page_pointer(int x, int y, int down) {
  if (host::g_page) host::g_page->pointer(x, y, down != 0);
}

EMSCRIPTEN_KEEPALIVE void quorvex_page_release_all() {
  if (host::g_page) host::g_page->release_all();
}

}  // extern "C"
