// The answers the host queued for message boxes and the boxes the device showed.
#include "answer_queue.h"
#include "message_box_answers.h"

namespace {

gwes::AnswerQueue<int, cehost::MessageBoxRecord>& answers() {
    static gwes::AnswerQueue<int, cehost::MessageBoxRecord> a;
    return a;
}

} // namespace

namespace gwes {

std::optional<int> take_message_box_answer() {
    return answers().take();
}

void record_message_box(cehost::MessageBoxRecord record) {
    answers().record(std::move(record));
}

} // namespace gwes

namespace cehost {

void push_message_box_answer(int answer) {
    answers().push(answer);
}

size_t pending_message_box_answers() {
    return answers().pending();
}

void clear_message_box_answers() {
    answers().clear();
}

std::vector<MessageBoxRecord> message_boxes() {
    return answers().shown();
}

void clear_message_boxes() {
    answers().forget_shown();
}

} // namespace cehost
