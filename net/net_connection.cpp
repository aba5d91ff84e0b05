// The network object's lifecycle: created closed; nothing to stop while no thread was started.
#include "net/net.h"

void NetConnection::close() {
  open_ = false;
}
