// Pop-up menus held open on the glass for the stylus (answer menu --open), tapped through as a
// person would (pick menu), and the last menu shown checked item by item (expect menu).
#include "menu_steps.h"
#include "steps.h"
#include "text.h"

#include <cehost/clock.h>
#include <cehost/input.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace cesim {
namespace {

using cehost::MenuRecordItem;
using Items = std::vector<MenuRecordItem>;

// One whole tap therefore takes 100 ms of device time.
constexpr DWORD kTapMs = 50; // the stylus stays down this long, and the device runs as long after

// A caption as a person reads it: without its '&' marks ("&&" is one '&') and the accelerator
// text after a tab.
std::string readable(const std::u16string& caption) {
    std::u16string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // Steps past the mark and lets the next character be copied unexamined for a further mark,
        // so "&File" gives "File" and "Save && E&xit" gives "Save & Exit". A mark at the very end
        // has nothing after it and ends the loop.
        if (caption[i] == u'&' && ++i == caption.size()) break;
        if (caption[i] == u'\t') break;
        out += caption[i];
    }
    return narrow(out);
}

std::string lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// What a caption and a path's part are compared by: no '&' at all, no case.
std::string compared(const std::string& text) {
    std::string out;
    // Marks go from both sides, so a path may be typed with or without them: "&File" and "file"
    // both become "file". The blanks around a real '&' stay, so "Save & Exit" keeps two blanks
    // between its words.
    for (char c : text)
        if (c != '&') out += c;
    return lower(out);
}

// Always gives one part more than there are separators: "File/Open" gives two, and an empty text
// gives one empty part.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The captions of a level, "A, -, B".
std::string captions(const Items& items, const char* between = ", ") {
    std::string out;
    for (const MenuRecordItem& item : items)
        out += (out.empty() ? "" : between) + (item.separator ? std::string("-") : readable(item.caption));
    return out;
}

// The position of the item PART names in ITEMS.
std::optional<size_t> find(const Items& items, const std::string& part) {
    // Separators are never matched, and of two items with the same caption the first wins.
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].separator && compared(readable(items[i].caption)) == compared(part)) return i;
    return std::nullopt;
}

// The positions PATH names from the top level down; false with ERROR naming the level that lacks
// a part (or where a plain item stands in the middle of the path).
bool walk(const Items& top, const std::string& path, std::vector<size_t>& positions, std::string& error) {
    // The pointer moves down through the caller's items without copying them. If File is the
    // second item and Open the first inside it, "File/Open" yields positions 1 and 0.
    const Items* level = &top;
    std::vector<std::string> parts = split(path, '/');
    for (size_t i = 0; i < parts.size(); ++i) {
        std::optional<size_t> at = find(*level, parts[i]);
        if (!at) {
            error = "no \"" + parts[i] + "\" in " + (i ? "\"" + parts[i - 1] + "\"" : "the menu") +
                    "; it holds: " + captions(*level);
            return false;
        }
        positions.push_back(*at);
        const MenuRecordItem& item = (*level)[*at];
        // Only the parts before the last must open a sub-menu. The last may be a plain item or a
        // sub-menu, and the callers decide what they accept.
        if (i + 1 < parts.size()) {
            if (!item.popup) {
                error = "\"" + parts[i] + "\" opens no sub-menu; the menu there holds: " + captions(*level);
                return false;
            }
            level = &item.items;
        }
    }
    return true;
}

// Needs the positions of a successful walk over the same items, so at least one. The reference
// points into those items and lasts no longer than they do.
const MenuRecordItem& item_at(const Items& top, const std::vector<size_t>& positions) {
    const Items* level = &top;
    for (size_t i = 0; i + 1 < positions.size(); ++i)
        level = &(*level)[positions[i]].items;
    return (*level)[positions.back()];
}

// Refuses what would give split an empty part, such as "/File", "File/" or "File//Open".
bool bad_path(const std::string& path) {
    return path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != path.npos;
}

void tree_lines(const Items& items, int depth, std::string& out) {
    for (const MenuRecordItem& item : items) {
        // The top level is indented by 2 blanks and each level below by 2 more, so a depth of 1
        // gives 4.
        std::string line(size_t(depth) * 2 + 2, ' ');
        if (item.separator)
            line += "-";
        else
            line += readable(item.caption) + (item.popup ? " >" : " = " + std::to_string(item.id));
        if (item.checked) line += " [checked]";
        if (item.grey) line += " [grey]";
        // The line break comes first, so the tree can be added straight after a heading and ends
        // without an empty line.
        out += "\n" + line;
        if (item.popup) tree_lines(item.items, depth + 1, out);
    }
}

