// The answers the host queued for colour dialogs. The dialog's program keeps its own record of
// what was chosen, so there is none here.
#include "answer_queue.h"

#include <cehost/answers.h>

#include <variant>

namespace {

gwes::AnswerQueue<cehost::ColourAnswer, std::monostate>& answers() {
    static auto* a = new gwes::AnswerQueue<cehost::ColourAnswer, std::monostate>;
    return *a;
}

} // namespace

namespace cehost {

void push_colour_answer(ColourAnswer answer) {
    answers().push(answer);
}

size_t pending_colour_answers() {
    return answers().pending();
}

void clear_colour_answers() {
    answers().clear();
}

std::optional<ColourAnswer> take_colour_answer() {
    return answers().take();
}

} // namespace cehost
