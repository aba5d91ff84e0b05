// The network object: its socket table, the receiving thread and the shutdown that stops it.
#include "net/net.h"

#if QUORVEX_NET_SOCKETS
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Datagrams waiting on one UDP socket: beyond either limit new ones stay in the kernel's buffer,
// which drops what overflows, as UDP may.
constexpr size_t kDatagramLimit = 256;
// Queued sends of one connection; NETSEND queues no more than this.
constexpr size_t kOutboxLimit = 4 * kNetInboxLimit;
// udp_send refuses any payload larger than this, and service reads each datagram into a buffer one
// byte larger than this.
constexpr size_t kMaxDatagram = 65507;

// The C library's text for an errno value, used to build the error messages returned below.
std::string reason(int error) {
  return std::strerror(error);
}

// The steady clock is used so that a change of the wall clock cannot move a closing deadline.
int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Skips -1, the value the wake-pipe fields hold when no pipe is open, so the shutdown paths need
// no test of their own.
void close_descriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

// The addresses of host:port for the socket type, or null with `error` set.
addrinfo* resolve(const std::string& host, int port, int family, int type, std::string& error) {
  // A NUL inside the name would cut c_str() short and look up a different host, so it is refused
  // like an empty name.
  if (host.empty() || host.find('\0') != std::string::npos) {
    error = "no host named";
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = type;
  // The port is passed as decimal text, so no service-name lookup is wanted.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  // On a nonzero status `found` is not used, so nothing needs freeing on that path.
  const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (status != 0) {
    error = "unknown host " + host + " (" + gai_strerror(status) + ")";
    return nullptr;
  }
  // The caller owns the list and must free it with freeaddrinfo, as connect and udp_send do on
  // every path.
  return found;
}

// The numeric text of an IPv4 or IPv6 address (an IPv4 address mapped into IPv6 as IPv4).
std::string address_text(const sockaddr_storage& address, int& port) {
  // Starts empty, so an address of another family gives "" and leaves `port` as it was.
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
      inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
    else
      inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  return text;
}

}  // namespace

// started_ is read under the lock because start and close change it from other threads.
bool NetConnection::is_open() const {
  std::lock_guard<std::mutex> hold(lock_);
  return started_;
}

size_t NetConnection::socket_count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return endpoints_.size();
}

// Does nothing more once started; the first socket opened calls it through adopt, and it can run
// again after close.
bool NetConnection::start(std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  if (started_) return true;
  int pipe_ends[2];
  // The pipe is nonblocking so that wake never blocks on a full pipe and run's draining stops once
  // the pipe is empty.
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = "cannot start the receiving thread: " + reason(errno);
    return false;
  }
  wake_read_ = pipe_ends[0];
  wake_write_ = pipe_ends[1];
  stop_ = false;
  // Set before the thread exists, so a shutdown right after the start waits for it.
  running_ = true;
  try {
    // The thread uses `this` until it returns, so the object must outlive it; close joins it.
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error& failure) {
    // Undoes the pipe so a later start begins from the same state as the first one.
    running_ = false;
    close_descriptor(wake_read_);
    close_descriptor(wake_write_);
    wake_read_ = wake_write_ = -1;
    error = std::string("cannot start the receiving thread: ") + failure.what();
    return false;
  }
  // Set only once the thread exists, so close never joins a thread that was not started.
  started_ = true;
  return true;
}

// Callers hold lock_. The byte makes run's poll return at once, so it rebuilds its watch list with
// the change just made.
void NetConnection::wake() {
  // Before start and after close there is no pipe, and no thread to wake.
  if (wake_write_ < 0) return;
  const char byte = 1;
  // A full pipe already holds a wake-up the thread has not read.
  [[maybe_unused]] const ssize_t ignored = ::write(wake_write_, &byte, 1);
}

void NetConnection::close() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!started_) return;
    // run checks stop_ at the top of each pass, and wake ends a poll that would otherwise block
    // forever.
    stop_ = true;
    wake();
  }
  // The thread clears its running flag under the lock as the last thing it does with the
  // table; until then the sockets are its.
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!running_) break;
    }
    // The lock is released between checks so the thread can take it to finish its last pass.
    std::this_thread::sleep_for(std::chrono::nanoseconds(50));
  }
  // Once running_ is false the thread only returns, so this join does not wait long.
  thread_.join();
  std::lock_guard<std::mutex> hold(lock_);
  // With the thread joined, nothing else touches the table, and flush_outbox makes one nonblocking
  // attempt per connection.
  for (auto& [number, endpoint] : endpoints_) {
    // What the program queued last goes out if the peer takes it at once; closing tells the
    // peer the connection ended.
    if (endpoint.kind == Kind::connection) flush_outbox(endpoint);
    close_descriptor(endpoint.fd);
  }
  endpoints_.clear();
  close_descriptor(wake_read_);
  close_descriptor(wake_write_);
  wake_read_ = wake_write_ = -1;
  // A later start creates a fresh pipe and thread; stop_ is reset so that thread's loop runs.
  started_ = false;
  stop_ = false;
}