// For an answer, the stylus or the keys, a chosen number of 0 reads as a dismissal.
std::string ending(const cehost::MenuRecord& menu) {
    using cehost::MenuEnd;
    std::string chose = "chose " + std::to_string(menu.chosen);
    switch (menu.ended) {
    case MenuEnd::Open:
        return "open on the glass";
    case MenuEnd::Answer:
        return "\"" + narrow(menu.path) + "\" " + (menu.chosen ? chose : "dismissed it");
    case MenuEnd::NoAnswer:
        return "dismissed, nothing answered";
    case MenuEnd::Stylus:
        return menu.chosen ? chose + " by the stylus" : "dismissed by the stylus";
    case MenuEnd::Keys:
        return menu.chosen ? chose + " by the keys" : "dismissed by the keys";
    case MenuEnd::Quit:
        return "dismissed: its thread quit";
    case MenuEnd::Reset:
        return "dismissed: the device was resetting";
    }
    return "?";
}

// Taps the item's row at its centre through GWES's touch input.
void tap(const RECT& row) {
    // A row from 10 to 90 across and 20 to 40 down is tapped at (50, 30).
    int x = int((row.left + row.right) / 2), y = int((row.top + row.bottom) / 2);
    std::cout << "pick menu: tap at (" << x << ", " << y << ")" << std::endl;
    cehost::touch_screen(x, y, true);
    // The device has to run between press and release to take in the press, and again after the
    // release so that a sub-menu can open before run_pick_menu looks at the open levels.
    cehost::run_device_for(kTapMs);
    cehost::touch_screen(x, y, false);
    cehost::run_device_for(kTapMs);
}

// The test receives a null pointer when the path led to no item. The words that describe an item
// are false for null, so an absent item is not "unchecked"; only "missing" holds for it.
struct StateWord {
    std::string_view word;
    bool (*holds)(const MenuRecordItem* item);
};
constexpr StateWord kStates[] = {
    {"checked", [](const MenuRecordItem* i) { return i && i->checked; }},
    {"unchecked", [](const MenuRecordItem* i) { return i && !i->checked; }},
    {"grey", [](const MenuRecordItem* i) { return i && i->grey; }},
    {"present", [](const MenuRecordItem* i) { return i != nullptr; }},
    {"missing", [](const MenuRecordItem* i) { return i == nullptr; }},
};

// Built from the table, so a state added there shows up in the error messages too.
std::string state_words() {
    std::string out;
    for (const StateWord& s : kStates)
        out += (out.empty() ? "" : "|") + std::string(s.word);
    return out;
}

} // namespace

std::string menu_text(const cehost::MenuRecord& menu) {
    std::string out = "run: pop-up menu at (" + std::to_string(menu.x) + ", " + std::to_string(menu.y) +
                      "): " + ending(menu);
    tree_lines(menu.items, 0, out);
    return out;
}

// The menus printed so far; the record itself stays for expect menu and pick menu.
size_t g_menus_printed = 0;

StepStatus run_menus(Session&, const Step&, std::string&) {
    const std::vector<cehost::MenuRecord> shown = cehost::menus_shown();
    if (shown.size() < g_menus_printed) g_menus_printed = 0; // the record began again
    // This means none since the last time this step ran, not that no menu was ever shown.
    if (shown.size() == g_menus_printed) std::cout << "menus: none" << std::endl;
    for (size_t i = g_menus_printed; i < shown.size(); ++i)
        std::cout << "menus: at (" << shown[i].x << ", " << shown[i].y << "), " << ending(shown[i])
                  << std::endl;
    g_menus_printed = shown.size();
    return StepStatus::Done;
}

StepStatus run_answer_menu_open(Session&, const Step&, std::string&) {
    cehost::push_menu_open();
    return StepStatus::Done;
}

