// MessageBoxW: the box is recorded and answered from the host's queue; with nothing queued it
// answers as a person confirming at once would, with its default button, and says so in the log.
#include "log_text.h"
#include "message_box_answers.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/message_box.h>
#include <ce/wstring.h>
#include <cehost/device.h>
#include <cehost/system.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using gwes::utf8;

constexpr const char16_t kDefaultCaption[] = u"Error";

// The button rows of the style's low four bits, left to right.
struct ButtonRow {
    UINT type;
    int buttons[3];
    int count;
};
constexpr ButtonRow kButtonRows[] = {
    {MB_OK, {IDOK}, 1},
    {MB_OKCANCEL, {IDOK, IDCANCEL}, 2},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 3},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, 3},
    {MB_YESNO, {IDYES, IDNO}, 2},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, 2},
};

struct AnswerName {
    int answer;
    const char* name;
};
constexpr AnswerName kAnswerNames[] = {
    {IDOK, "IDOK"},         {IDCANCEL, "IDCANCEL"}, {IDABORT, "IDABORT"}, {IDRETRY, "IDRETRY"},
    {IDIGNORE, "IDIGNORE"}, {IDYES, "IDYES"},       {IDNO, "IDNO"},
};

std::string answer_name(int answer) {
    for (const AnswerName& n : kAnswerNames)
        if (n.answer == answer) return n.name;
    return std::to_string(answer);
}

const ButtonRow* row_of(UINT style) {
    for (const ButtonRow& row : kButtonRows)
        if (row.type == (style & MB_TYPEMASK)) return &row;
    return nullptr;
}

// A default beyond the row's last button falls back to the first.
int default_button(const ButtonRow& row, UINT style) {
    int index = int((style & MB_DEFMASK) >> 8);
    return row.buttons[index < row.count ? index : 0];
}

bool has_button(const ButtonRow& row, int answer) {
    return std::find(row.buttons, row.buttons + row.count, answer) != row.buttons + row.count;
}

std::string describe(const cehost::MessageBoxRecord& box) {
    char style[16];
    std::snprintf(style, sizeof style, "0x%X", box.style);
    return "gwes: message box \"" + utf8(box.caption) + "\" (style " + style + ")";
}

} // namespace

CEAPI int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    const ButtonRow* row = row_of(style);
    if (!row) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (cehost::reset_requested()) {
        // A device that was asked to reset goes down at once; nobody sees a box any more.
        cehost::device().log("gwes: message box \"" + utf8(caption ? caption : kDefaultCaption) +
                             "\" not shown: the device is resetting");
        return 0;
    }
    cehost::MessageBoxRecord box;
    box.owner = owner;
    box.caption = caption ? caption : kDefaultCaption;
    box.text = text ? text : u"";
    box.style = style;
    std::optional<int> queued = gwes::take_message_box_answer();
    if (queued && has_button(*row, *queued)) {
        box.answer = *queued;
        box.queued = true;
    } else {
        box.answer = default_button(*row, style);
        cehost::device().log(
            describe(box) +
            (queued ? ": the queued answer " + answer_name(*queued) + " is not one of its buttons;"
                    : ": no queued answer;") +
            " answered with its default button " + answer_name(box.answer));
    }
    int answer = box.answer;
    gwes::record_message_box(std::move(box));
    return answer;
}
