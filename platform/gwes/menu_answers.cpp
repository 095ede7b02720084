// The paths the host queued for pop-up menus, the menus the device showed and the one open now.
#include "answer_queue.h"
#include "menu_answers.h"

#include <atomic>
#include <mutex>

namespace {

// Built at first use and never destroyed, so a call late in the host's exit still finds it. The
// host's functions below push answers that the device side takes.
gwes::AnswerQueue<gwes::MenuAnswer, cehost::MenuRecord>& answers() {
    static auto* a = new gwes::AnswerQueue<gwes::MenuAnswer, cehost::MenuRecord>;
    return *a;
}

// Atomic because it is read and set without a lock.
std::atomic<bool> g_keep_open{false};

// The lock guards the levels, which are replaced and copied only as a whole.
struct OpenLevels {
    std::mutex lock;
    std::vector<cehost::OpenMenuLevel> levels;
};

OpenLevels& open_levels() {
    static auto* o = new OpenLevels;
    return *o;
}

} // namespace

namespace gwes {

std::optional<MenuAnswer> take_menu_answer() {
    return answers().take();
}

bool unanswered_menus_stay_open() {
    return g_keep_open;
}

size_t record_menu(cehost::MenuRecord record) {
    return answers().record(std::move(record));
}

void record_menu_end(size_t number, UINT chosen, cehost::MenuEnd ended) {
    // The number from record_menu finds the record; both fields change in one call.
    answers().change(number, [&](cehost::MenuRecord& r) {
        r.chosen = chosen;
        r.ended = ended;
    });
}

void publish_open_menu(std::vector<cehost::OpenMenuLevel> levels) {
    OpenLevels& o = open_levels();
    std::lock_guard g(o.lock);
    o.levels = std::move(levels);
}

} // namespace gwes

namespace cehost {

void push_menu_answer(const std::u16string& path) {
    // False marks a path to choose, true in push_menu_open a menu to leave open.
    answers().push(gwes::MenuAnswer{false, path});
}

void push_menu_open() {
    answers().push(gwes::MenuAnswer{true, {}});
}

size_t pending_menu_answers() {
    return answers().pending();
}

void clear_menu_answers() {
    answers().clear();
}

void keep_unanswered_menus_open(bool on) {
    g_keep_open = on;
}

std::vector<MenuRecord> menus_shown() {
    return answers().shown();
}

void clear_menus_shown() {
    answers().forget_shown();
}

std::vector<OpenMenuLevel> open_menu() {
    OpenLevels& o = open_levels();
    std::lock_guard g(o.lock);
    // Copied under the lock, so the caller's list stays as it is when the menu moves on.
    return o.levels;
}

} // namespace cehost
