// Window classes: one list for the whole device (every process shares the module instances).
#include "class_registry.h"

#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/sync.h>
#include <ce/wstring.h>

#include <algorithm>

namespace gwes {

// Keeps the window classes in the manager's list and answers the calls that register, remove and
// describe them. The calls take the manager's lock through WmLock and hold it until they return,
// which find_class relies on while it walks the list. A name that IS_INTRESOURCE accepts is
// compared as an atom, other names as text without regard to case, and null finds nothing.
std::shared_ptr<WindowClass> find_class(WindowManager& wm, LPCWSTR name) {
    if (!name) return nullptr;
    for (auto& cls : wm.classes) {
        if (IS_INTRESOURCE(name) ? cls->atom == ATOM(reinterpret_cast<uintptr_t>(name))
                                 : ce_wcsicmp(cls->name.c_str(), name) == 0)
            return cls;
    }
    return nullptr;
}

} // namespace gwes

using namespace gwes;

CEAPI ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0] ||
        !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD process_id = GetCurrentProcessId(); // before the lock: it may make a thread record
    // Held from the lookup to push_back, so two threads cannot both find the name free and
    // register it twice.
    WmLock wm;
    if (find_class(*wm, wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->instance = wc->hInstance;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->class_extra = wc->cbClsExtra;
    cls->window_extra = wc->cbWndExtra;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    // A menu given by resource number is not a string pointer and must not be read as one, so only
    // a name is kept.
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) cls->menu = wc->lpszMenuName;
    cls->atom = wm->next_atom++;
    cls->process_id = process_id;
    wm->classes.push_back(cls);
    return cls->atom;
}

CEAPI BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
    WmLock wm;
    auto cls = find_class(*wm, name);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class stays registered while its count of windows is above zero.
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    wm->classes.erase(std::find(wm->classes.begin(), wm->classes.end(), cls));
    return TRUE;
}

CEAPI BOOL GetClassInfoW(HINSTANCE, LPCWSTR name, LPWNDCLASSW out) {
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WmLock wm;
    auto cls = find_class(*wm, name);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = WNDCLASSW{cls->style, cls->proc,   cls->class_extra, cls->window_extra, cls->instance,
                     cls->icon,  cls->cursor, cls->background,  nullptr,           name};
    return TRUE;
}

CEAPI int GetClassNameW(HWND window, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return 0;
    // Leaves room for the terminator: "COMBOBOX" into a buffer of 5 gives n = 4, the text "COMB"
    // and a return value of 4.
    int n = std::min<int>(int(w->cls->name.size()), size - 1);
    std::copy_n(w->cls->name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}
