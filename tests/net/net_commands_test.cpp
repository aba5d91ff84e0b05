// The TCP and UDP commands over this machine's loopback: an echo server the test starts, two
// connections of the program talking to each other, UDP both ways, every failure's result and
// NETERROR line, and the shutdown leaving no thread and no socket behind.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "loopback_servers.h"
#include "net/commands.h"
#include "net/net.h"

namespace {

using nettest::wait_until;

// Entries of a /proc/self folder: the process's threads or its open descriptors.
int count_entries(const char* folder) {
  int count = 0;
  if (DIR* dir = opendir(folder)) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++count;
    closedir(dir);
  }
  return count;
}

// A free port of the kind (SOCK_DGRAM, SOCK_STREAM) on the loopback address, free when asked.
int free_port(int kind) {
  const int fd = socket(AF_INET, kind, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A free UDP port (the test takes it at once).
int free_udp_port() {
  return free_port(SOCK_DGRAM);
}

// A listener on a free TCP port of this machine, and its port in `port`. A number free when
// asked may be taken by another program before NETLISTEN takes it (the suites run side by
// side): another number is tried then.
Number listen_on_a_free_port(int& port) {
  Number listener = -1;
  for (int attempt = 0; attempt < 20 && listener < 1; ++attempt) {
    port = free_port(SOCK_STREAM);
    listener = NETLISTEN(port);
  }
  return listener;
}

// The network object as the engine start makes it, released as the shutdown does.
class Net : public testing::Test {
 protected:
  void SetUp() override {
    threads_before_ = count_entries("/proc/self/task");
    descriptors_before_ = count_entries("/proc/self/fd");
    set_net_connection(&net_);
  }
  void TearDown() override {
    net_.close();
    set_net_connection(nullptr);
    // The shutdown leaves nothing of the network behind.
    EXPECT_EQ(net_.socket_count(), 0u);
    EXPECT_FALSE(net_.is_open());
    // A joined thread's task entry can outlive the join for a moment (under qemu-user notably).
    wait_until([&] { return count_entries("/proc/self/task") == threads_before_; });
    EXPECT_EQ(count_entries("/proc/self/task"), threads_before_);
    EXPECT_EQ(count_entries("/proc/self/fd"), descriptors_before_);
  }

  // The next whole line of a connection, or "(none)" when none came in time.
  std::string line_of(Number connection) {
    RtString text;
    Number got = 0;
    wait_until([&] { return (got = NETRECEIVELINE(connection, text)) != 0; });
    return got == 1 ? std::string(text.c_str()) : "(none)";
  }

  NetConnection net_;
  int threads_before_ = 0, descriptors_before_ = 0;
};

TEST_F(Net, NothingStartsUntilTheFirstSocket) {
  NETTIMEOUT(3);
  RtString text;
  EXPECT_EQ(NETSEND(1, "x"), -1);
  EXPECT_EQ(NETRECEIVE(1, text), -1);
  EXPECT_FALSE(net_.is_open());
  EXPECT_EQ(count_entries("/proc/self/task"), threads_before_);
  NETTIMEOUT(0);
}

TEST_F(Net, EchoServerSendsLinesBack) {
  nettest::LoopbackServer server(nettest::echo);
  const Number connection = NETCONNECT("127.0.0.1", server.port());
  ASSERT_GE(connection, 1) << NETERROR().c_str();
  EXPECT_TRUE(net_.is_open());
  EXPECT_EQ(count_entries("/proc/self/task"), threads_before_ + 2);  // the server's and ours
  EXPECT_EQ(NETSEND(connection, "first line\r\nsecond"), 18);
  EXPECT_EQ(NETSEND(connection, " line\n"), 6);
  EXPECT_EQ(line_of(connection), "first line");
  EXPECT_EQ(line_of(connection), "second line");
  RtString text = "unchanged";
  EXPECT_EQ(NETRECEIVELINE(connection, text), 0);
  EXPECT_STREQ(text.c_str(), "unchanged");
  NETCLOSE(connection);
}

// Megabytes through the echo: the queues and the receive buffer's limit hold nothing back.
TEST_F(Net, EchoCarriesMoreThanTheBuffersHold) {
  nettest::LoopbackServer server(nettest::echo);
  const Number connection = NETCONNECT("localhost", server.port());
  ASSERT_GE(connection, 1) << NETERROR().c_str();
  std::string sent;
  for (int i = 0; sent.size() < 3u * 1024 * 1024; ++i) sent += std::to_string(i) + ",";
  ASSERT_EQ(NETSEND(connection, sent.c_str()), static_cast<Number>(sent.size()));
  std::string received;
  RtString piece;
  ASSERT_TRUE(wait_until([&] {
    if (NETRECEIVE(connection, piece) > 0) received += piece.c_str();
    return received.size() >= sent.size();
  }));
  EXPECT_TRUE(received == sent);
  NETCLOSE(connection);
}

// Two connections of the program: a listener, a connection to it, the accepted other end.
TEST_F(Net, TwoConnectionsOfTheProgramTalk) {
  int port = 0;
  const Number listener = listen_on_a_free_port(port);
  ASSERT_GE(listener, 1) << NETERROR().c_str();
  EXPECT_EQ(NETACCEPT(listener), -1);
  EXPECT_EQ(std::string(NETERROR().c_str()),
            "NETACCEPT: nobody waits on listener " + std::to_string(int(listener)));
  const Number client = NETCONNECT("127.0.0.1", port);
  ASSERT_GE(client, 1) << NETERROR().c_str();
  Number server = -1;
  ASSERT_TRUE(wait_until([&] { return (server = NETACCEPT(listener)) >= 1; }));
  EXPECT_EQ(NETSEND(client, "ping\n"), 5);
  EXPECT_EQ(line_of(server), "ping");
  EXPECT_EQ(NETSEND(server, "pong\n"), 5);
  EXPECT_EQ(line_of(client), "pong");
  // What is queued before the close still arrives; then the other end sees the close.
  NETSEND(client, "last words");
  NETCLOSE(client);
  EXPECT_EQ(line_of(server), "last words");
  RtString text;
  Number got = 0;
  ASSERT_TRUE(wait_until([&] { return (got = NETRECEIVE(server, text)) != 0; }));
  EXPECT_EQ(got, -1);
  EXPECT_EQ(std::string(NETERROR().c_str()),
            "NETRECEIVE: the peer closed connection " + std::to_string(int(server)));
  EXPECT_EQ(NETSEND(server, "too late"), -1);
  NETCLOSE(server);
  NETCLOSE(listener);
  EXPECT_EQ(NETSEND(client, "x"), -1);
  EXPECT_EQ(std::string(NETERROR().c_str()),
            "NETSEND: no connection " + std::to_string(int(client)));
}

TEST_F(Net, UdpDatagramsBothWays) {
  const int port = free_udp_port();
  const Number a = NETUDPOPEN(port);
  const Number b = NETUDPOPEN(0);
  ASSERT_GE(a, 1) << NETERROR().c_str();
  ASSERT_GE(b, 1) << NETERROR().c_str();
  RtString text = "left", host = "alone";
  Number from_port = -5;
  EXPECT_EQ(NETUDPRECEIVE(a, text, host, from_port), 0);
  EXPECT_STREQ(text.c_str(), "left");
  EXPECT_EQ(NETUDPSEND(b, "127.0.0.1", port, "hello"), 5);
  EXPECT_EQ(NETUDPSEND(b, "localhost", port, "again"), 5);
  Number got = 0;
  ASSERT_TRUE(wait_until([&] { return (got = NETUDPRECEIVE(a, text, host, from_port)) != 0; }));
  EXPECT_EQ(got, 5);
  EXPECT_STREQ(text.c_str(), "hello");
  EXPECT_STREQ(host.c_str(), "127.0.0.1");
  ASSERT_GT(from_port, 0);
  ASSERT_TRUE(wait_until([&] { return NETUDPRECEIVE(a, text, host, from_port) != 0; }));
  EXPECT_STREQ(text.c_str(), "again");
  // The answer goes back to the port the datagram came from.
  EXPECT_EQ(NETUDPSEND(a, host, from_port, "reply"), 5);
  ASSERT_TRUE(wait_until([&] { return NETUDPRECEIVE(b, text, host, from_port) != 0; }));
  EXPECT_STREQ(text.c_str(), "reply");
  EXPECT_EQ(from_port, port);
  NETCLOSE(a);
  NETCLOSE(b);
}

// Each failure: the command's result and its NETERROR line (its start, where the system's
// wording follows).
TEST_F(Net, FailuresGiveTheirResultAndLine) {
  nettest::LoopbackServer server(nettest::echo);
  const int taken = free_udp_port();
  const Number udp = NETUDPOPEN(taken);
  ASSERT_GE(udp, 1);
  RtString text, host;
  Number port = 0;
  struct Case {
    const char* name;
    std::function<Number()> command;
    std::string line_start;
  };
  const Case cases[] = {
      {"port 0", [] { return NETCONNECT("127.0.0.1", 0); }, "NETCONNECT: no port 0"},
      {"port too high", [] { return NETLISTEN(70000); }, "NETLISTEN: no port 70000"},
      {"no host", [] { return NETCONNECT("", 80); }, "NETCONNECT: no host named"},
      {"port in use", [&] { return NETLISTEN(server.port()); }, "NETLISTEN: port "},
      {"udp port in use", [&] { return NETUDPOPEN(taken); }, "NETUDPOPEN: port "},
      {"no such listener", [] { return NETACCEPT(99); }, "NETACCEPT: no listener 99"},
      {"a UDP socket is no connection", [&] { return NETSEND(udp, "x"); },
       "NETSEND: no connection"},
      {"no such connection", [&] { return NETRECEIVE(42, text); }, "NETRECEIVE: no connection 42"},
      {"lines of no connection", [&] { return NETRECEIVELINE(42, text); },
       "NETRECEIVELINE: no connection 42"},
      {"no such UDP socket", [&] { return NETUDPRECEIVE(42, text, host, port); },
       "NETUDPRECEIVE: no UDP socket 42"},
      {"datagram too long",
       [&] { return NETUDPSEND(udp, "127.0.0.1", taken, std::string(70000, 'x').c_str()); },
       "NETUDPSEND: a datagram holds at most 65507 bytes"},
  };
  for (const Case& c : cases) {
    set_net_error("");
    EXPECT_EQ(c.command(), -1) << c.name;
    EXPECT_EQ(std::string(NETERROR().c_str()).substr(0, c.line_start.size()), c.line_start)
        << c.name << ": " << NETERROR().c_str();
  }
  NETCLOSE(99);
  EXPECT_STREQ(NETERROR().c_str(), "NETCLOSE: nothing open numbered 99");
  NETCLOSE(udp);
}

// A port nobody listens on: refused at once on the loopback, or (were it slower) a connection
// whose receive ends with the refusal.
TEST_F(Net, RefusedConnection) {
  const int port = free_udp_port();
  const Number connection = NETCONNECT("127.0.0.1", port);
  if (connection >= 1) {
    RtString text;
    ASSERT_TRUE(wait_until([&] { return NETRECEIVE(connection, text) != 0; }));
    NETCLOSE(connection);
  }
  EXPECT_NE(std::string(NETERROR().c_str()).find("refused"), std::string::npos)
      << NETERROR().c_str();
}

// The engine's shutdown while connections are open and the thread waits in poll: the thread
// stops, every socket closes, and the echo server sees the end of its connection.
TEST_F(Net, ShutdownStopsTheThreadAndClosesEverySocket) {
  nettest::LoopbackServer server(nettest::echo);
  const Number connection = NETCONNECT("127.0.0.1", server.port());
  ASSERT_GE(connection, 1);
  int port = 0;
  ASSERT_GE(listen_on_a_free_port(port), 1);
  ASSERT_GE(NETUDPOPEN(0), 1);
  EXPECT_EQ(net_.socket_count(), 3u);
  EXPECT_EQ(NETSEND(connection, "bye\n"), 4);
  EXPECT_EQ(line_of(connection), "bye");
  net_.close();
  EXPECT_FALSE(net_.is_open());
  EXPECT_EQ(net_.socket_count(), 0u);
  // Usable again after a shutdown: a new socket starts a new thread.
  const Number again = NETCONNECT("127.0.0.1", server.port());
  ASSERT_GE(again, 1);
  EXPECT_EQ(NETSEND(again, "again\n"), 6);
  EXPECT_EQ(line_of(again), "again");
}

TEST(NetLines, TakeLine) {
  struct Case {
    std::string inbox;
    bool closed;
    bool found;
    std::string line, left;
  };
  const std::string longest(kNetLineLimit, 'a');
  const Case cases[] = {
      {"", false, false, "", ""},
      {"", true, false, "", ""},
      {"partial", false, false, "", "partial"},
      {"partial", true, true, "partial", ""},
      {"one\ntwo\n", false, true, "one", "two\n"},
      {"crlf\r\nnext", false, true, "crlf", "next"},
      {"\n", false, true, "", ""},
      {"\r\n", false, true, "", ""},
      {"lone\rcr\n", false, true, "lone\rcr", ""},
      {"last\r", true, true, "last", ""},
      {longest + "\n", false, true, longest, ""},
      {longest + "b", false, true, longest, "b"},
      {longest + "\r\n", false, true, longest, "\r\n"},
  };
  for (const Case& c : cases) {
    std::string inbox = c.inbox, line = "before";
    EXPECT_EQ(take_line(inbox, c.closed, line), c.found) << c.inbox.substr(0, 20);
    if (c.found) {
      EXPECT_EQ(line, c.line) << c.inbox.substr(0, 20);
    }
    EXPECT_EQ(inbox, c.left) << c.inbox.substr(0, 20);
  }
}

TEST(NetPorts, Range) {
  EXPECT_EQ(net_port(80, false), 80);
  EXPECT_EQ(net_port(80.9, false), 80);
  EXPECT_EQ(net_port(65535, false), 65535);
  EXPECT_EQ(net_port(0, true), 0);
  EXPECT_EQ(net_port(0, false), -1);
  EXPECT_EQ(net_port(65536, true), -1);
  EXPECT_EQ(net_port(-1, true), -1);
  EXPECT_EQ(net_port(std::nan(""), true), -1);
}

}  // namespace
