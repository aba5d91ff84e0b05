// The network page: two connections of the same program talking over this machine's loopback.
// The page listens on a port, connects to it, accepts the connection it made, and from then on
// the client side sends "ping N" (every second, or on A) and the server side answers each line
// with "pong N". Neither side ever waits: each frame takes what has arrived. The connections stay
// open when the page is left; the END path closes them.
#include <cstdio>

#include "examples/tour/tour.h"
#include "net/commands.h"
#include "render/commands.h"

namespace tour {

namespace {

constexpr int kFirstPort = 47310;
constexpr int kLogLines = 8;

struct Side {
  Number number = -1;
  RtString log[kLogLines];
  int count = 0;

  void add(const RtString& line) {
    for (int i = kLogLines - 1; i > 0; --i) log[i] = log[i - 1];
    log[0] = line;
    ++count;
  }
};

Number g_listener = -1;
Side g_client, g_server;
RtString g_status;
int g_pings = 0;
int g_last_ping_frame = 0;
bool g_set_up = false;

void say(const RtString& line) {
  g_status = line;
  std::printf("tour net: %s\n", line.c_str());
  std::fflush(stdout);
}

void set_up() {
  g_set_up = true;
  // A port of our own; another program may hold one, so a few are tried.
  for (int port = kFirstPort; port < kFirstPort + 20 && g_listener < 0; ++port) {
    g_listener = NETLISTEN(port);
    if (g_listener >= 0) {
      g_client.number = NETCONNECT("127.0.0.1", port);
      say(g_client.number >= 0 ? RtString("listening on ") + int32_t(port) + ", connecting"
                               : NETERROR());
    }
  }
  if (g_listener < 0) say(NETERROR());
}

void send_ping(int frame) {
  ++g_pings;
  RtString line = RtString("ping ") + int32_t(g_pings);
  if (NETSEND(g_client.number, line + "\n") > 0) g_client.add("> " + line);
  g_last_ping_frame = frame;
}

void exchange(const Controls& c) {
  if (g_server.number < 0 && g_listener >= 0) {
    g_server.number = NETACCEPT(g_listener);
    if (g_server.number >= 0) say("connected: client and server ends");
  }
  if (g_server.number < 0 || g_client.number < 0) return;
  if (c.pressed[kKeyA] || c.frame - g_last_ping_frame >= 60 || g_pings == 0) send_ping(c.frame);
  RtString line;
  while (NETRECEIVELINE(g_server.number, line) == 1) {
    g_server.add("< " + line);
    RtString answer = "pong" + TEXTPART(line, 4, 10);
    NETSEND(g_server.number, answer + "\n");
    g_server.add("> " + answer);
  }
  while (NETRECEIVELINE(g_client.number, line) == 1) {
    g_client.add("< " + line);
    std::printf("tour net: client got %s\n", line.c_str());
    std::fflush(stdout);
  }
}

void draw_side(const Side& side, const char* title, Number x) {
  FILLBOX(x, 52, 150, 122, rgb(30, 30, 60));
  RtString heading = RtString(title) + (side.number >= 0 ? " #" + RtString(side.number) : " -");
  PRINTTEXT(heading, x + 4, 56);
  for (int i = 0; i < kLogLines; ++i) {
    if (TEXTLENGTH(side.log[i]) == 0) continue;
    PRINTTEXT(side.log[i], x + 4, 72 + i * 12);
  }
}

}  // namespace

void net_frame(const Controls& c) {
  if (!g_set_up) set_up();
  exchange(c);
  draw_side(g_client, "Client", 6);
  draw_side(g_server, "Server", 164);
  PRINTTEXT(g_status, 6, 38);
  print_centred("A sends a ping now", 160, 184);
  RtString counts =
      RtString("lines: client ") + int32_t(g_client.count) + ", server " + int32_t(g_server.count);
  print_centred(counts, 160, 200);
}

}  // namespace tour
