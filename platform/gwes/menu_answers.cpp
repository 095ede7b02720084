// The paths the host queued for pop-up menus and the menus the device showed.
#include "answer_queue.h"
#include "menu_answers.h"

namespace {

gwes::AnswerQueue<std::u16string, cehost::MenuRecord>& answers() {
    static gwes::AnswerQueue<std::u16string, cehost::MenuRecord> a;
    return a;
}

} // namespace

namespace gwes {

std::optional<std::u16string> take_menu_answer() {
    return answers().take();
}

void record_menu(cehost::MenuRecord record) {
    answers().record(std::move(record));
}

} // namespace gwes

namespace cehost {

void push_menu_answer(const std::u16string& path) {
    answers().push(path);
}

size_t pending_menu_answers() {
    return answers().pending();
}

void clear_menu_answers() {
    answers().clear();
}

std::vector<MenuRecord> menus_shown() {
    return answers().shown();
}

void clear_menus_shown() {
    answers().forget_shown();
}

} // namespace cehost
