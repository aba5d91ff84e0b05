// Loading libcurl by soname and finding the functions the network layer calls.
#include "net/curl_library.h"

#include <dlfcn.h>

#include <cstdlib>

#include "library_sonames.h"

namespace {

// g_loaded is set only after every step succeeds, so a failed attempt leaves the next call to
// start from dlopen again.
CurlLibrary g_library;
bool g_loaded = false;

}  // namespace

const CurlLibrary* load_curl_library(std::string& error) {
  if (g_loaded) return &g_library;
  const char* asked = std::getenv("QUORVEX_CURL_LIBRARY");
  // An empty variable counts as unset, so the soname the build recorded is used.
  const std::string name = asked != nullptr && *asked != '\0' ? asked : QUORVEX_CURL_SONAME;
  void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = "cannot load " + name + ": " + (why != nullptr ? why : "unknown reason");
    return nullptr;
  }
  CurlLibrary found;
  const char* missing = nullptr;
// Each pointer is looked up under its own name. Every one is tried, but only the first missing
// name is reported.
#define QUORVEX_CURL_RESOLVE(name)                                           \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, #name)); \
  if (found.name == nullptr && missing == nullptr) missing = #name;
  QUORVEX_CURL_FUNCTIONS(QUORVEX_CURL_RESOLVE)
#undef QUORVEX_CURL_RESOLVE
  if (missing != nullptr) {
    error = name + " has no " + missing;
    dlclose(handle);
    return nullptr;
  }
  // Once, before any transfer, from the program's one thread (the receiving thread never
  // fetches).
  const CURLcode status = found.curl_global_init(CURL_GLOBAL_DEFAULT);
  // On a failed init, g_loaded stays false and the next call repeats the load and init.
  if (status != CURLE_OK) {
    error = std::string("cannot start libcurl: ") + found.curl_easy_strerror(status);
    return nullptr;
  }
  g_library = found;
  g_loaded = true;
  return &g_library;
}
