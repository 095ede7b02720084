// The pop-up menus' answer queue and record, shared by TrackPopupMenuEx and the host's answers API.
#pragma once

#include <cehost/answers.h>

#include <optional>
#include <string>

namespace gwes {

// The oldest queued path of captions, taken off the queue; nothing when the queue is empty.
std::optional<std::u16string> take_menu_answer();
void record_menu(cehost::MenuRecord record);

} // namespace gwes
