// What a person would answer on the device (a message-box button, a menu item), given by the host
// (a scenario, a test) ahead of time, and the record of what the device asked.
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

// The item a person picks in the next pop-up menu (TrackPopupMenuEx) that has no answer yet: the
// captions from the menu down to the item, "File/Open"; '&' marks are left out and the case does
// not matter. A menu with an empty queue, or whose queued path names no enabled item of it, is
// dismissed.
CEHOST_API void push_menu_answer(const std::u16string& path);
CEHOST_API size_t pending_menu_answers();
CEHOST_API void clear_menu_answers();

// A pop-up menu the device showed, in the order shown; kept like the message boxes' records.
struct MenuRecord {
    HWND owner = nullptr;
    UINT flags = 0; // TPM_*
    int x = 0, y = 0;
    std::vector<std::u16string> items; // the captions of its top level ("" for a separator)
    std::u16string path;               // the queued answer it took ("" when there was none)
    UINT chosen = 0;                   // the id chosen, 0 when dismissed
};
CEHOST_API std::vector<MenuRecord> menus_shown();
CEHOST_API void clear_menus_shown();

} // namespace cehost
