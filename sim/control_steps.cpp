// Dialogs and their controls as a person uses them: the controls listed, tapped, a list's item
// chosen, text typed as the input panel types it, the caption's buttons, and the controls
// checked. A refusal changes nothing on the device and says what exists.
#include "steps.h"
#include "text.h"
#include "typing.h"

#include <ce/commctrl.h>
#include <ce/shellapi.h>
#include <ce/window.h>
#include <cehost/clock.h>
#include <cehost/controls.h>
#include <cehost/input.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace cesim {
namespace {

constexpr DWORD kTapMs = 50;
constexpr int kTextChars = 256;

std::string class_of(HWND w) {
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    return narrow(name);
}

std::string text_of(HWND w) {
    WCHAR text[kTextChars] = {};
    GetWindowTextW(w, text, kTextChars);
    return narrow(text);
}

// The window a step works on: the top-level window titled by --in (or the argument), else the
// foreground window.
HWND target_window(const std::string& title) {
    if (title.empty()) return GetForegroundWindow();
    std::u16string wanted = wide(title);
    return FindWindowW(nullptr, wanted.c_str());
}

std::string in_title(const Step& step, size_t positional) {
    if (const FlagValue* in = step.flag("--in"); in && !in->values.empty()) return in->values[0].text;
    return step.args.size() > positional ? step.args[positional].text : std::string();
}

// The controls of DIALOG in tab order, with those of its child pages; a combo box's edit child is
// part of the combo box.
void collect(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
        if (class_of(c) != "COMBOBOX") collect(c, out);
    }
}
std::vector<HWND> controls_of(HWND dialog) {
    std::vector<HWND> out;
    if (dialog) collect(dialog, out);
    return out;
}

HWND control_by_id(HWND dialog, int id) {
    for (HWND c : controls_of(dialog))
        if (GetWindowLongW(c, GWL_ID) == id) return c;
    return nullptr;
}

std::string joined(const std::vector<std::u16string>& items) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : ",") + narrow(item);
    return out;
}

// What a control of a program's own answers MESSAGE, asked on its thread; -1 when the program
// does not answer within a second of device time (it waits on something else).
constexpr UINT kAnswerMs = 1000;
LRESULT ask(HWND c, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(c, message, wparam, lparam, SMTO_ABORTIFHUNG, kAnswerMs, &result)) return -1;
    return LRESULT(result);
}

// A tab control's tab captions and selection, as the control answers them.
struct Tabs {
    std::vector<std::u16string> items;
    int selected = -1;
};
std::optional<Tabs> tabs_of(HWND c) {
    if (class_of(c) != "SysTabControl32") return std::nullopt;
    Tabs t;
    int count = int(ask(c, TCM_GETITEMCOUNT));
    for (int i = 0; i < count; ++i) {
        WCHAR text[kTextChars] = {};
        TCITEMW item{TCIF_TEXT, 0, 0, text, kTextChars, -1, 0};
        ask(c, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        t.items.push_back(text);
    }
    t.selected = int(ask(c, TCM_GETCURSEL));
    return t;
}

// The items a person sees in a list, a combo box's list or a tab control's row of tabs.
std::optional<std::vector<std::u16string>> items_of(HWND c) {
    if (auto list = cehost::list_contents(c)) return list->items;
    if (auto tabs = tabs_of(c)) return tabs->items;
    return std::nullopt;
}

// One line of `controls`: id, class, text, state, rectangle in the dialog, a list's items.
std::string describe(HWND dialog, HWND c) {
    LONG style = GetWindowLongW(c, GWL_STYLE);
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    std::string line =
        std::to_string(GetWindowLongW(c, GWL_ID)) + " " + class_of(c) + " \"" + text_of(c) + "\"";
    if (auto check = cehost::button_check(c)) line += *check ? " checked" : " unchecked";
    line += IsWindowEnabled(c) ? " enabled" : " disabled";
    line += (style & WS_VISIBLE) ? " shown" : " hidden";
    line += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
            "," + std::to_string(r.bottom) + ")";
    if (auto list = cehost::list_contents(c))
        line += " items \"" + joined(list->items) + "\" selected " + std::to_string(list->selected);
    if (auto tabs = tabs_of(c))
        line += " items \"" + joined(tabs->items) + "\" selected " + std::to_string(tabs->selected);
    if (class_of(c) == "msctls_trackbar32")
        line += " range " + std::to_string(ask(c, TBM_GETRANGEMIN)) + ".." +
                std::to_string(ask(c, TBM_GETRANGEMAX)) + " position " + std::to_string(ask(c, TBM_GETPOS));
    return line;
}

std::string id_list(HWND dialog) {
    std::string out;
    for (HWND c : controls_of(dialog))
        out += (out.empty() ? "" : ", ") + std::to_string(GetWindowLongW(c, GWL_ID)) + " " + class_of(c);
    return out.empty() ? "none" : out;
}

void tap_centre(const RECT& r, const std::string& verb) {
    tap_at((r.left + r.right) / 2, (r.top + r.bottom) / 2, verb);
}

// The window and the control a step names; false with ERROR (what exists) when it names none.
bool find_control(const Step& step, size_t title_arg, HWND& dialog, HWND& control, std::string& error) {
    dialog = target_window(in_title(step, title_arg));
    if (!dialog) {
        error = std::string(step.verb->name) + ": no window \"" + in_title(step, title_arg) + "\"";
        return false;
    }
    control = control_by_id(dialog, int(step.args[0].number));
    if (control) return true;
    error = std::string(step.verb->name) + ": \"" + text_of(dialog) + "\" has no control " +
            step.args[0].text + "; it has: " + id_list(dialog);
    return false;
}

// Taps the open list's scroll bar arrows until its rows show INDEX; false when they cannot.
bool scroll_into_view(HWND control, int index, cehost::ListContents& list) {
    for (size_t taps = 0; taps <= list.items.size(); ++taps) {
        LONG shown =
            list.row_height > 0 ? (list.drop_rows->bottom - list.drop_rows->top) / list.row_height : 0;
        if (index >= list.top && index < list.top + shown) return true;
        auto bar = cehost::scroll_bar_view(list.list, true);
        if (!bar) return false;
        tap_centre(index < list.top ? bar->back_arrow : bar->forward_arrow, "choose control");
        auto now = cehost::list_contents(control);
        if (!now || !now->drop_rows) return false;
        list = *now;
    }
    return false;
}

} // namespace

