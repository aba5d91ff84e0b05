// The running program's title and name.
#include "host/identity.h"

namespace host {

namespace {

// These values stand until set_identity is called.
struct Identity {
  std::string title = "Quorvex";
  std::string name = "quorvex";
};

// As a function-local static, it is built at its first call.
Identity& identity() {
  static Identity value;
  return value;
}

}  // namespace

void set_identity(const std::string& title, const std::string& name) {
  identity().name = name;
  // An empty title falls back to the name. The name is stored as given.
  identity().title = title.empty() ? name : title;
}

const std::string& program_title() {
  return identity().title;
}

const std::string& program_name() {
  return identity().name;
}

}  // namespace host
