// RT_MENU templates: a header of two words (version 0, header size 0), then the items of each
// level, each a word of MF_* flags, a word of id (not for a pop-up), and its terminated UTF-16
// text; a pop-up's items follow it; MF_END marks a level's last item.
#pragma once

#include "menu_object.h"

#include <cstddef>

namespace gwes {

// The menu of a template, its pop-ups added to the menu table; null with ERROR_INVALID_DATA when
// the template is malformed (nothing is left behind then).
HMENU menu_from_template(const BYTE* data, std::size_t size);

} // namespace gwes
