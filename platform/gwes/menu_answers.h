// The pop-up menus' answer queue and record, shared by TrackPopupMenuEx and the host's answers
// API, and the levels of the menu open now.
#pragma once

#include <cehost/answers.h>

#include <optional>
#include <string>
#include <vector>

namespace gwes {

// A queued answer: a path of captions, or "keep the menu open".
struct MenuAnswer {
    bool open = false;
    std::u16string path;
};

// The oldest queued answer, taken off the queue; nothing when the queue is empty.
std::optional<MenuAnswer> take_menu_answer();
// Whether a menu with nothing queued stays open for the person.
bool unanswered_menus_stay_open();
// Records a menu as it shows; the number finds it again when it ends.
size_t record_menu(cehost::MenuRecord record);
void record_menu_end(size_t number, UINT chosen, cehost::MenuEnd ended);
// What open_menu() answers: the levels of the menu being tracked (none when it ends).
void publish_open_menu(std::vector<cehost::OpenMenuLevel> levels);

} // namespace gwes