void tap_at(LONG x, LONG y, const std::string& verb) {
    std::cout << verb << ": tap at (" << x << ", " << y << ")" << std::endl;
    cehost::touch_screen(int(x), int(y), true);
    cehost::run_device_for(kTapMs);
    cehost::touch_screen(int(x), int(y), false);
    cehost::run_device_for(kTapMs);
}

StepStatus run_controls(Session&, const Step& step, std::string& error) {
    HWND dialog = target_window(step.args.empty() ? "" : step.args[0].text);
    if (!dialog) {
        error = "controls: no window \"" +
                (step.args.empty() ? std::string("(foreground)") : step.args[0].text) + "\"";
        return StepStatus::BadInput;
    }
    std::cout << "controls of \"" << text_of(dialog) << "\":" << std::endl;
    for (HWND c : controls_of(dialog))
        std::cout << "  " << describe(dialog, c) << std::endl;
    return StepStatus::Done;
}

StepStatus run_click_control(Session&, const Step& step, std::string& error) {
    HWND dialog, control;
    if (!find_control(step, 99, dialog, control, error)) return StepStatus::BadInput;
    RECT r;
    GetWindowRect(control, &r);
    tap_centre(r, "click control");
    return StepStatus::Done;
}

StepStatus run_click_frame(Session&, const Step& step, std::string& error) {
    std::string which(step.verb->name.substr(step.verb->name.rfind(' ') + 1));
    cehost::FrameButton button = which == "ok"     ? cehost::FrameButton::Ok
                                 : which == "help" ? cehost::FrameButton::Help
                                                   : cehost::FrameButton::Close;
    HWND window = GetForegroundWindow();
    if (!window) {
        error = "click " + which + ": no window is in the foreground";
        return StepStatus::BadInput;
    }
    if (auto r = cehost::frame_button(window, button)) {
        tap_centre(*r, "click " + which);
        return StepStatus::Done;
    }
    if (auto r = bar_button(window, which)) { // a caption-less window's command bar
        tap_centre(*r, "click " + which);
        return StepStatus::Done;
    }
    // A caption-less window with the OK style has its "ok" at the task bar's right end.
    HWND task_bar = FindWindowW(SHELL_TASKBAR_CLASS, nullptr);
    bool bar_ok = button == cehost::FrameButton::Ok && task_bar &&
                  (DWORD(GetWindowLongW(window, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) &&
                  (DWORD(GetWindowLongW(window, GWL_STYLE)) & WS_CAPTION) != WS_CAPTION;
    if (bar_ok) {
        RECT r;
        GetWindowRect(task_bar, &r);
        tap_at(r.right - 8, (r.top + r.bottom) / 2, "click ok");
        return StepStatus::Done;
    }
    std::string has;
    for (auto [name, b] :
         {std::pair{"ok", cehost::FrameButton::Ok}, std::pair{"help", cehost::FrameButton::Help},
          std::pair{"close", cehost::FrameButton::Close}})
        if (cehost::frame_button(window, b) || bar_button(window, name))
            has += (has.empty() ? "" : ", ") + std::string(name);
    error = "click " + which + ": \"" + text_of(window) + "\" has no " + which +
            " button; it has: " + (has.empty() ? "none" : has);
    return StepStatus::BadInput;
}

StepStatus run_choose_control(Session&, const Step& step, std::string& error) {
    HWND dialog, control;
    if (!find_control(step, 99, dialog, control, error)) return StepStatus::BadInput;
    auto items = items_of(control);
    if (!items) {
        error = "choose control: " + step.args[0].text + " is a " + class_of(control) + ", not a list";
        return StepStatus::BadInput;
    }
    int index = -1;
    for (size_t i = 0; i < items->size(); ++i)
        if (narrow((*items)[i]) == step.args[1].text) index = int(i);
    if (index < 0) {
        error = "choose control: " + step.args[0].text + " has no item \"" + step.args[1].text +
                "\"; it holds: " + joined(*items);
        return StepStatus::BadInput;
    }
    auto list = cehost::list_contents(control);
    if (!list) { // a tab control: its tab is tapped
        RECT tab{};
        ask(control, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&tab));
        MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&tab), 2);
        tap_centre(tab, "choose control");
        return StepStatus::Done;
    }
    if (!list->drop_rows) { // a combo box: its list opens first
        RECT r;
        GetWindowRect(control, &r);
        // An editable one opens from its button right of the field, as a person taps it: a tap on
        // the field only gives it the focus.
        if (HWND field = GetWindow(control, GW_CHILD)) {
            RECT f;
            GetWindowRect(field, &f);
            if (f.right < r.right) r.left = f.right;
        }
        tap_centre(r, "choose control");
        list = cehost::list_contents(control);
        if (!list || !list->drop_rows) {
            error = "choose control: the list of " + step.args[0].text + " did not open";
            return StepStatus::Failed;
        }
    }
    if (!scroll_into_view(control, index, *list)) {
        error = "choose control: the list of " + step.args[0].text + " does not scroll to \"" +
                step.args[1].text + "\"";
        return StepStatus::Failed;
    }
    const RECT& rows = *list->drop_rows;
    LONG y = rows.top + (index - list->top) * list->row_height + list->row_height / 2;
    tap_at((rows.left + rows.right) / 2, y, "choose control");
    return StepStatus::Done;
}

