// The TCP and UDP commands, NETERROR and NETTIMEOUT: argument checks, then the network object.
#include <cmath>
#include <string>

#include "net/commands.h"
#include "net/net.h"

namespace {

// g_error holds only the latest failure line. The 10-second default matches the value NETTIMEOUT
// restores.
std::string g_error;
double g_timeout_seconds = 10.0;

std::string text_of(TextArg text) {
  return std::string(text.data, text.length);
}

// Records a failure of `command` and gives the command's failure result.
Number fail(const char* command, const std::string& why) {
  set_net_error(std::string(command) + ": " + why);
  return -1;
}

// A null result already has its failure recorded, so callers only return -1.
NetConnection* network(const char* command) {
  NetConnection* net = net_connection();
  if (net == nullptr) fail(command, "the engine has not started");
  return net;
}

}  // namespace

// "refused\r\n" becomes "refused  ": each newline, carriage return or 0 byte turns into a space,
// so the length stays the same.
void set_net_error(const std::string& line) {
  // One line, whatever a library's message holds.
  g_error = line;
  for (char& c : g_error)
    if (c == '\n' || c == '\r' || c == '\0') c = ' ';
}

const std::string& net_error() {
  return g_error;
}

double net_timeout_seconds() {
  return g_timeout_seconds;
}

void set_net_timeout_seconds(double seconds) {
  g_timeout_seconds = seconds;
}

// The port is checked before the network object is looked at, so a bad port fails even before the
// engine has started. The message shows the number as RtString formats it.
Number NETCONNECT(TextArg host, Number port) {
  const int p = net_port(port, false);
  if (p < 0) return fail("NETCONNECT", "no port " + std::string(RtString(port).c_str()));
  NetConnection* net = network("NETCONNECT");
  if (net == nullptr) return -1;
  std::string error;
  const int number = net->connect(text_of(host), p, error);
  return number < 0 ? fail("NETCONNECT", error) : number;
}

Number NETLISTEN(Number port) {
  const int p = net_port(port, false);
  if (p < 0) return fail("NETLISTEN", "no port " + std::string(RtString(port).c_str()));
  NetConnection* net = network("NETLISTEN");
  if (net == nullptr) return -1;
  std::string error;
  const int number = net->listen(p, error);
  return number < 0 ? fail("NETLISTEN", error) : number;
}

Number NETACCEPT(Number listener) {
  NetConnection* net = network("NETACCEPT");
  if (net == nullptr) return -1;
  std::string error;
  const int number = net->accept(to_signed(listener), error);
  return number < 0 ? fail("NETACCEPT", error) : number;
}

Number NETSEND(Number connection, TextArg text) {
  NetConnection* net = network("NETSEND");
  if (net == nullptr) return -1;
  std::string error;
  const long queued = net->send(to_signed(connection), text.data, text.length, error);
  return queued < 0 ? fail("NETSEND", error) : static_cast<Number>(queued);
}

// text is assigned before the count is checked, so on -1 it still takes whatever receive left in
// bytes.
Number NETRECEIVE(Number connection, RtString& text) {
  NetConnection* net = network("NETRECEIVE");
  if (net == nullptr) return -1;
  std::string error, bytes;
  const long count = net->receive(to_signed(connection), bytes, error);
  text = bytes.c_str();
  return count < 0 ? fail("NETRECEIVE", error) : static_cast<Number>(count);
}

Number NETRECEIVELINE(Number connection, RtString& text) {
  NetConnection* net = network("NETRECEIVELINE");
  if (net == nullptr) return -1;
  std::string error, line;
  const int found = net->receive_line(to_signed(connection), line, error);
  // text changes only when a line was found, so 0 and -1 leave the program's variable as it was.
  if (found > 0) text = line.c_str();
  return found < 0 ? fail("NETRECEIVELINE", error) : found;
}

// NETCLOSE returns nothing, so its failures show only through NETERROR.
void NETCLOSE(Number number) {
  NetConnection* net = network("NETCLOSE");
  std::string error;
  if (net != nullptr && !net->close_number(to_signed(number), error)) fail("NETCLOSE", error);
}

// Only here is port 0 allowed (any free port). NETUDPSEND and NETCONNECT require 1..65535.
Number NETUDPOPEN(Number port) {
  const int p = net_port(port, true);
  if (p < 0) return fail("NETUDPOPEN", "no port " + std::string(RtString(port).c_str()));
  NetConnection* net = network("NETUDPOPEN");
  if (net == nullptr) return -1;
  std::string error;
  const int number = net->udp_open(p, error);
  return number < 0 ? fail("NETUDPOPEN", error) : number;
}

Number NETUDPSEND(Number socket, TextArg host, Number port, TextArg text) {
  const int p = net_port(port, false);
  if (p < 0) return fail("NETUDPSEND", "no port " + std::string(RtString(port).c_str()));
  NetConnection* net = network("NETUDPSEND");
  if (net == nullptr) return -1;
  std::string error;
  const long sent =
      net->udp_send(to_signed(socket), text_of(host), p, text.data, text.length, error);
  return sent < 0 ? fail("NETUDPSEND", error) : static_cast<Number>(sent);
}

Number NETUDPRECEIVE(Number socket, RtString& text, RtString& host, Number& port) {
  NetConnection* net = network("NETUDPRECEIVE");
  if (net == nullptr) return -1;
  std::string error, bytes, from;
  int from_port = 0;
  const long count = net->udp_receive(to_signed(socket), bytes, from, from_port, error);
  if (count < 0) return fail("NETUDPRECEIVE", error);
  // With no datagram waiting (count 0), all three variables keep their old values.
  if (count > 0) {
    text = bytes.c_str();
    host = from.c_str();
    port = from_port;
  }
  return static_cast<Number>(count);
}

// NaN fails `seconds > 0`, so it restores 10 as well. 100000 becomes 86400, and 2.5 stays 2.5.
void NETTIMEOUT(Number seconds) {
  // Anything but a positive time restores the default; a day is the longest wait.
  g_timeout_seconds = seconds > 0 && std::isfinite(seconds) ? std::min(seconds, 86400.0) : 10.0;
}

// Only set_net_error writes g_error, and no command here clears it, so a later success still
// reports the last failure.
RtString NETERROR() {
  return RtString(g_error.c_str());
}
