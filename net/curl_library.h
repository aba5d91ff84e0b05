// libcurl, reached through the shared library loaded at the first HTTPGET instead of linked into
// the program: a program that fetches nothing never loads it, nor the TLS, compression and name
// libraries it brings. Found by the soname the build recorded; QUORVEX_CURL_LIBRARY in the
// environment names another (a test names one that does not exist). Once loaded it stays loaded.
#pragma once

#include <curl/curl.h>

#include <string>

// Every libcurl function the network layer calls.
#define QUORVEX_CURL_FUNCTIONS(X) \
  X(curl_global_init)             \
  X(curl_easy_init)               \
  X(curl_easy_setopt)             \
  X(curl_easy_perform)            \
  X(curl_easy_getinfo)            \
  X(curl_easy_cleanup)            \
  X(curl_easy_strerror)

// The functions, each under its own name: `curl->curl_easy_init()`.
struct CurlLibrary {
#define QUORVEX_CURL_POINTER(name) decltype(&::name) name = nullptr;
  QUORVEX_CURL_FUNCTIONS(QUORVEX_CURL_POINTER)
#undef QUORVEX_CURL_POINTER
};

// Loads and initialises the library on the first call that succeeds. Null, with the reason in
// `error`, when it cannot; a later call tries again.
const CurlLibrary* load_curl_library(std::string& error);