StepStatus run_type(Session&, const Step& step, std::string& error) {
    if (!type_as_input_panel(wide(step.args[0].text))) {
        error = "type: no window has the focus";
        return StepStatus::BadInput;
    }
    cehost::run_device_for(kTapMs);
    return StepStatus::Done;
}

namespace {

struct StateFlag {
    std::string_view flag;
    bool (*holds)(HWND control);
};
constexpr StateFlag kStateFlags[] = {
    {"--checked", [](HWND c) { return cehost::button_check(c).value_or(0) != 0; }},
    {"--unchecked",
     [](HWND c) { return cehost::button_check(c).has_value() && *cehost::button_check(c) == 0; }},
    {"--enabled", [](HWND c) { return IsWindowEnabled(c) != FALSE; }},
    {"--disabled", [](HWND c) { return IsWindowEnabled(c) == FALSE; }},
    {"--shown", [](HWND c) { return (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) != 0; }},
    {"--hidden", [](HWND c) { return (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) == 0; }},
};

} // namespace

StepStatus run_expect_control(Session&, const Step& step, std::string& error) {
    HWND dialog, control;
    if (!find_control(step, 99, dialog, control, error)) return StepStatus::BadInput;
    std::string seen = describe(dialog, control);
    if (step.args.size() > 1 && text_of(control) != step.args[1].text) {
        error =
            "expected control " + step.args[0].text + " to read \"" + step.args[1].text + "\", got " + seen;
        return StepStatus::Failed;
    }
    for (const StateFlag& s : kStateFlags)
        if (step.flag(s.flag) && !s.holds(control)) {
            error = "expected control " + step.args[0].text + " " + std::string(s.flag.substr(2)) + ", got " +
                    seen;
            return StepStatus::Failed;
        }
    if (const FlagValue* items = step.flag("--items")) {
        auto held = items_of(control);
        std::string want = items->values.empty() ? "" : items->values[0].text;
        if (!held || joined(*held) != want) {
            error = "expected control " + step.args[0].text + " to hold \"" + want + "\", got " + seen;
            return StepStatus::Failed;
        }
    }
    return StepStatus::Done;
}

} // namespace cesim
