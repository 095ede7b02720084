// The message boxes' answer queue and record, shared by MessageBoxW and the host's answers API.
#pragma once

#include <cehost/answers.h>

#include <optional>

namespace gwes {

// The oldest queued answer, taken off the queue; nothing when the queue is empty.
std::optional<int> take_message_box_answer();
void record_message_box(cehost::MessageBoxRecord record);

} // namespace gwes
