// The probes' own top-level window, which their dialogs are modal to.
#pragma once

#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/window.h>

namespace rom {

// A visible window of class CLS (registered here once) titled TITLE; null with the last error set.
inline HWND create_probe_owner(HINSTANCE instance, const WCHAR* cls, const WCHAR* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = cls;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    return CreateWindowExW(0, cls, title, WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

} // namespace rom
