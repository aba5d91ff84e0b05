// The browser build's interactive front-end: the page stands in for the window. The page's
// handlers reach it through the functions below, which the page's JavaScript calls.
#include <emscripten.h>

#include "host/control_map.h"
#include "host/frontend_start.h"  // IWYU pragma: associated
#include "host/web_page.h"
#include "runtime/engine.h"

namespace host {

namespace {

WebPageFrontend* g_page = nullptr;

}  // namespace

// The window's options (scale, fullscreen, recording) have no meaning on the page: the page
// scales the canvas itself. The player's key map is the window's default one.
bool start_window(hw::EmulatedBoard& board, const HostOptions& options, const std::string&,
                  const std::string&, int&) {
  g_page = new WebPageFrontend(board, default_control_map(), options.model);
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
