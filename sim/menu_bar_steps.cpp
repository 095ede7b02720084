// The menu bars as a person uses them: a caption of the foreground window's bar (aygshell's over
// the shell's, or the command bar in the window) tapped where the bar drew it, and the command
// bar's buttons for `click ok|help|close`. A refusal taps nothing and says what the bar has.
#include "steps.h"
#include "text.h"

#include <ce/window.h>
#include <ce/wstring.h>
#include <cehost/clock.h>
#include <cehost/menu_bars.h>

#include <optional>
#include <string>

namespace cesim {
namespace {

constexpr int kTitleChars = 128;

std::string title_of(HWND window) {
    WCHAR title[kTitleChars] = {};
    GetWindowTextW(window, title, kTitleChars);
    return narrow(title);
}

// A caption as a person reads it: without its '&' marks ("&&" is one '&').
std::u16string readable(const std::u16string& caption) {
    std::u16string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size()) break;
        out += caption[i];
    }
    return out;
}

// The shown bar whose commands go to WINDOW or to one of its children.
std::optional<cehost::MenuBarView> bar_of(HWND window) {
    cehost::wait_device_idle(); // the bars have laid themselves out
    for (const cehost::MenuBarView& v : cehost::menu_bars())
        if (IsWindowVisible(v.bar) && (v.window == window || IsChild(window, v.window))) return v;
    return std::nullopt;
}

RECT on_screen(HWND bar, RECT r) {
    MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

std::optional<RECT> bar_button(HWND window, const std::string& which) {
    auto bar = bar_of(window);
    if (!bar) return std::nullopt;
    const std::optional<RECT>& button = which == "ok" ? bar->ok : which == "help" ? bar->help : bar->close;
    if (!button) return std::nullopt;
    return on_screen(bar->bar, *button);
}

StepStatus run_click_menubar(Session&, const Step& step, std::string& error) {
    HWND window = GetForegroundWindow();
    if (!window) {
        error = "click menubar: no window is in the foreground";
        return StepStatus::BadInput;
    }
    auto bar = bar_of(window);
    if (!bar) {
        error = "click menubar: \"" + title_of(window) + "\" has no menu bar";
        return StepStatus::BadInput;
    }
    std::u16string wanted = wide(step.args[0].text);
    std::string has;
    for (const cehost::MenuBarCaption& c : bar->captions) {
        std::u16string caption = readable(c.text);
        if (lstrcmpiW(caption.c_str(), wanted.c_str()) == 0) {
            RECT r = on_screen(bar->bar, c.client);
            tap_at((r.left + r.right) / 2, (r.top + r.bottom) / 2, "click menubar");
            return StepStatus::Done;
        }
        has += (has.empty() ? "" : ", ") + narrow(caption);
    }
    error = "click menubar: the menu bar of \"" + title_of(window) + "\" has no caption \"" +
            step.args[0].text + "\"; it has: " + (has.empty() ? "none" : has);
    return StepStatus::BadInput;
}

} // namespace cesim
