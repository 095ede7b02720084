// What a person would answer on the device (a message-box button, a menu item), given by the host
// (a scenario, a test) ahead of time, and the record of what the device asked.
#pragma once

#include <ce/types.h>

#include <optional>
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
// not matter. It is chosen at once, without the menu being drawn; a path that names no enabled
// item dismisses the menu.
CEHOST_API void push_menu_answer(const std::u16string& path);
// The next pop-up menu that has no answer yet is drawn and stays open for the stylus and keys, as
// for a person (answers are taken in the order given, paths and these alike).
CEHOST_API void push_menu_open();
CEHOST_API size_t pending_menu_answers();
CEHOST_API void clear_menu_answers();
// With nothing queued a pop-up menu is dismissed at once (scenarios, tests); with this on it stays
// open for the person instead (cesim view). Off at start.
CEHOST_API void keep_unanswered_menus_open(bool on);

// One item of a menu as it was shown.
struct MenuRecordItem {
    std::u16string caption; // as the menu holds it, '&' marks and all ("" for a separator)
    UINT id = 0;            // 0 for a separator and a pop-up
    bool checked = false;
    bool grey = false; // MF_GRAYED or MF_DISABLED: it cannot be chosen
    bool separator = false;
    bool popup = false;                // it opens the items below
    std::vector<MenuRecordItem> items; // a pop-up's items
};

// How a shown menu ended.
enum class MenuEnd {
    Open,     // still on the screen
    Answer,   // the queued path chose its item (or named nothing, and the menu was dismissed)
    NoAnswer, // nothing was queued: dismissed at once
    Stylus,   // a tap chose an item or, outside every level, dismissed it
    Keys,     // Return chose an item, or Escape dismissed it
    Quit,     // WM_QUIT reached the tracking thread's loop: dismissed
    Reset,    // the device was resetting: dismissed
};

// A pop-up menu the device showed, in the order shown; kept like the message boxes' records. It
// is recorded as it shows, and its end is filled in when it ends.
struct MenuRecord {
    HWND owner = nullptr;
    UINT flags = 0; // TPM_*
    int x = 0, y = 0;
    std::vector<MenuRecordItem> items; // the whole tree, from the top level
    RECT shown{};                      // where its top level stood on the screen; empty when not drawn
    std::u16string path;               // the queued answer it took ("" when there was none)
    UINT chosen = 0;                   // the id chosen, 0 when dismissed
    MenuEnd ended = MenuEnd::Open;
};
CEHOST_API std::vector<MenuRecord> menus_shown();
CEHOST_API void clear_menus_shown();

// The levels of the pop-up menu open on the screen now, from the top level down (none when no
// menu is open): where each level and each of its items stand on the screen, and which item of
// the level above opened it.
struct OpenMenuLevel {
    RECT rect{};
    std::vector<RECT> items;
    int opened_by = -1; // the item's position in the level above (-1 for the top level)
    int selected = -1;  // the highlighted item, -1 for none
};
CEHOST_API std::vector<OpenMenuLevel> open_menu();

// What a person does in the next colour dialog (ChooseColor) that has no answer yet: OK with a
// colour (COLORREF), or Cancel. Taken in the order given; with nothing queued the dialog stays
// open for the stylus.
struct ColourAnswer {
    bool cancel = false;
    COLORREF colour = 0;
};
CEHOST_API void push_colour_answer(ColourAnswer answer);
CEHOST_API size_t pending_colour_answers();
CEHOST_API void clear_colour_answers();
// The device's side: the colour dialog takes the oldest answer as it opens.
CEHOST_API std::optional<ColourAnswer> take_colour_answer();

} // namespace cehost
