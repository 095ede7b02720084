// A zoom as cesim writes it everywhere (the view's status line, config show): "zoom 75 %",
// "zoom 75 x 50 %", or the fitting codes by name, "stretched", "fit width", "fit height".
#pragma once

#include <ce/types.h>

#include <string>

namespace cesim {

std::string zoom_text(LONG x, LONG y);

} // namespace cesim