// Checks the whole path against the recorded menu before the first tap, so a wrong caption or a
// grey item leaves the menu on the glass as it was.
StepStatus run_pick_menu(Session&, const Step& step, std::string& error) {
    const std::string& path = step.args[0].text;
    std::vector<cehost::OpenMenuLevel> open = cehost::open_menu();
    auto shown = cehost::menus_shown();
    // Searches from the back, so the newest record still marked as open is the one used.
    auto record = std::find_if(shown.rbegin(), shown.rend(),
                               [](const cehost::MenuRecord& r) { return r.ended == cehost::MenuEnd::Open; });
    if (open.empty() || record == shown.rend()) {
        error = "pick menu: no pop-up menu is open (answer menu --open keeps the next one on the glass)";
        return StepStatus::BadInput;
    }
    if (bad_path(path)) {
        error = "pick menu: the captions from the menu to the item, as File/Open, not \"" + path + "\"";
        return StepStatus::BadInput;
    }
    const Items& top = record->items;
    std::vector<size_t> positions;
    if (!walk(top, path, positions, error)) {
        error = "pick menu: " + error;
        return StepStatus::BadInput;
    }
    if (const MenuRecordItem& last = item_at(top, positions); last.grey) {
        error = "pick menu: \"" + readable(last.caption) + "\" is grey and cannot be picked";
        return StepStatus::BadInput;
    }
    // Each tap may open or close levels, so the open menu is read afresh for every part and the
    // row's place is taken from what is on the glass now.
    for (size_t depth = 0; depth < positions.size(); ++depth) {
        open = cehost::open_menu();
        // A path that was valid but whose level or row has gone is a failure of the device, not
        // bad input.
        if (depth >= open.size() || positions[depth] >= open[depth].items.size()) {
            error = "pick menu: the menu closed before \"" + path + "\" was reached";
            return StepStatus::Failed;
        }
        // A sub-menu already open from the same position is not tapped again. With File open from
        // position 1, picking "File/Open" goes straight to Open. The last part is tapped in any
        // case, since that tap is the pick.
        bool is_open = open.size() > depth + 1 && open[depth + 1].opened_by == int(positions[depth]);
        if (!is_open || depth + 1 == positions.size()) tap(open[depth].items[positions[depth]]);
    }
    // The same record, at its place in the list (later menus come after it).
    size_t index = shown.size() - 1 - size_t(record - shown.rbegin());
    if (auto after = cehost::menus_shown(); index < after.size())
        std::cout << "pick menu: " << ending(after[index]) << std::endl;
    return StepStatus::Done;
}

StepStatus run_expect_menu(Session&, const Step& step, std::string& error) {
    const std::string& path = step.args[0].text;
    const FlagValue* items = step.flag("--items");
    bool has_state = step.args.size() > 1;
    // The first comparison is true when a state and --items are both given or both absent, so
    // exactly one of them must be there.
    if (has_state == (items != nullptr) || (items && items->values.size() != 1) || bad_path(path)) {
        error = "expect menu: PATH and one of " + state_words() + ", or PATH --items \"A,-,B\"";
        return StepStatus::BadInput;
    }
    const StateWord* state = nullptr;
    for (const StateWord& s : kStates)
        if (has_state && s.word == step.args[1].text) state = &s;
    if (has_state && !state) {
        error = "expect menu: no state \"" + step.args[1].text + "\"; one of " + state_words();
        return StepStatus::BadInput;
    }
    auto shown = cehost::menus_shown();
    if (shown.empty()) {
        error = "expect menu: no pop-up menu was shown";
        return StepStatus::Failed;
    }
    // The last menu shown is checked whether it is still open or already closed.
    const Items& top = shown.back().items;
    std::vector<size_t> positions;
    std::string lacks;
    // When the path leads nowhere the item is null and the reason is kept for the messages below.
    // It is not yet an error, because the state "missing" expects just that.
    const MenuRecordItem* item = walk(top, path, positions, lacks) ? &item_at(top, positions) : nullptr;
    if (state) {
        if (state->holds(item)) return StepStatus::Done;
        error = "expected \"" + path + "\" " + std::string(state->word) + ", but " +
                (item ? std::string("it is ") + (item->checked ? "checked" : "unchecked") +
                            (item->grey ? " and grey" : "")
                      : lacks);
        return StepStatus::Failed;
    }
    // The items can only be compared for a sub-menu; a plain item has none to list.
    if (!item || !item->popup) {
        error = "expected \"" + path + "\" to be a sub-menu, but " + (item ? "it is an item" : lacks);
        return StepStatus::Failed;
    }
    // Joined by a bare comma, so the expected text is written "A,-,B" without blanks. Unlike the
    // path, it is compared exactly, with case and order.
    std::string got = captions(item->items, ",");
    if (got == items->values[0].text) return StepStatus::Done;
    error = "expected \"" + path + "\" to hold " + items->values[0].text + ", got " + got;
    return StepStatus::Failed;
}

} // namespace cesim
