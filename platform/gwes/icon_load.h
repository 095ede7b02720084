// Loading icons and cursors from a module's group resources.
#pragma once

#include <ce/icons.h>

namespace gwes {

// The size CX or CY 0 stands for: 32 at 96 dpi, scaled to the screen's logical pixels.
LONG default_icon_size(bool vertical);

// LoadImageW for IMAGE_ICON (CURSOR false) and IMAGE_CURSOR.
HICON load_icon_image(HINSTANCE instance, LPCWSTR name, bool cursor, int cx, int cy, UINT flags);

} // namespace gwes
