// The stylus, keys and USB mouse as a person uses them, at glass pixels of the panel; and the log
// of what GWES delivered.
#include "json_out.h"
#include "steps.h"
#include "text.h"

#include <ce/keybd.h>
#include <cehost/clock.h>
#include <cehost/input.h>
#include <cehost/panel.h>

#include <algorithm>
#include <sstream>
#include <iostream>
#include <span>
#include <string>

namespace cesim {
namespace {

constexpr DWORD kTapMs = 50;      // a tap holds the stylus down this long
constexpr DWORD kDragStepMs = 10; // a drag moves the stylus this often
constexpr DWORD kDragMs = 200;    // a drag's length without --ms
constexpr UINT kVkLetterA = 'A';
constexpr UINT kVkDigit0 = '0';

struct KeyName {
    std::string_view name;
    UINT virtual_key;
};
constexpr KeyName kKeyNames[] = {
    {"left", VK_LEFT},     {"up", VK_UP},        {"right", VK_RIGHT},   {"down", VK_DOWN},
    {"return", VK_RETURN}, {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"space", VK_SPACE},
    {"tab", VK_TAB},       {"back", VK_BACK},    {"shift", VK_SHIFT},   {"control", VK_CONTROL},
    {"f1", VK_F1},
};
// The punctuation keys, by their unshifted characters.
constexpr KeyName kPunctuationNames[] = {
    {"semicolon", VK_OEM_1},   {"equals", VK_OEM_PLUS}, {"comma", VK_OEM_COMMA}, {"minus", VK_OEM_MINUS},
    {"period", VK_OEM_PERIOD}, {"slash", VK_OEM_2},     {"backquote", VK_OEM_3}, {"lbracket", VK_OEM_4},
    {"backslash", VK_OEM_5},   {"rbracket", VK_OEM_6},  {"quote", VK_OEM_7},
};
constexpr std::span<const KeyName> kNameTables[] = {kKeyNames, kPunctuationNames};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A key by name: the table's words, one letter or one digit.
bool key_of(const std::string& name, UINT& virtual_key) {
    std::string word = lower(name);
    for (std::span<const KeyName> table : kNameTables)
        for (const KeyName& key : table)
            if (key.name == word) {
                virtual_key = key.virtual_key;
                return true;
            }
    if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z') {
        virtual_key = kVkLetterA + UINT(word[0] - 'a');
        return true;
    }
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') {
        virtual_key = kVkDigit0 + UINT(word[0] - '0');
        return true;
    }
    return false;
}

} // namespace

std::string key_name(UINT virtual_key) {
    for (std::span<const KeyName> table : kNameTables)
        for (const KeyName& key : table)
            if (key.virtual_key == virtual_key) return std::string(key.name);
    if (virtual_key >= kVkLetterA && virtual_key < kVkLetterA + 26)
        return std::string(1, char('a' + (virtual_key - kVkLetterA)));
    if (virtual_key >= kVkDigit0 && virtual_key < kVkDigit0 + 10)
        return std::string(1, char('0' + (virtual_key - kVkDigit0)));
    return "";
}

namespace {

// The glass point of arguments FIRST and FIRST + 1; false with ERROR outside the glass.
bool glass_point(const Step& step, size_t first, int& x, int& y, std::string& error) {
    const cehost::PanelGlass& glass = cehost::panel_glass();
    DWORD ax = step.args[first].number, ay = step.args[first + 1].number;
    if (ax >= DWORD(glass.width) || ay >= DWORD(glass.height)) {
        error = std::string(step.verb->name) + ": (" + step.args[first].text + ", " +
                step.args[first + 1].text + ") is outside the glass of " + std::to_string(glass.width) +
                " x " + std::to_string(glass.height);
        return false;
    }
    x = int(ax);
    y = int(ay);
    return true;
}

// A signed count: the parser reads numbers without sign, so "-3" comes as its text.
bool signed_of(const Argument& argument, int& value) {
    DWORD word = 0;
    if (!read_word(argument.text, word)) return false;
    value = static_cast<int>(word);
    return true;
}

} // namespace

StepStatus run_tap(Session&, const Step& step, std::string& error) {
    int x = 0, y = 0;
    if (!glass_point(step, 0, x, y, error)) return StepStatus::BadInput;
    cehost::stylus_press(x, y);
    cehost::run_device_for(kTapMs);
    cehost::stylus_release();
    return StepStatus::Done;
}

