// The state a control keeps beside its window, one table per control class. Controls run on
// their window's thread; the lock lets cesim and tests read them from others. Window handles
// start afresh with each boot, whose windows go without WM_DESTROY: a table forgets the states
// of an earlier boot.
#pragma once

#include <ce/window.h>

#include <map>
#include <mutex>
#include <optional>

namespace gwes {

// The boot the window manager's state belongs to.
int window_boot();

template <class State> class ControlStates {
  public:
    // Runs F on WINDOW's state (made on first use) under the lock; F's result.
    template <class F> auto with(HWND window, F f) {
        std::lock_guard g(lock_);
        return f(current()[window]);
    }
    std::optional<State> copy(HWND window) {
        std::lock_guard g(lock_);
        auto& states = current();
        auto it = states.find(window);
        if (it == states.end()) return std::nullopt;
        return it->second;
    }
    void forget(HWND window) {
        std::lock_guard g(lock_);
        current().erase(window);
    }

  private:
    std::map<HWND, State>& current() {
        int boot = window_boot();
        if (boot != boot_) {
            states_.clear();
            boot_ = boot;
        }
        return states_;
    }
    std::mutex lock_;
    std::map<HWND, State> states_;
    int boot_ = -1;
};

// What every control answers alike: no erasing of its own (its painting covers it), the font
// kept in its state, and its state forgotten with it (then the default procedure runs on).
template <class State>
std::optional<LRESULT> common_control_message(ControlStates<State>& states, HWND w, UINT message,
                                              WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        states.with(w, [&](State& s) { s.font = reinterpret_cast<HFONT>(wparam); });
        if (lparam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(states.with(w, [](State& s) { return s.font; }));
    case WM_DESTROY:
        states.forget(w);
        break;
    }
    return std::nullopt;
}

// What controls share: telling the parent, the parent's colours, the font.
void notify_parent(HWND control, WORD code);
// The brush the parent answers MESSAGE (WM_CTLCOLOR*) with, DC's colours set by it.
HBRUSH parent_brush(HWND control, HDC dc, UINT message);
HFONT control_font(HFONT chosen);
int text_width(HDC dc, const std::u16string& text, size_t count);

// What cesim reads of the controls.
struct ListModel;
std::optional<ListModel> list_box_model(HWND window, HFONT* font);
std::optional<ListModel> combo_box_model(HWND window, HWND* dropped_list, HFONT* font);
std::optional<UINT> button_check_of(HWND window);

// The controls' window procedures.
LRESULT button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT static_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT list_box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT combo_box_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT combo_list_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace gwes
