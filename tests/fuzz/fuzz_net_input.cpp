// What the network layer parses of outside input: the bytes a peer sends, cut into lines as they
// arrive in pieces; the addresses HTTPGET accepts; the file names HTTPGETFILE writes. The first
// byte picks the reader, the rest is the input. A crash, a sanitizer report or a broken promise
// (a line with an end of line in it or over the limit, bytes lost or made up, an address of
// another scheme or with a control byte accepted, a name that leaves the folder accepted) is a
// finding.
#include <cctype>
#include <cstdlib>
#include <string>

#include "net/net.h"

namespace {

void check(bool promise) {
  if (!promise) std::abort();
}

// The input arrives in pieces whose sizes the input's own bytes choose; lines are taken after
// each piece, the rest once the peer closed. Lines and their ends give back every byte.
void lines(const std::string& input) {
  std::string inbox, line, rebuilt;
  size_t at = 0;
  while (at < input.size()) {
    const size_t piece = 1 + static_cast<unsigned char>(input[at]) * 97u;
    inbox += input.substr(at, piece);
    at += piece;
    while (take_line(inbox, false, line)) {
      check(line.find('\n') == std::string::npos && line.size() <= kNetLineLimit);
      rebuilt += line;
    }
    check(inbox.size() < kNetLineLimit);  // a whole line or a full piece was taken
  }
  while (take_line(inbox, true, line)) rebuilt += line;
  check(inbox.empty());
  // Every byte but the ends of line (and the CR before one) came back in order.
  std::string expected;
  for (char c : input)
    if (c != '\n' && c != '\r') expected += c;
  std::string got;
  for (char c : rebuilt)
    if (c != '\r') got += c;
  check(got == expected);
}

void url(const std::string& input) {
  std::string error;
  if (!http_url_allowed(input, error)) {
    check(!error.empty());
    return;
  }
  std::string lower;
  for (char c : input.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  check(lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0);
  for (char c : input) check(static_cast<unsigned char>(c) > 0x20 && c != 0x7f);
}

void file_name(const std::string& input) {
  std::string path, error;
  if (!http_file_path(input, path, error)) {
    check(!error.empty());
    return;
  }
  check(!path.empty() && path[0] != '/' && path.find('\0') == std::string::npos);
  const std::string wrapped = "/" + input + "/";
  check(wrapped.find("/../") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      lines(input);
      break;
    case 1:
      url(input);
      break;
    default:
      file_name(input);
      break;
  }
  return 0;
}
