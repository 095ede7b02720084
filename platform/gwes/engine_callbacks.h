// The 13 engine callbacks GWES hands a display driver with DrvEnableDriver, in their table order.
#pragma once

#include <ce/ddi.h>

namespace gwes {

// A fresh table; each display gets its own copy, which its driver may patch.
ENGCALLBACKS engine_callbacks();

} // namespace gwes