// Numbers come from a counter that only grows, so a closed number is not given to a later socket.
int NetConnection::add(Endpoint endpoint) {
  std::lock_guard<std::mutex> hold(lock_);
  const int number = next_number_++;
  endpoints_.emplace(number, std::move(endpoint));
  // The thread includes the new socket only after it rebuilds its watch list, so it must be woken.
  wake();
  return number;
}

// The caller holds lock_. The pointer is into the map and stays valid only while the lock is held,
// since run erases closing entries.
NetConnection::Endpoint* NetConnection::find(int number, Kind kind, std::string& error) {
  auto it = endpoints_.find(number);
  // An entry being closed counts as gone, so its number cannot be used once close_number has
  // accepted it.
  if (it == endpoints_.end() || it->second.kind != kind || it->second.state == State::closing) {
    const char* what = kind == Kind::connection ? "connection"
                       : kind == Kind::listener ? "listener"
                                                : "UDP socket";
    error = std::string("no ") + what + " " + std::to_string(number);
    return nullptr;
  }
  return &it->second;
}

// ---------------------------------------------------------------------------------------------
// TCP
// ---------------------------------------------------------------------------------------------

int NetConnection::adopt(Endpoint endpoint, std::string& error) {
  // If the thread cannot start, the descriptor is closed here so it does not leak, and start's
  // error is returned.
  if (!start(error)) {
    ::close(endpoint.fd);
    return -1;
  }
  return add(std::move(endpoint));
}

int NetConnection::connect(const std::string& host, int port, std::string& error) {
  // AF_UNSPEC lets getaddrinfo return both IPv6 and IPv4 addresses, tried in the order it gives.
  addrinfo* found = resolve(host, port, AF_UNSPEC, SOCK_STREAM, error);
  if (found == nullptr) return -1;
  Endpoint endpoint;
  // The first address that does not refuse at once; one still connecting is taken as it is.
  for (addrinfo* a = found; a != nullptr && endpoint.fd < 0; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = reason(errno);
      continue;
    }
    // Games send small messages and want them out now.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A nonblocking connect usually gives EINPROGRESS; run then waits for POLLOUT and service
    // reads SO_ERROR to learn the outcome.
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      endpoint.fd = fd;
      endpoint.state = State::connected;
    } else if (errno == EINPROGRESS) {
      endpoint.fd = fd;
      endpoint.state = State::connecting;
    } else {
      error = reason(errno);
      ::close(fd);
    }
  }
  freeaddrinfo(found);
  if (endpoint.fd < 0) {
    // The host and port are put before the last failure's reason.
    error = host + " port " + std::to_string(port) + ": " + error;
    return -1;
  }
  return adopt(std::move(endpoint), error);
}

int NetConnection::listen(int port, std::string& error) {
  // Both IPv6 and IPv4 where the system has IPv6, IPv4 alone otherwise.
  int fd = socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1, off = 0;
  int status;
  if (fd >= 0) {
    // With IPV6_V6ONLY off, this one socket also accepts IPv4 peers as mapped addresses.
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    // Lets a restarted program bind a port whose old connections are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    address.sin6_port = htons(static_cast<uint16_t>(port));
    status = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } else {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = reason(errno);
      return -1;
    }
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    status = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // When bind fails, listen is not called, so errno still holds bind's reason.
  if (status != 0 || ::listen(fd, 16) != 0) {
    error = "port " + std::to_string(port) + ": " + reason(errno);
    ::close(fd);
    return -1;
  }
  Endpoint endpoint;
  endpoint.kind = Kind::listener;
  endpoint.fd = fd;
  // run never polls a listener; accept takes peers from it directly.
  return adopt(std::move(endpoint), error);
}

