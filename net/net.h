// The network connection object. The game never networks; the engine creates the object closed
// and the shutdown closes and releases it. close() is where a receiving thread would be stopped
// (stop flag under the object's lock, then wait for the thread to clear its running flag) before
// the sockets close.
#pragma once

class NetConnection {
 public:
  NetConnection() = default;
  ~NetConnection() { close(); }
  NetConnection(const NetConnection&) = delete;
  NetConnection& operator=(const NetConnection&) = delete;

  bool is_open() const { return open_; }
  // Marks the object closed. No thread, socket or peer list exists yet, so there is nothing
  // else to stop or free.
  void close();

 private:
  bool open_ = false;
};

// The process-wide network object: made by the engine start, released by the shutdown.
NetConnection* net_connection();
void set_net_connection(NetConnection* connection);
