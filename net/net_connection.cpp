// The network object's lifecycle: created closed; nothing to stop while no thread was started.
#include "net/net.h"

void NetConnection::close() {
  open_ = false;
}

namespace {
NetConnection* g_connection = nullptr;
}  // namespace

NetConnection* net_connection() {
  return g_connection;
}
void set_net_connection(NetConnection* connection) {
  g_connection = connection;
}