int NetConnection::accept(int listener, std::string& error) {
  // The lock is held across find and accept4 because `waiting` points into the map.
  std::unique_lock<std::mutex> hold(lock_);
  Endpoint* waiting = find(listener, Kind::listener, error);
  if (waiting == nullptr) return -1;
  // The listener is nonblocking, so with no peer waiting this returns at once with EAGAIN.
  const int fd = accept4(waiting->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    error = errno == EAGAIN || errno == EWOULDBLOCK
                ? "nobody waits on listener " + std::to_string(listener)
                : reason(errno);
    return -1;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // add takes lock_ itself, and std::mutex is not recursive, so the lock is released first.
  hold.unlock();
  Endpoint endpoint;
  endpoint.fd = fd;
  return add(std::move(endpoint));
}

// Returns how much was queued, which can be less than `size`. For example, with 10 bytes of room
// and size 100, 10 bytes are queued and 10 is returned.
long NetConnection::send(int connection, const char* data, size_t size, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  Endpoint* endpoint = find(connection, Kind::connection, error);
  if (endpoint == nullptr) return -1;
  if (endpoint->state == State::closed) {
    error = endpoint->failure.empty() ? "connection " + std::to_string(connection) + " was closed"
                                      : endpoint->failure;
    return -1;
  }
  // The min keeps the subtraction from wrapping if the outbox ever holds more than the limit.
  const size_t room = kOutboxLimit - std::min(kOutboxLimit, endpoint->outbox.size());
  const size_t queued = std::min(room, size);
  endpoint->outbox.append(data, queued);
  // Sent at once when the socket takes it; the thread sends the rest as the peer reads.
  if (endpoint->state == State::connected) flush_outbox(*endpoint);
  // The thread adds POLLOUT for this socket only after rebuilding its list, so it must be woken.
  if (!endpoint->outbox.empty()) wake();
  return static_cast<long>(queued);
}

// Returns every buffered byte, or 0 while the connection is open and idle. A closed connection
// reports -1 only once its inbox is empty, so bytes received before the close are still delivered.
long NetConnection::receive(int connection, std::string& text, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  Endpoint* endpoint = find(connection, Kind::connection, error);
  if (endpoint == nullptr) return -1;
  if (!endpoint->inbox.empty()) {
    // run stops polling a connection whose inbox is at the limit, so emptying a full inbox needs a
    // wake to resume reading.
    const bool was_full = endpoint->inbox.size() >= kNetInboxLimit;
    text.clear();
    text.swap(endpoint->inbox);
    if (was_full) wake();  // the thread reads this connection again
    return static_cast<long>(text.size());
  }
  if (endpoint->state == State::closed) {
    error = endpoint->failure.empty() ? "the peer closed connection " + std::to_string(connection)
                                      : endpoint->failure;
    return -1;
  }
  return 0;
}

// Gives 1 with a line, 0 when no whole line has arrived yet, and -1 once the connection is closed
// with nothing left.
int NetConnection::receive_line(int connection, std::string& line, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  Endpoint* endpoint = find(connection, Kind::connection, error);
  if (endpoint == nullptr) return -1;
  const bool was_full = endpoint->inbox.size() >= kNetInboxLimit;
  // Passing the closed state lets take_line hand over the last unterminated bytes as a line.
  if (take_line(endpoint->inbox, endpoint->state == State::closed, line)) {
    if (was_full) wake();
    return 1;
  }
  if (endpoint->state == State::closed) {
    error = endpoint->failure.empty() ? "the peer closed connection " + std::to_string(connection)
                                      : endpoint->failure;
    return -1;
  }
  return 0;
}

bool NetConnection::close_number(int number, std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = endpoints_.find(number);
  if (it == endpoints_.end() || it->second.state == State::closing) {
    error = "nothing open numbered " + std::to_string(number);
    return false;
  }
  // The thread sends what is still queued, then closes the socket.
  Endpoint& endpoint = it->second;
  // Only a connected socket can still send its queue; the others drop it, so run closes them on
  // its next pass.
  if (endpoint.state != State::connected) endpoint.outbox.clear();
  endpoint.state = State::closing;
  // For example, a timeout of 5 seconds gives now + 5000 ms, after which run closes the socket
  // even with bytes queued.
  endpoint.closing_deadline_ms = now_ms() + static_cast<int64_t>(net_timeout_seconds() * 1000);
  wake();
  return true;
}

// ---------------------------------------------------------------------------------------------
// UDP
// ---------------------------------------------------------------------------------------------

int NetConnection::udp_open(int port, std::string& error) {
  // Only IPv4, which is why udp_send resolves names with AF_INET.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = reason(errno);
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = "port " + std::to_string(port) + ": " + reason(errno);
    ::close(fd);
    return -1;
  }
  Endpoint endpoint;
  endpoint.kind = Kind::udp;
  endpoint.fd = fd;
  return adopt(std::move(endpoint), error);
}

