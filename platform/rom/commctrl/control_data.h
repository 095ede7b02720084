// A common control's state, kept behind the pointer in its window's extra bytes: made on first
// use, freed with the window, or with its boot when a reset or shutdown drops the window without
// its WM_DESTROY.
#pragma once

#include "boot_owned.h"

#include <ce/dialog.h>
#include <ce/window.h>

#include <optional>

namespace commctrl {

inline constexpr int kStateBytes = sizeof(void*);

template <class State> rom::BootOwned<State>& states() {
    static rom::BootOwned<State> owned;
    return owned;
}

template <class State> State& state_of(HWND window) {
    auto* s = reinterpret_cast<State*>(GetWindowLongPtrW(window, 0));
    if (!s) {
        s = states<State>().make();
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(s));
    }
    return *s;
}

template <class State> void forget_state(HWND window) {
    if (auto* s = reinterpret_cast<State*>(SetWindowLongPtrW(window, 0, 0))) states<State>().release(s);
}

// What both controls answer alike: painting by PAINT (the whole client area, so no erasing), the
// font kept in the state, the arrow keys wanted, and the state freed with the window; nothing
// for another message.
template <class State>
std::optional<LRESULT> common_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam,
                                      void (*paint)(HWND)) {
    switch (message) {
    case WM_PAINT:
        paint(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFONT:
        state_of<State>(w).font = reinterpret_cast<HFONT>(wparam);
        if (lparam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state_of<State>(w).font);
    case WM_DESTROY:
        forget_state<State>(w);
        return DefWindowProcW(w, message, wparam, lparam);
    }
    return std::nullopt;
}

// The font a control draws with: the one WM_SETFONT gave it, else the system font.
inline HFONT font_or_system(HFONT chosen) {
    return chosen ? chosen : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// A raised (or sunken) edge one pixel wide: light top and left, dark bottom and right.
inline void edge(HDC dc, const RECT& r, bool raised) {
    HBRUSH light = GetSysColorBrush(raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    HBRUSH dark = GetSysColorBrush(raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, light);
    FillRect(dc, &left, light);
    FillRect(dc, &bottom, dark);
    FillRect(dc, &right, dark);
}

LRESULT tab_control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT trackbar_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace commctrl
