// The shell's status-area icons as the host sees them: where the shell last drew each one.
#pragma once

#include <ce/types.h>

#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

struct StatusIcon {
    std::u16string window_class; // of the window the icon tells
    UINT id = 0;
    RECT screen{}; // where it is drawn, in screen pixels
};
// For the shell: the icons as it has just drawn them, right to left.
CEHOST_API void publish_status_icons(std::vector<StatusIcon> icons);
CEHOST_API std::vector<StatusIcon> status_icons();

} // namespace cehost
