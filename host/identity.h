// The running program's identity on the desktop: the title its window shows and the name its
// messages start with and its per-user folders, screenshots and recordings carry. host_main sets
// it from the program's entry before anything is said or opened; the front-ends read it here
// rather than being handed it through every layer.
#pragma once

#include <string>

namespace host {

// Sets the title and the name. An empty title stays the name.
void set_identity(const std::string& title, const std::string& name);
// The window title ("Quorvex" until set).
const std::string& program_title();
// The short name: messages' prefix, the per-user folders' name ("quorvex" until set).
const std::string& program_name();

}  // namespace host
