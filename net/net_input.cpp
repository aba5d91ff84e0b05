// What the network layer reads from outside: lines out of a connection's bytes, the addresses
// HTTPGET accepts, the file names HTTPGETFILE writes and the ports a program names.
#include <cctype>

#include "files/files.h"
#include "net/net.h"

bool take_line(std::string& inbox, bool closed, std::string& line) {
  const size_t end = inbox.find('\n');
  size_t length, taken;
  bool whole = true;  // a line's end, where a CR before it is dropped
  if (end != std::string::npos && end <= kNetLineLimit) {
    length = end;
    taken = end + 1;
  } else if (inbox.size() >= kNetLineLimit) {
    length = taken = kNetLineLimit;  // no end of line in sight: the line comes in pieces
    whole = false;
  } else if (closed && !inbox.empty()) {
    length = taken = inbox.size();
  } else {
    return false;
  }
  if (whole && length > 0 && inbox[length - 1] == '\r') --length;
  line.assign(inbox, 0, length);
  inbox.erase(0, taken);
  return true;
}

bool http_url_allowed(const std::string& url, std::string& error) {
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) {
      error = "an address holds no blank or control character";
      return false;
    }
  }
  auto starts = [&url](const char* scheme, size_t size) {
    if (url.size() < size) return false;
    for (size_t i = 0; i < size; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  size_t rest;
  if (starts("http://", 7)) {
    rest = 7;
  } else if (starts("https://", 8)) {
    rest = 8;
  } else {
    error = "only http:// and https:// addresses are fetched";
    return false;
  }
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
    error = "the address names no host";
    return false;
  }
  return true;
}

bool http_file_path(const std::string& name, std::string& path, std::string& error) {
  if (name.empty() || name.find('\0') != std::string::npos) {
    error = "no file name";
    return false;
  }
  if (name.front() == '/') {
    error = "an absolute file name is refused: " + name;
    return false;
  }
  if (name.back() == '/') {
    error = "the name is a folder's: " + name;
    return false;
  }
  // No part may lead out of the data folder.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) {
      error = "a file name with a \"..\" part is refused: " + name;
      return false;
    }
    start = end + 1;
  }
  // Written where the program writes its files: its data folder on the desktop.
  path = data_path_for_writing(name);
  return true;
}

int net_port(double value, bool any) {
  if (!(value >= (any ? 0.0 : 1.0)) || !(value < 65536.0)) return -1;
  return static_cast<int>(value);
}