long NetConnection::udp_send(int socket_number, const std::string& host, int port, const char* data,
                             size_t size, std::string& error) {
  if (size > kMaxDatagram) {
    error = "a datagram holds at most " + std::to_string(kMaxDatagram) + " bytes";
    return -1;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Checked first so that an unknown number costs no name lookup.
    if (find(socket_number, Kind::udp, error) == nullptr) return -1;
  }
  // The name is looked up outside the lock: the receiving thread goes on meanwhile.
  addrinfo* found = resolve(host, port, AF_INET, SOCK_DGRAM, error);
  if (found == nullptr) return -1;
  std::lock_guard<std::mutex> hold(lock_);
  // Looked up again because the socket may have been closed while the lock was released.
  Endpoint* endpoint = find(socket_number, Kind::udp, error);
  long sent = -1;
  if (endpoint != nullptr) {
    // Sent only to the first address resolved; MSG_DONTWAIT means a full socket buffer gives an
    // error instead of waiting.
    sent = sendto(endpoint->fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL, found->ai_addr,
                  found->ai_addrlen);
    if (sent < 0) error = reason(errno);
  }
  freeaddrinfo(found);
  return sent;
}

// Hands over the oldest datagram, with its sender's address and port, or gives 0 when none is
// queued.
long NetConnection::udp_receive(int socket_number, std::string& text, std::string& host, int& port,
                                std::string& error) {
  std::lock_guard<std::mutex> hold(lock_);
  Endpoint* endpoint = find(socket_number, Kind::udp, error);
  if (endpoint == nullptr) return -1;
  if (endpoint->datagrams.empty()) return 0;
  Datagram& next = endpoint->datagrams.front();
  const bool was_full =
      endpoint->datagrams.size() >= kDatagramLimit || endpoint->datagram_bytes >= kNetInboxLimit;
  text.swap(next.bytes);
  host.swap(next.host);
  port = next.port;
  // Keeps datagram_bytes equal to the total size of the queued datagrams, which the limits in
  // service and run rely on.
  endpoint->datagram_bytes -= text.size();
  endpoint->datagrams.pop_front();
  if (was_full) wake();
  return static_cast<long>(text.size());
}

// ---------------------------------------------------------------------------------------------
// The receiving thread
// ---------------------------------------------------------------------------------------------

void NetConnection::flush_outbox(Endpoint& endpoint) {
  // The caller holds lock_ or has joined the thread. The sent prefix is erased once at the end,
  // not after each chunk.
  size_t done = 0;
  while (done < endpoint.outbox.size()) {
    const ssize_t n = ::send(endpoint.fd, endpoint.outbox.data() + done,
                             endpoint.outbox.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      // The peer is gone: nothing queued can reach it any more.
      endpoint.failure = "connection lost: " + reason(errno);
      endpoint.outbox.clear();
      // A closing connection keeps its state so run still erases it.
      if (endpoint.state != State::closing) endpoint.state = State::closed;
      return;
    }
  }
  endpoint.outbox.erase(0, done);
}

void NetConnection::service(Endpoint& endpoint, short revents) {
  if (endpoint.kind == Kind::udp) {
    std::vector<char> buffer(kMaxDatagram + 1);
    // Reading stops at either limit, and whatever remains waits in the kernel's buffer.
    while (endpoint.datagrams.size() < kDatagramLimit && endpoint.datagram_bytes < kNetInboxLimit) {
      sockaddr_storage from{};
      socklen_t from_size = sizeof from;
      const ssize_t n = recvfrom(endpoint.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &from_size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;  // nothing more waits (or an error a datagram socket can forget)
      Datagram datagram;
      datagram.bytes.assign(buffer.data(), static_cast<size_t>(n));
      datagram.host = address_text(from, datagram.port);
      endpoint.datagram_bytes += datagram.bytes.size();
      endpoint.datagrams.push_back(std::move(datagram));
    }
    return;
  }
  // POLLOUT on a connecting socket means the connect finished; SO_ERROR tells whether it
  // succeeded.
  if (endpoint.state == State::connecting) {
    int failure = 0;
    socklen_t size = sizeof failure;
    getsockopt(endpoint.fd, SOL_SOCKET, SO_ERROR, &failure, &size);
    if (failure != 0) {
      endpoint.failure = "connection failed: " + reason(failure);
      endpoint.outbox.clear();
      endpoint.state = State::closed;
      return;
    }
    endpoint.state = State::connected;
  }
  // POLLERR and POLLHUP are included so that the send reports the error and closes the connection.
  if ((revents & (POLLOUT | POLLERR | POLLHUP)) != 0 && !endpoint.outbox.empty())
    flush_outbox(endpoint);
  // flush_outbox may have just marked the connection closed.
  if (endpoint.state != State::connected) return;
  if ((revents & (POLLIN | POLLERR | POLLHUP)) == 0) return;
  char buffer[64 * 1024];
  while (endpoint.inbox.size() < kNetInboxLimit) {
    // Reads no more than the room left. For example, 1000 bytes below the limit gives want = 1000,
    // so the inbox never grows past kNetInboxLimit.
    const size_t want = std::min(sizeof buffer, kNetInboxLimit - endpoint.inbox.size());
    const ssize_t n = recv(endpoint.fd, buffer, want, MSG_DONTWAIT);
    if (n > 0) {
      endpoint.inbox.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      endpoint.state = State::closed;
      endpoint.outbox.clear();
      return;
    } else if (errno == EINTR) {
      continue;
    } else {
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        endpoint.failure = "connection lost: " + reason(errno);
        endpoint.outbox.clear();
        endpoint.state = State::closed;
      }
      return;
    }
  }
}