StepStatus run_press(Session&, const Step& step, std::string& error) {
    int x = 0, y = 0;
    if (!glass_point(step, 0, x, y, error)) return StepStatus::BadInput;
    cehost::stylus_press(x, y);
    return StepStatus::Done;
}

StepStatus run_move(Session&, const Step& step, std::string& error) {
    int x = 0, y = 0;
    if (!glass_point(step, 0, x, y, error)) return StepStatus::BadInput;
    if (!cehost::stylus_pressed()) {
        error = "move: the stylus is not on the glass (press first)";
        return StepStatus::BadInput;
    }
    cehost::stylus_move(x, y);
    return StepStatus::Done;
}

StepStatus run_release(Session&, const Step&, std::string& error) {
    if (!cehost::stylus_pressed()) {
        error = "release: the stylus is not on the glass";
        return StepStatus::BadInput;
    }
    cehost::stylus_release();
    return StepStatus::Done;
}

// From the first point to the second in --ms MS (200 without it), a sample every 10 ms, then
// lifted.
StepStatus run_drag(Session&, const Step& step, std::string& error) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!glass_point(step, 0, x1, y1, error) || !glass_point(step, 2, x2, y2, error))
        return StepStatus::BadInput;
    DWORD ms = step.args.size() > 4 ? step.args[4].number : kDragMs;
    DWORD steps = std::max<DWORD>(1, ms / kDragStepMs);
    cehost::stylus_press(x1, y1);
    for (DWORD i = 1; i <= steps; ++i) {
        cehost::run_device_for(ms / steps);
        cehost::stylus_move(x1 + int((x2 - x1) * int64_t(i) / steps),
                            y1 + int((y2 - y1) * int64_t(i) / steps));
    }
    cehost::stylus_release();
    return StepStatus::Done;
}

StepStatus run_key(Session&, const Step& step, std::string& error) {
    UINT virtual_key = 0;
    if (!key_of(step.args[0].text, virtual_key)) {
        error = "key: \"" + step.args[0].text + "\" is no key (left, up, return, a letter, a digit, ...)";
        return StepStatus::BadInput;
    }
    std::string how = step.args.size() > 1 ? lower(step.args[1].text) : "";
    if (!how.empty() && how != "down" && how != "up") {
        error = "key: \"" + step.args[1].text + "\" is neither down nor up";
        return StepStatus::BadInput;
    }
    if (how != "up") cehost::key_press(virtual_key, true);
    if (how.empty()) cehost::run_device_for(kTapMs);
    if (how != "down") cehost::key_press(virtual_key, false);
    return StepStatus::Done;
}

StepStatus run_mouse(Session&, const Step& step, std::string& error) {
    int dx = 0, dy = 0;
    if (!signed_of(step.args[0], dx) || !signed_of(step.args[1], dy)) {
        error = "mouse: \"" + step.args[0].text + " " + step.args[1].text + "\" are no counts";
        return StepStatus::BadInput;
    }
    cehost::mouse_motion(dx, dy);
    return StepStatus::Done;
}

// GWES's calibration: each of the five points is tapped where the screen shows it, which is the
// same glass pixel while the screen is the panel's own.
StepStatus run_calibrate(Session&, const Step&, std::string& error) {
    auto tap = [](void*, int x, int y) {
        cehost::stylus_press(x, y);
        cehost::run_device_for(kTapMs);
        cehost::stylus_release();
    };
    if (cehost::calibrate_touch(tap, nullptr)) return StepStatus::Done;
    error = "calibrate: the touch driver took no calibration (it reads points only while the screen is the "
            "panel's own)";
    return StepStatus::Failed;
}

// The log is written as GWES posts, so it is complete when the step begins.
StepStatus run_deliveries(Session&, const Step& step, std::string&) {
    for (const cehost::Delivery& d : cehost::deliveries()) {
        if (!wants_json(step)) {
            std::cout << cehost::describe(d) << std::endl;
            continue;
        }
        // The prose's words: "WM_MOUSEMOVE to Worker 0x20008 at (20, 74)" or "... key 13".
        std::string line = cehost::describe(d), message, to, window_class, handle;
        std::istringstream(line) >> message >> to >> window_class >> handle;
        nlohmann::ordered_json object = {
            {"message", message}, {"class", narrow(d.window_class)}, {"window", handle}};
        if (line.find(" at (") != std::string::npos) {
            object["x"] = d.client.x;
            object["y"] = d.client.y;
        } else {
            object["key"] = d.wparam;
        }
        print_json(object);
    }
    cehost::clear_deliveries();
    return StepStatus::Done;
}

} // namespace cesim
