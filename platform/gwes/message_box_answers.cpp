// The answers the host queued for message boxes and the boxes the device showed. A host mutex
// suffices: it is held only for a copy, never across a wait.
#include "message_box_answers.h"

#include <deque>
#include <mutex>

namespace {

struct Answers {
    std::mutex lock;
    std::deque<int> queue;
    std::vector<cehost::MessageBoxRecord> shown;
};

Answers& answers() {
    static Answers a;
    return a;
}

} // namespace

namespace gwes {

std::optional<int> take_message_box_answer() {
    Answers& a = answers();
    std::lock_guard g(a.lock);
    if (a.queue.empty()) return std::nullopt;
    int answer = a.queue.front();
    a.queue.pop_front();
    return answer;
}

void record_message_box(cehost::MessageBoxRecord record) {
    Answers& a = answers();
    std::lock_guard g(a.lock);
    a.shown.push_back(std::move(record));
}

} // namespace gwes

namespace cehost {

void push_message_box_answer(int answer) {
    Answers& a = answers();
    std::lock_guard g(a.lock);
    a.queue.push_back(answer);
}

size_t pending_message_box_answers() {
    Answers& a = answers();
    std::lock_guard g(a.lock);
    return a.queue.size();
}

void clear_message_box_answers() {
    Answers& a = answers();
    std::lock_guard g(a.lock);
    a.queue.clear();
}

std::vector<MessageBoxRecord> message_boxes() {
    Answers& a = answers();
    std::lock_guard g(a.lock);
    return a.shown;
}

void clear_message_boxes() {
    Answers& a = answers();
    std::lock_guard g(a.lock);
    a.shown.clear();
}

} // namespace cehost
