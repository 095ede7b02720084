// What a person would answer on the device, given by the host (a scenario, a test) ahead of time,
// and the record of what the device asked.
#pragma once

#include <ce/types.h>

#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// The answer to the next message box that has no answer yet (IDOK, IDCANCEL, IDYES, ...). Answers
// are taken in the order they were given; a box with an empty queue answers its default button.
CEHOST_API void push_message_box_answer(int answer);
CEHOST_API size_t pending_message_box_answers();
CEHOST_API void clear_message_box_answers();

// A message box the device showed, in the order shown. Answers and records outlive resets and
// boots until the host clears them.
struct MessageBoxRecord {
    HWND owner = nullptr;
    std::u16string caption;
    std::u16string text;
    UINT style = 0;
    int answer = 0;
    bool queued = false; // the answer came from the queue (else it is the default button)
};
CEHOST_API std::vector<MessageBoxRecord> message_boxes();
CEHOST_API void clear_message_boxes();

} // namespace cehost
