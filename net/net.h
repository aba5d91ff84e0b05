// The network connection object: the sockets a program opened, their queues, and the one
// receiving thread that moves bytes between the two.
//
// The object is made closed by the engine start and costs nothing until the first command that
// opens a socket starts the thread. From then on the game's thread and the receiving thread
// share the socket table under the object's lock: the game's thread queues sends and takes what
// arrived, the receiving thread waits in poll() on every socket and a wake-up pipe, receives,
// and sends what is queued. Only the receiving thread closes a socket once it is running, so
// poll() never watches a descriptor that was closed and reused under it.
//
// close() (the engine's shutdown) sets the stop flag under the lock, then reads the thread's
// running flag under the same lock until the thread has cleared it; only then are the sockets
// closed (peers see the end of the connection) and the lists freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

// The console's static program has a C library without sockets and a C++ library without
// threads: there every command that opens a socket fails with the reason, and the rest of the
// network layer (its parsers, HTTPGET's refusal to load a library) stays as it is.
#if __has_include(<netdb.h>)
#define QUORVEX_NET_SOCKETS 1
#include <mutex>
#include <thread>
#else
#define QUORVEX_NET_SOCKETS 0
#endif

class NetConnection {
 public:
  NetConnection() = default;
  ~NetConnection() { close(); }
  NetConnection(const NetConnection&) = delete;
  NetConnection& operator=(const NetConnection&) = delete;

  // True once the receiving thread was started (by the first socket opened).
  bool is_open() const;
  // Stops the receiving thread if one runs, closes the sockets, frees the lists. The object can
  // be used again afterwards (a new socket starts a new thread).
  void close();

  // The commands' work. Numbers are the program's; -1 (or false) with `error` set on failure.
  int connect(const std::string& host, int port, std::string& error);
  int listen(int port, std::string& error);
  int accept(int listener, std::string& error);
  // Bytes queued (fewer when the queue is full), -1 when the connection is closed or unknown.
  long send(int connection, const char* data, size_t size, std::string& error);
  // Everything that arrived: its byte count, 0 for nothing yet, -1 when closed and read out.
  long receive(int connection, std::string& text, std::string& error);
  // 1 with a whole line, 0 when none is there yet, -1 when closed and read out.
  int receive_line(int connection, std::string& line, std::string& error);
  bool close_number(int number, std::string& error);
  int udp_open(int port, std::string& error);
  long udp_send(int socket, const std::string& host, int port, const char* data, size_t size,
                std::string& error);
  // Bytes of the next datagram, 0 when none waits, -1 when the socket is unknown.
  long udp_receive(int socket, std::string& text, std::string& host, int& port, std::string& error);

  // Sockets still open and whether the thread runs, for tests of the shutdown.
  size_t socket_count() const;

 private:
  enum class Kind { connection, listener, udp };
  enum class State { connecting, connected, closing, closed };
  struct Datagram {
    std::string bytes, host;
    int port = 0;
  };
  struct Endpoint {
    Kind kind = Kind::connection;
    State state = State::connected;
    int fd = -1;
    std::string inbox, outbox;
    std::string failure;  // why the connection ended, when it failed rather than closed
    std::deque<Datagram> datagrams;
    size_t datagram_bytes = 0;
    int64_t closing_deadline_ms = 0;
  };

  // Starts the receiving thread if it does not run; false with `error` when it cannot.
  bool start(std::string& error);
  void run();
  void wake();
  int add(Endpoint endpoint);
  // Starts the receiving thread if needed and adds the endpoint; closes its socket when the
  // thread cannot start, so a caller has nothing left to clean up on -1.
  int adopt(Endpoint endpoint, std::string& error);
  Endpoint* find(int number, Kind kind, std::string& error);
  // One pass of the receiving thread over a ready socket, under the lock.
  void service(Endpoint& endpoint, short revents);
  void flush_outbox(Endpoint& endpoint);

#if QUORVEX_NET_SOCKETS
  mutable std::mutex lock_;
  std::thread thread_;
#endif
  bool started_ = false;
  bool stop_ = false;
  bool running_ = false;
  int wake_read_ = -1, wake_write_ = -1;
  std::map<int, Endpoint> endpoints_;
  int next_number_ = 1;
};

// The process-wide network object: made by the engine start, released by the shutdown.
NetConnection* net_connection();
void set_net_connection(NetConnection* connection);

// The network commands' state outside the sockets: the last failure's line and the HTTP
// time-out.
void set_net_error(const std::string& line);
const std::string& net_error();
double net_timeout_seconds();
void set_net_timeout_seconds(double seconds);

// ---------------------------------------------------------------------------------------------
// What the network layer parses of outside input (kept apart so the fuzz harness reaches it).
// ---------------------------------------------------------------------------------------------

// Receive buffers hold at most this much; the receiving thread stops reading a connection whose
// buffer is full until the program takes from it.
constexpr size_t kNetInboxLimit = 1u << 20;
// The longest line NETRECEIVELINE returns; a longer one comes in pieces of this size.
constexpr size_t kNetLineLimit = 64u * 1024u;
// Answers (and HTTPGETFILE bodies) over this are refused.
constexpr size_t kHttpAnswerLimit = 16u * 1024u * 1024u;
constexpr long kHttpRedirectLimit = 5;

// Takes the first line out of `inbox`: true with `line` set (without "\n" or "\r\n") when a
// whole line is there, when the inbox holds kNetLineLimit bytes without an end of line (the
// first kNetLineLimit bytes), or when the peer `closed` and bytes remain (all of them).
bool take_line(std::string& inbox, bool closed, std::string& line);
// True for an address HTTPGET may fetch: http:// or https:// (any letter case) followed by a
// host, with no blank, control byte or byte 0 anywhere. Otherwise false with `error` set.
bool http_url_allowed(const std::string& url, std::string& error);
// The file HTTPGETFILE writes for the program's `name`: a relative name inside the program's
// data folder, never an absolute one, one with a ".." part, an empty one or one with a byte 0.
bool http_file_path(const std::string& name, std::string& path, std::string& error);
// A port from a command's number: 1..65535 (0 too when `any` allows it), else -1.
int net_port(double value, bool any);
