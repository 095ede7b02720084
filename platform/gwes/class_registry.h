// Looking up window classes by name or atom.
#pragma once

#include "window_manager.h"

namespace gwes {

// Under the manager's lock: the class named NAME (case-insensitively) or with atom NAME.
std::shared_ptr<WindowClass> find_class(WindowManager& wm, LPCWSTR name);

} // namespace gwes
