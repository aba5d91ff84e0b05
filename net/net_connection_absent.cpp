// The network object where the C library has no sockets (the console's static program): it
// never opens, and each command that would open or use a socket fails with the reason.
#include "net/net.h"

#if !QUORVEX_NET_SOCKETS

namespace {

constexpr const char* kNoNetwork = "no network in this build for the console";

}  // namespace

bool NetConnection::is_open() const {
  return false;
}
size_t NetConnection::socket_count() const {
  return 0;
}
void NetConnection::close() {}

int NetConnection::connect(const std::string&, int, std::string& error) {
  error = kNoNetwork;
  return -1;
}
int NetConnection::listen(int, std::string& error) {
  error = kNoNetwork;
  return -1;
}
int NetConnection::accept(int, std::string& error) {
  error = kNoNetwork;
  return -1;
}
long NetConnection::send(int, const char*, size_t, std::string& error) {
  error = kNoNetwork;
  return -1;
}
long NetConnection::receive(int, std::string&, std::string& error) {
  error = kNoNetwork;
  return -1;
}
int NetConnection::receive_line(int, std::string&, std::string& error) {
  error = kNoNetwork;
  return -1;
}
bool NetConnection::close_number(int, std::string& error) {
  error = kNoNetwork;
  return false;
}
int NetConnection::udp_open(int, std::string& error) {
  error = kNoNetwork;
  return -1;
}
long NetConnection::udp_send(int, const std::string&, int, const char*, size_t,
                             std::string& error) {
  error = kNoNetwork;
  return -1;
}
long NetConnection::udp_receive(int, std::string&, std::string&, int&, std::string& error) {
  error = kNoNetwork;
  return -1;
}

#endif  // !QUORVEX_NET_SOCKETS