// Holds lock_ except while it waits in poll, so every change to the table happens under the lock.
void NetConnection::run() {
  std::vector<pollfd> watched;
  std::vector<int> numbers;
  std::unique_lock<std::mutex> hold(lock_);
  while (!stop_) {
    // Sockets whose close was asked for go once their queue is out (or their time is up).
    const int64_t now = now_ms();
    for (auto it = endpoints_.begin(); it != endpoints_.end();) {
      Endpoint& endpoint = it->second;
      if (endpoint.state == State::closing &&
          (endpoint.outbox.empty() || now >= endpoint.closing_deadline_ms)) {
        ::close(endpoint.fd);
        it = endpoints_.erase(it);
      } else {
        ++it;
      }
    }
    // Entry 0 is the wake pipe; numbers[0] is only a placeholder that keeps the two vectors
    // aligned.
    watched.assign(1, pollfd{wake_read_, POLLIN, 0});
    numbers.assign(1, 0);
    // -1 blocks until a socket event or a wake, unless a closing socket needs its deadline
    // checked.
    int timeout = -1;
    for (auto& [number, endpoint] : endpoints_) {
      short events = 0;
      if (endpoint.kind == Kind::udp) {
        if (endpoint.datagrams.size() < kDatagramLimit && endpoint.datagram_bytes < kNetInboxLimit)
          events = POLLIN;
      } else if (endpoint.kind == Kind::connection) {
        switch (endpoint.state) {
          case State::connecting:
            events = POLLOUT;
            break;
          case State::connected:
            if (endpoint.inbox.size() < kNetInboxLimit) events |= POLLIN;
            if (!endpoint.outbox.empty()) events |= POLLOUT;
            break;
          case State::closing:
            events = POLLOUT;
            timeout = 100;  // to see the deadline pass
            break;
          case State::closed:
            break;
        }
      }
      // Listeners are accepted from by NETACCEPT itself; a socket with nothing to do is left
      // out, or its hang-up would wake the thread over and over.
      if (events == 0) continue;
      watched.push_back(pollfd{endpoint.fd, events, 0});
      numbers.push_back(number);
    }
    // The lock is released during poll so the program's calls can proceed; they call wake to end
    // the wait.
    hold.unlock();
    const int ready = poll(watched.data(), watched.size(), timeout);
    hold.lock();
    // A timeout or an interrupted poll just starts the next pass, which checks the closing
    // deadlines again.
    if (ready <= 0) continue;
    if (watched[0].revents != 0) {
      char drain[64];
      // Reads until the nonblocking pipe is empty, so one pass absorbs any number of wakes.
      while (::read(wake_read_, drain, sizeof drain) > 0) {
      }
    }
    for (size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      auto it = endpoints_.find(numbers[i]);
      // Skips sockets that were erased or replaced while the lock was released.
      if (it == endpoints_.end() || it->second.fd != watched[i].fd) continue;
      if (it->second.state == State::closing) {
        flush_outbox(it->second);
        // The peer is gone, so the queue is dropped, and the socket is closed on the next pass.
        if ((watched[i].revents & (POLLERR | POLLHUP)) != 0) it->second.outbox.clear();
      } else {
        service(it->second, watched[i].revents);
      }
    }
  }
  // Set under the lock; close waits for this before joining the thread.
  running_ = false;
}

#endif  // QUORVEX_NET_SOCKETS

namespace {
// Not owned here; it holds whatever set_net_connection was last given.
NetConnection* g_connection = nullptr;
}  // namespace

// Null until set_net_connection has been called with an object.
NetConnection* net_connection() {
  return g_connection;
}
// The caller keeps ownership and must keep the object alive while it is set here.
void set_net_connection(NetConnection* connection) {
  g_connection = connection;
}
