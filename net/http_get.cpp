// HTTPGET and HTTPGETFILE over libcurl, loaded at the first fetch.
//
// A fetch waits for its whole answer (at most NETTIMEOUT seconds): the answer is the command's
// result. Only http and https are fetched, redirects included, and no more than five of them;
// certificates are checked as libcurl checks them by default. An answer is held to 16 MiB
// whether or not it says its length beforehand.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/files.h"
#include "net/commands.h"
#include "net/curl_library.h"
#include "net/net.h"

namespace {

// Where a body goes: memory for HTTPGET, the temporary file for HTTPGETFILE.
struct Sink {
  std::string* memory = nullptr;
  FILE* file = nullptr;
  size_t total = 0;
  bool too_large = false;
  bool write_failed = false;
};

size_t take_body(char* bytes, size_t size, size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const size_t n = size * count;
  if (n > kHttpAnswerLimit - sink.total) {
    sink.too_large = true;
    return 0;  // ends the transfer
  }
  sink.total += n;
  if (sink.memory != nullptr) {
    sink.memory->append(bytes, n);
  } else if (std::fwrite(bytes, 1, n, sink.file) != n) {
    sink.write_failed = true;
    return 0;
  }
  return n;
}

// One fetch: the HTTP status, or 0 with `error` set.
long fetch(const std::string& url, Sink& sink, std::string& error) {
  if (!http_url_allowed(url, error)) return 0;
  const CurlLibrary* curl = load_curl_library(error);
  if (curl == nullptr) return 0;
  CURL* handle = curl->curl_easy_init();
  if (handle == nullptr) {
    error = "libcurl could not start a transfer";
    return 0;
  }
  const long timeout_ms = static_cast<long>(net_timeout_seconds() * 1000.0);
  bool set = curl->curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set =
      set && curl->curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kHttpRedirectLimit) == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeout_ms) == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                                      static_cast<curl_off_t>(kHttpAnswerLimit)) == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_USERAGENT, "quorvex") == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, take_body) == CURLE_OK;
  set = set && curl->curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
  if (!set) {
    // Without the protocol limit a redirect could lead anywhere: no fetch at all.
    curl->curl_easy_cleanup(handle);
    error = "this libcurl lacks an option the fetch needs";
    return 0;
  }
  const CURLcode result = curl->curl_easy_perform(handle);
  long status = 0;
  if (result == CURLE_OK) {
    curl->curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status == 0) error = "no HTTP answer";
  } else if (sink.too_large || result == CURLE_FILESIZE_EXCEEDED) {
    error = "an answer over 16 MiB is refused";
  } else if (sink.write_failed) {
    error = "the file could not be written";
  } else if (result == CURLE_OPERATION_TIMEDOUT) {
    error = "no whole answer within " + std::string(RtString(net_timeout_seconds()).c_str()) + " s";
  } else if (result == CURLE_TOO_MANY_REDIRECTS) {
    error = "more than " + std::to_string(kHttpRedirectLimit) + " redirects";
  } else {
    error = curl->curl_easy_strerror(result);
  }
  curl->curl_easy_cleanup(handle);
  return status;
}

std::string text_of(TextArg text) {
  return std::string(text.data, text.length);
}

}  // namespace

Number HTTPGET(TextArg url, RtString& text) {
  const std::string address = text_of(url);
  std::string body, error;
  Sink sink;
  sink.memory = &body;
  const long status = fetch(address, sink, error);
  if (status == 0) {
    set_net_error("HTTPGET " + address + ": " + error);
    body.clear();
  }
  text = body.c_str();
  return static_cast<Number>(status);
}

Number HTTPGETFILE(TextArg url, TextArg name) {
  const std::string address = text_of(url);
  std::string path, error;
  auto failed = [&address](const std::string& why) {
    set_net_error("HTTPGETFILE " + address + ": " + why);
  };
  if (!http_file_path(text_of(name), path, error) || !http_url_allowed(address, error)) {
    failed(error);
    return 0;
  }
  // The body goes to a temporary file beside the final one; only a whole body replaces it.
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) {
      ::close(fd);
      std::remove(temp.c_str());
    }
    failed("cannot write " + path);
    return 0;
  }
  Sink sink;
  sink.file = file;
  long status = fetch(address, sink, error);
  const bool closed = std::fclose(file) == 0;
  if (status == 0) {
    failed(error);
  } else if (status < 200 || status > 299) {
    failed("status " + std::to_string(status) + ", no file written");
  } else if (!closed || !commit_file(temp.c_str(), path.c_str())) {
    // A 2xx status without its file would tell the program the file is there.
    failed("cannot write " + path);
    status = 0;
  } else {
    return static_cast<Number>(status);
  }
  std::remove(temp.c_str());
  return static_cast<Number>(status);
}
