// Servers the network tests start on this machine's loopback address: a TCP echo server and a
// small HTTP server whose paths give the answers the tests need (plain, chunked, redirects, a
// slow answer, a huge one, a dropped connection, a missing page). Each serves one connection at
// a time on its own thread and stops in its destructor.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace nettest {

// Waits until `condition` holds, for at most `seconds` (generous: the ARM suite runs under
// emulation on a busy machine). True when it held.
inline bool wait_until(const std::function<bool()>& condition, double seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Writes all of `text`; false when the peer went away.
inline bool send_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A listening socket on 127.0.0.1 and a free port, served one connection at a time by
// `serve` on a thread of its own until the server is destroyed.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(int fd, const std::atomic<bool>& stopping)> serve)
      : serve_(std::move(serve)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  void run() {
    while (!stopping_) {
      pollfd watched{listener_, POLLIN, 0};
      if (poll(&watched, 1, 100) <= 0) continue;
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      serve_(fd, stopping_);
      ::close(fd);
    }
  }

  std::function<void(int, const std::atomic<bool>&)> serve_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// Reads what the peer sends until it closes (or the server stops), with a short poll so a stop
// is seen.
inline bool readable(int fd, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, 50) > 0) return true;
  }
  return false;
}

// Sends back every byte it receives, until the peer closes.
inline void echo(int fd, const std::atomic<bool>& stopping) {
  char buffer[65536];
  while (readable(fd, stopping)) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0 || !send_all(fd, std::string(buffer, static_cast<size_t>(n)))) return;
  }
}

// The request's path, from its first line; empty when no whole head arrived.
inline std::string request_path(int fd, const std::atomic<bool>& stopping) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && readable(fd, stopping)) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return std::string();
    head.append(buffer, static_cast<size_t>(n));
  }
  const size_t start = head.find(' ');
  const size_t end = head.find(' ', start + 1);
  if (start == std::string::npos || end == std::string::npos) return std::string();
  return head.substr(start + 1, end - start - 1);
}

inline std::string answer(int status, const std::string& extra_headers, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n" + extra_headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The HTTP server's answers, by path.
inline void http(int fd, const std::atomic<bool>& stopping) {
  const std::string path = request_path(fd, stopping);
  if (path == "/hello") {
    send_all(fd, answer(200, "", "hello from the server"));
  } else if (path == "/chunked") {
    std::string text = "HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (const char* piece : {"first ", "second ", "third"})
      text +=
          (std::ostringstream() << std::hex << std::strlen(piece)).str() + "\r\n" + piece + "\r\n";
    send_all(fd, text + "0\r\n\r\n");
  } else if (path.rfind("/redirect/", 0) == 0) {
    const int left = std::stoi(path.substr(10));
    if (left == 0)
      send_all(fd, answer(200, "", "arrived"));
    else
      send_all(fd, answer(302, "Location: /redirect/" + std::to_string(left - 1) + "\r\n", ""));
  } else if (path == "/slow") {
    // Headers, then nothing until the client gives up.
    send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 10\r\n\r\nabc");
    char byte;
    while (readable(fd, stopping) && recv(fd, &byte, 1, 0) > 0) {
    }
  } else if (path == "/huge") {
    send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 17825792\r\n\r\n");
  } else if (path == "/huge-chunked") {
    // No length said beforehand: 64 KiB chunks until the client stops reading.
    send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(65536, 'x') + "\r\n";
    for (int i = 0; i < 400 && !stopping && send_all(fd, chunk); ++i) {
    }
  } else if (path == "/dropped") {
    send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1000\r\n\r\nonly a part");
  } else if (path == "/no-answer") {
    // Closed without a word.
  } else {
    send_all(fd, answer(404, "", "not here"));
  }
}

}  // namespace nettest
