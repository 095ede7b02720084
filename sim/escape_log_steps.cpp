// What programs sent the display drivers: GWES's log of ExtEscape calls, printed and forgotten by
// `escapes`, counted by `expect escape-sent`.
#include "steps.h"
#include "text.h"

#include <cehost/gwes.h>

#include <iostream>

namespace cesim {
namespace {

// Code 6 with input 1 and 2 and result 1 reads "escape 6 in 1, 2: result 1"; without input the
// "in" part is left out.
std::string describe(const cehost::EscapeSent& e) {
    std::string text = "escape " + std::to_string(e.code);
    if (!e.in.empty()) {
        text += " in";
        for (size_t i = 0; i < e.in.size(); ++i)
            text += (i ? ", " : " ") + std::to_string(e.in[i]);
    }
    return text + ": result " + std::to_string(e.result);
}

// An empty start matches any words. The size test must come first, because std::equal reads as
// many words as start has.
bool begins_with(const std::vector<ULONG>& words, const std::vector<ULONG>& start) {
    return words.size() >= start.size() && std::equal(start.begin(), start.end(), words.begin());
}

} // namespace

StepStatus run_escapes(Session&, const Step&, std::string&) {
    auto sent = cehost::escapes_sent();
    // The list is already held in a local, so the log can be emptied before the lines are printed.
    cehost::clear_escapes_sent();
    std::cout << "escapes: " << sent.size() << " sent" << std::endl;
    for (const cehost::EscapeSent& e : sent)
        std::cout << describe(e) << std::endl;
    return StepStatus::Done;
}

// Counts over the whole log and leaves it as it is, so repeated checks see the same calls until
// they are cleared.
StepStatus run_expect_escape_sent(Session&, const Step& step, std::string& error) {
    ULONG code = 0;
    if (!read_word(step.args[0].text, code)) {
        error = "expect escape-sent: CODE is a number (decimal or 0x hex), not \"" + step.args[0].text + "\"";
        return StepStatus::BadInput;
    }
    // Stays empty without --in, and then calls with any input count.
    std::vector<ULONG> in;
    if (const FlagValue* flag = step.flag("--in"))
        for (const Argument& word : flag->values) {
            ULONG value = 0;
            if (!read_word(word.text, value)) {
                error = "expect escape-sent: --in takes 32-bit words, not \"" + word.text + "\"";
                return StepStatus::BadInput;
            }
            in.push_back(value);
        }
    size_t count = 0;
    for (const cehost::EscapeSent& e : cehost::escapes_sent())
        count += e.code == code && begins_with(e.in, in);
    // With a count given the match is exact, so 0 checks that the escape was not sent. For two
    // logged calls, no count passes, 2 passes and 1 fails.
    bool exact = step.args.size() > 1;
    if (exact ? count == step.args[1].number : count > 0) return StepStatus::Done;
    error = "expected " + step.args[0].text + (in.empty() ? "" : " with that input") + " sent " +
            (exact ? std::to_string(step.args[1].number) + " times" : "at least once") +
            ", but it was sent " + std::to_string(count) + " times";
    return StepStatus::Failed;
}

} // namespace cesim
