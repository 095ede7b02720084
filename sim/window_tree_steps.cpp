// The device's window tree as a person checks it: the tree printed, a window found by its class
// path ("DesktopExplorerWindow\Worker\Worker\LXToday", as FindWindowEx takes them) with its
// rectangle and visibility, the texts it drew, and a tap on it.
#include "json_out.h"
#include "steps.h"
#include "text.h"

#include <ce/window.h>
#include <ce/wstring.h>
#include <cehost/clock.h>
#include <cehost/gwes.h>
#include <cehost/input.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace cesim {
namespace {

constexpr DWORD kTapMs = 50; // the stylus stays down this long, and the device runs as long after

// The buffer starts zeroed, so a window that gives no name reads as an empty string.
std::string class_of(HWND window) {
    WCHAR name[128] = {};
    GetClassNameW(window, name, 128);
    return narrow(name);
}
// A title of more than 127 characters comes back cut, and run_expect_window compares with the cut
// one.
std::string title_of(HWND window) {
    WCHAR title[128] = {};
    GetWindowTextW(window, title, 128);
    return narrow(title);
}
std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}
// A window that is gone by now gives 0 0 0 0, since the failed call leaves the zeroed rectangle
// alone.
RECT rect_of(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// A null PARENT stands for the root, which lets walk and print_tree begin at the top-level windows
// without a case of their own. The handles are collected before the caller looks at the first one.
std::vector<HWND> children_of(HWND parent) {
    if (!parent) return cehost::top_level_windows();
    std::vector<HWND> out;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        out.push_back(w);
    return out;
}

// "A\B\C" into its components; nothing when one is empty.
std::optional<std::vector<std::string>> components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // For "A\B" the first turn finds the backslash at 1, adds "A" and goes on from 2; the
        // second finds none, adds "B" and returns both.
        size_t end = path.find('\\', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Catches an empty path, a backslash at either end and two in a row. After "A\" START
        // equals the length of the path, where substr still returns an empty string instead of
        // throwing.
        if (parts.back().empty()) return std::nullopt;
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Compares without regard to case, so "lxtoday" in a path finds a window of class LXToday.
bool same_class(HWND window, const std::string& name) {
    return lstrcmpiW(wide(class_of(window)).c_str(), wide(name).c_str()) == 0;
}

// The windows at the end of PATH below PARENT (depth DEPTH on), in window order; where the path
// ends early, DEEPEST gets the last window it reached.
void walk(HWND parent, const std::vector<std::string>& path, size_t depth, std::vector<HWND>& found,
          HWND& deepest, size_t& deepest_depth) {
    // Siblings of the same class are all followed, so one path can lead to several windows. PATH
    // needs at least one part; the recursion stops at the last one, which keeps path[depth] in
    // range.
    for (HWND w : children_of(parent)) {
        if (!same_class(w, path[depth])) continue;
        // Strictly deeper, so the first window reached at a depth stays the nearest. With the path
        // A\B\C and two windows A, of which only the second holds a B, the first A is noted at
        // depth 1 and then replaced by that B at depth 2.
        if (depth + 1 > deepest_depth) {
            deepest = w;
            deepest_depth = depth + 1;
        }
        if (depth + 1 == path.size())
            found.push_back(w);
        else
            walk(w, path, depth + 1, found, deepest, deepest_depth);
    }
}

// What a path led to. NEAREST is also set when there are matches, then to the first of them, which
// is what run_click_window reports on when every match is hidden.
struct Match {
    std::vector<HWND> windows; // every window at the path
    HWND nearest = nullptr;    // the deepest one along it, when none is
};

Match find_path(const std::vector<std::string>& path) {
    Match match;
    // Depth 0 means no part has matched yet; if that stays so, NEAREST remains null.
    size_t depth = 0;
    walk(nullptr, path, 0, match.windows, match.nearest, depth);
    return match;
}

// PATH is written as the caller has it: print_tree passes the windows' own class names,
// run_expect_window the spelling of the step.
nlohmann::ordered_json window_json(HWND w, const std::string& path) {
    RECT r = rect_of(w);
    return {{"path", path},
            {"class", class_of(w)},
            {"title", title_of(w)},
            {"rect", {r.left, r.top, r.right, r.bottom}},
            {"visible", IsWindowVisible(w) != FALSE}};
}

// The tree below PARENT (whose class path is PATH) as prose, or one JSON object per window.
void print_tree(HWND parent, int depth, bool json, const std::string& path = "") {
    for (HWND w : children_of(parent)) {
        // The path grows by one class per level, so a JSON line can be understood without the
        // lines before it; the prose shows the level by two spaces of indent each.
        std::string own = path.empty() ? class_of(w) : path + "\\" + class_of(w);
        if (json)
            print_json(window_json(w, own));
        else
            std::cout << std::string(size_t(depth) * 2, ' ') << class_of(w) << " \"" << title_of(w) << "\" ("
                      << rect_text(rect_of(w)) << ") " << (IsWindowVisible(w) ? "visible" : "hidden")
                      << std::endl;
        // Children follow their parent directly, before its next sibling, and the indented prose
        // depends on that order.
        print_tree(w, depth + 1, json, own);
    }
}

// True means the path is bad: ERROR is filled and PARTS left alone. VERB opens the message, so
// that it names the step it came from.
bool bad_path(const std::string& verb, const std::string& path, std::vector<std::string>& parts,
              std::string& error) {
    auto split = components(path);
    if (split) {
        parts = *split;
        return false;
    }
    error = verb + ": \"" + path + "\" is not a class path (CLASS\\CLASS..., no empty parts)";
    return true;
}

// Tells run_click_window's reader which classes could have followed where the path broke off.
std::string children_text(HWND window) {
    std::string out;
    for (HWND w : children_of(window))
        out += (out.empty() ? "" : ", ") + class_of(w);
    return out.empty() ? "no children" : "children " + out;
}

// The --rect flag's four numbers.
bool read_rect(const Step& step, RECT& rect, std::string& error) {
    // Used without a null check: the caller asks for the numbers only after finding the flag.
    const FlagValue* flag = step.flag("--rect");
    LONG v[4] = {};
    if (flag->values.size() == 4)
        for (size_t i = 0; i < 4; ++i)
            if (!read_word(flag->values[i].text, reinterpret_cast<DWORD&>(v[i]))) v[0] = LONG(0x80000000);
    // 0x80000000 in v[0] marks a number that did not read. Later turns of the loop write only v[1]
    // to v[3] or set the mark again, so it lasts until this test.
    if (flag->values.size() != 4 || v[0] == LONG(0x80000000)) {
        error = "expect window: --rect takes four numbers, LEFT TOP RIGHT BOTTOM";
        return false;
    }
    rect = RECT{v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace

// Starts at the root with depth 0 and an empty path, so top-level windows are not indented and
// their paths are just their classes.
StepStatus run_windows(Session&, const Step& step, std::string&) {
    print_tree(nullptr, 0, wants_json(step));
    return StepStatus::Done;
}

// Passes as soon as one window at the path meets every condition given. A step that contradicts
// itself or does not parse is BadInput before the tree is searched; a sound one that the device
// does not meet is Failed.
StepStatus run_expect_window(Session&, const Step& step, std::string& error) {
    const std::string& path = step.args[0].text;
    std::vector<std::string> parts;
    if (bad_path("expect window", path, parts, error)) return StepStatus::BadInput;
    RECT wanted{};
    if (step.flag("--rect") && !read_rect(step, wanted, error)) return StepStatus::BadInput;
    if (step.flag("--visible") && step.flag("--hidden")) {
        error = "expect window: --visible or --hidden, not both";
        return StepStatus::BadInput;
    }
    std::optional<std::string> title;
    if (step.args.size() > 1) title = step.args[1].text;
    // The tree is read once, as it stands now; nothing here waits for a window to appear.
    Match match = find_path(parts);
    std::string seen;
    for (HWND w : match.windows) {
        // Windows with another title are left out of SEEN as well, so "the device has none" can
        // also mean that the path exists under a different title.
        if (title && title_of(w) != *title) continue;
        RECT r = rect_of(w);
        bool visible = IsWindowVisible(w) != FALSE;
        // All four edges have to be equal, in screen coordinates; there is no tolerance.
        bool rect_ok = !step.flag("--rect") || (r.left == wanted.left && r.top == wanted.top &&
                                                r.right == wanted.right && r.bottom == wanted.bottom);
        // Without either flag both halves are true, and a hidden window passes as well as a
        // visible one.
        bool shown_ok = (!step.flag("--visible") || visible) && (!step.flag("--hidden") || !visible);
        if (rect_ok && shown_ok) {
            if (wants_json(step)) print_json(window_json(w, path));
            return StepStatus::Done;
        }
        seen += " (" + rect_text(r) + ") " + (visible ? "visible" : "hidden") + ";";
    }
    error = "expected a window " + path + (title ? " titled \"" + *title + "\"" : std::string()) +
            (step.flag("--rect") ? " at (" + rect_text(wanted) + ")" : std::string()) +
            (step.flag("--visible")  ? " visible"
             : step.flag("--hidden") ? " hidden"
                                     : "") +
            (seen.empty() ? ", but the device has none" : ", but found" + seen);
    return StepStatus::Failed;
}

// The --at flag's client point.
bool read_point(const Step& step, POINT& point, std::string& error) {
    const FlagValue* flag = step.flag("--at");
    DWORD v[2] = {};
    // The count is tested first, so the two values are indexed only when they exist.
    bool ok = flag->values.size() == 2 && read_word(flag->values[0].text, v[0]) &&
              read_word(flag->values[1].text, v[1]);
    if (!ok) {
        error = "click window: --at takes two numbers, X Y (a point of the client area)";
        return false;
    }
    point = POINT{LONG(v[0]), LONG(v[1])};
    return true;
}

// Taps the first visible window at the path and leaves any others alone. The point is the middle
// of the window, or the --at point moved from client to screen coordinates.
StepStatus run_click_window(Session&, const Step& step, std::string& error) {
    const std::string& path = step.args[0].text;
    std::vector<std::string> parts;
    if (bad_path("click window", path, parts, error)) return StepStatus::BadInput;
    POINT at{};
    if (step.flag("--at") && !read_point(step, at, error)) return StepStatus::BadInput;
    Match match = find_path(parts);
    for (HWND w : match.windows) {
        if (!IsWindowVisible(w)) continue;
        RECT r = rect_of(w);
        // The middle of the whole window, frame included: 0 78 240 98 gives (120, 88).
        int x = int((r.left + r.right) / 2), y = int((r.top + r.bottom) / 2);
        if (step.flag("--at")) {
            RECT client{};
            GetClientRect(w, &client);
            // The client area starts at 0, 0, so its right and bottom are its size: in one 240
            // wide, x 239 is the last inside and 240 is refused.
            if (at.x >= client.right || at.y >= client.bottom) {
                error = "click window: (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                        ") is outside the client area of " + path + ", " + std::to_string(client.right) +
                        " x " + std::to_string(client.bottom);
                return StepStatus::BadInput;
            }
            // ClientToScreen changes the point in place, so it works on a copy.
            POINT p = at;
            ClientToScreen(w, &p);
            x = int(p.x);
            y = int(p.y);
        }
        std::cout << "click window: tap at (" << x << ", " << y << ")" << std::endl;
        // Press and release need device time between them, or both would come at the same moment;
        // the second run lets the device act on the release before the next step.
        cehost::touch_screen(x, y, true);
        cehost::run_device_for(kTapMs);
        cehost::touch_screen(x, y, false);
        cehost::run_device_for(kTapMs);
        return StepStatus::Done;
    }
    error = "click window: no visible window " + path;
    // Null when not even the first class was found, and then there are no children to list.
    if (match.nearest)
        error += "; the nearest, " + class_of(match.nearest) + ", has " + children_text(match.nearest);
    return StepStatus::BadInput;
}

// Passes when any window at the path has drawn the exact text, with the height and colour where
// these are given. All three have to hold for one and the same drawn text.
StepStatus run_expect_text(Session&, const Step& step, std::string& error) {
    const std::string& path = step.args[0].text;
    std::vector<std::string> parts;
    if (bad_path("expect text", path, parts, error)) return StepStatus::BadInput;
    const FlagValue* height = step.flag("--height");
    const FlagValue* colour = step.flag("--colour");
    std::u16string text = wide(step.args[1].text);
    std::string seen;
    for (HWND w : find_path(parts).windows)
        for (const cehost::DrawnText& t : cehost::texts_drawn(w)) {
            // A COLORREF has red in its low byte, while the step writes 0xRRGGBB, so the outer
            // bytes change places: 0x0000FF, red, becomes 0xFF0000.
            DWORD rgb = (t.colour & 0xFF) << 16 | (t.colour & 0xFF00) | (t.colour >> 16 & 0xFF);
            if (t.text == text && (!height || DWORD(t.height) == height->values[0].number) &&
                (!colour || rgb == colour->values[0].number))
                return StepStatus::Done;
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%06X", unsigned(rgb));
            // Each text that did not match is kept with its height and colour, so the message
            // shows which of the three was off.
            seen +=
                " \"" + narrow(t.text) + "\" (height " + std::to_string(t.height) + ", colour " + hex + ");";
        }
    error = "expected " + path + " to have drawn \"" + step.args[1].text + "\"" +
            (height ? " at height " + height->values[0].text : std::string()) +
            (colour ? " in " + colour->values[0].text : std::string()) +
            (seen.empty() ? ", but it drew no text" : ", but it drew" + seen);
    return StepStatus::Failed;
}

} // namespace cesim
