// The system cursors GWES carries itself: IDC_ARROW to IDC_HELP.
#pragma once

#include <ce/icons.h>

namespace gwes {

// Whether NAME is one of them.
bool is_system_cursor(LPCWSTR name);
// The shared cursor NAME at CX by CY; null with ERROR_RESOURCE_NAME_NOT_FOUND for another name.
HCURSOR system_cursor(LPCWSTR name, LONG cx, LONG cy);

} // namespace gwes
