/*
 * Handles the message boxes and registry effects around a client API call. Answers are checked and
 * queued before the call; call_resetting then runs it, saves the registry if it succeeded, prints
 * one line on how it ended and drops the answers left over. The queue and the list of shown boxes
 * belong to the simulated device, not to this code, so they carry over between calls unless
 * cleared.
 */
#include "json_out.h"
#include "client_api.h"
#include "text.h"
#include "verbs.h"

#include <ce/message_box.h>
#include <ce/registry.h>
#include <cehost/answers.h>
#include <cehost/registry.h>
#include <cehost/system.h>

#include <iostream>

namespace cesim {
namespace {

struct Answer {
    std::string_view word;
    int id;
};
constexpr Answer kAnswers[] = {{"OK", IDOK}, {"Cancel", IDCANCEL}, {"Yes", IDYES}, {"No", IDNO}};

} // namespace

// 0 can mean "no such word" because the four IDs in the table are all nonzero.
int answer_id(std::string_view word) {
    for (const Answer& a : kAnswers)
        if (a.word == word) return a.id;
    return 0;
}

std::string answer_word(int id) {
    for (const Answer& a : kAnswers)
        if (a.id == id) return std::string(a.word);
    return "";
}

// Checks each word before queuing the first, so "OK" followed by a misspelt word queues nothing. A
// step without the flag succeeds and leaves the queue alone.
bool queue_answers(const Step& step, std::string& error) {
    const FlagValue* flag = step.flag("--answer");
    if (!flag) return true;
    for (const Argument& word : flag->values)
        if (!answer_id(word.text)) {
            error = std::string(step.verb->name) + ": --answer takes OK, Cancel, Yes or No, not \"" +
                    word.text + "\"";
            return false;
        }
    for (const Argument& word : flag->values)
        cehost::push_message_box_answer(answer_id(word.text));
    return true;
}

bool print_value_names(LPCWSTR key_name, bool json) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key_name, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // RegEnumValueW overwrites this with the length of the name it found, so the full buffer
        // size has to be set again for each value.
        DWORD chars = 256;
        if (RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (json)
            print_json({{"name", narrow(name)}});
        else
            std::cout << narrow(name) << std::endl;
    }
    RegCloseKey(key);
    return true;
}

ResettingCall call_resetting(const std::string& what, const std::function<BOOL(BOOL*)>& call) {
    ResettingCall ended;
    // The list of boxes also holds those of earlier calls, so only the growth counts: 2 before and
    // 3 after gives "1 message box".
    size_t boxes = cehost::message_boxes().size();
    // A granted reset does not return into the client API: the step ends with it.
    ended.returned = cehost::run_until_reset([&] { ended.result = call(&ended.reset); });
    size_t asked = cehost::message_boxes().size() - boxes;
    // Skipped after a reset or a failed call; saved then keeps its default of true, and the line
    // below tests result first.
    if (ended.returned && ended.result) ended.saved = cehost::save_registry(ended.unsaved);
    std::cout << what << ": ";
    if (ended.returned)
        std::cout << (!ended.result ? "not applied"
                      : ended.saved ? "applied"
                                    : "not saved")
                  << ", " << (ended.reset ? "a reset is required" : "no reset needed");
    else
        std::cout << "the device resets";
    std::cout << ", " << asked << " message box" << (asked == 1 ? "" : "es") << std::endl;
    // Reached after a reset too, so an unused answer cannot reply to a later step's box.
    cehost::clear_message_box_answers();
    return ended;
}

} // namespace cesim
