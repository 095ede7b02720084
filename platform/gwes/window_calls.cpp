// Windows: creation and destruction, the tree, texts and the values of GetWindowLong.
#include "../kernel/faults.h"
#include "class_registry.h"
#include "message_queue.h"
#include "window_frame.h"
#include "window_layout.h"

#include <ce/errors.h>
#include <ce/kernel.h>

#include <algorithm>
#include <cstring>

using namespace gwes;

namespace {

constexpr WPARAM kSizeRestored = 0;

// A null wanted text matches every title, while an empty one matches only an empty title. Case is
// ignored.
bool text_matches(const std::u16string& text, LPCWSTR wanted) {
    return !wanted || ce_wcsicmp(text.c_str(), wanted) == 0;
}

// Where a new window goes in its siblings: a child at the bottom (siblings then run in the order
// they were made, as dialog controls do); a top-level window at the top, below the topmost ones
// unless it is one.
void insert_in_z_order(WindowManager& wm, Window& w) {
    // The front of the list is the top of the stack. With a topmost T above A, a new ordinary
    // window B gives T, B, A. w.parent must already be the final one, as it selects both the list
    // and the rule.
    auto& list = wm.siblings_of(w.parent);
    auto at = w.parent ? list.end() : list.begin();
    if (!w.parent && !(w.ex_style & WS_EX_TOPMOST))
        at = std::find_if(list.begin(), list.end(), [&](HWND h) {
            const Window* other = wm.find(h);
            return !other || !(other->ex_style & WS_EX_TOPMOST);
        });
    list.insert(at, w.handle);
}

// A new style may change the frame: the children keep their places in the client area.
void keep_children_in_client(WindowManager& wm, Window& w, POINT origin_before) {
    // Window rectangles are kept in screen coordinates, so children do not follow a moved client
    // origin by themselves. If the origin goes from (10,10) to (13,39), each child is shifted by
    // (3,29).
    POINT now = client_origin(&w);
    if (now.x == origin_before.x && now.y == origin_before.y) return;
    for (HWND c : w.children)
        if (Window* child = wm.find(c))
            shift_subtree(wm, *child, now.x - origin_before.x, now.y - origin_before.y);
}

// The value of a GetWindowLong index, as a pointer-wide value.
LONG_PTR* extra_slot(Window& w, int index) {
    // The index is a byte offset and the whole pointer-wide value must fit: with 8-byte values and
    // 16 extra bytes, 8 is the last index accepted. The negative check comes first because the
    // cast to size_t would turn -1 into a huge number.
    if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w.extra.size()) return nullptr;
    return reinterpret_cast<LONG_PTR*>(w.extra.data() + index);
}

// Returns a copy of the handles, so the caller can destroy these windows while top_level changes
// under it.
std::vector<HWND> owned_by(WindowManager& wm, HWND owner) {
    std::vector<HWND> out;
    for (HWND h : wm.top_level)
        if (const Window* w = wm.find(h); w && w->owner == owner) out.push_back(h);
    return out;
}

} // namespace

namespace {

// Works in two stages. Under the lock the window is built, entered in the map and the z-order, and
// invalidated if visible. Then, with that lock released, its procedure hears WM_CREATE and
// WM_SIZE; it may call window functions itself, even destroy the window. After each stage only the
// handle is used, never the Window pointer. The counted flag says whether this creation may meet
// an injected failure.
HWND create_window(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                   int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param, bool counted) {
    RECT screen = screen_rect();
    HWND handle;
    {
        WmLock wm;
        auto cls = find_class(*wm, class_name);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* p = nullptr;
        if (parent && !(p = window_of(*wm, parent))) return nullptr;
        if ((style & WS_CHILD) && !p) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        // Tested after the class and parent checks, so a call with bad arguments does not reach
        // the fault point, and before anything has been changed, so there is nothing to undo.
        if (counted && ce::kernel::fault_fires(cehost::FaultPoint::Window)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        auto w = std::make_unique<Window>();
        w->handle = handle = reinterpret_cast<HWND>(wm->next_handle);
        wm->next_handle += 4;
        w->cls = cls;
        w->text = title ? title : u"";
        w->style = style;
        w->ex_style = ex_style;
        w->proc = cls->proc;
        w->instance = instance;
        w->thread_id = GetCurrentThreadId();
        w->process_id = GetCurrentProcessId();
        w->extra.assign(size_t(cls->window_extra), 0);
        // Defaults for a top-level window: the work area if one was set, otherwise the whole
        // screen.
        RECT area = wm->work_area_set ? wm->work_area : screen;
        POINT origin{}; // of the coordinates given: the parent's client area for a child
        if (style & WS_CHILD) {
            w->parent = parent;
            w->id = reinterpret_cast<LONG_PTR>(menu);
            origin = client_origin(p);
            area = RECT{}; // a default child is empty at the origin
        } else {
            // A parent of a top-level window is its owner (its own top-level ancestor).
            while (p && p->parent)
                p = wm->find(p->parent);
            w->owner = p ? p->handle : nullptr;
        }
        // CW_USEDEFAULT in x decides y as well, and in width decides height; the caller's y or
        // height is then ignored.
        if (x == CW_USEDEFAULT) x = area.left, y = area.top;
        if (width == CW_USEDEFAULT) width = area.right - area.left, height = area.bottom - area.top;
        width = std::max(width, 0);
        height = std::max(height, 0);
        // Stored in screen coordinates: a 20 x 20 child at (10,20) in a parent whose client origin
        // is (50,50) becomes (60,70)-(80,90).
        w->rect = RECT{origin.x + x, origin.y + y, origin.x + x + width, origin.y + y + height};
        ++cls->windows;
        // Taken before w is moved into the map. The move hands over the pointer and leaves the
        // Window where it is, so the reference stays good.
        Window& made = *w;
        wm->windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(w));
        insert_in_z_order(*wm, made);
        own_queue(*wm);
        if (made.visible()) invalidate_window(*wm, made, nullptr, true);
    }
    // Position and size are the resolved ones, after defaults and clamping, but x and y are still
    // relative to the parent's client area for a child.
    CREATESTRUCTW create{param, instance, menu,        parent, height,     width,
                         y,     x,        LONG(style), title,  class_name, ex_style};
    // An answer of -1 refuses the creation. The window is already registered by then, so it goes
    // through the full DestroyWindow, and the last error is set afterwards so that nothing in the
    // destruction can replace it.
    if (call_procedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsWindow(handle)) return nullptr; // it destroyed itself
    call_procedure(handle, WM_SIZE, kSizeRestored, MAKELONG(width, height));
    return handle;
}

} // namespace

namespace gwes {

// Turns the rectangle into position and size, and passes false so that the fault point is not
// consulted for these windows.
HWND create_own_window(DWORD ex_style, LPCWSTR class_name, DWORD style, const RECT& rect) {
    return create_window(ex_style, class_name, u"", style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr, false);
}

} // namespace gwes

CEAPI HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return create_window(ex_style, class_name, title, style, x, y, width, height, parent, menu, instance,
                         param, true);
}

// Runs in steps, releasing the lock whenever procedures may run: mark the window, destroy the
// windows it owns, hide it, send WM_DESTROY down the tree, then remove it. Since a procedure can
// change anything meanwhile, each step finds the window again by its handle and keeps no pointer
// from the step before.
CEAPI BOOL DestroyWindow(HWND window) {
    std::vector<HWND> owned, tree;
    {
        WmLock wm;
        Window* w = window_of(*wm, window);
        // A second call for a window already being destroyed succeeds and does nothing, so a
        // WM_DESTROY handler that calls DestroyWindow does not start over.
        if (!w || w->destroying) return w ? TRUE : FALSE;
        if (w->thread_id != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        w->destroying = true;
        owned = owned_by(*wm, window);
    }
    for (HWND h : owned)
        DestroyWindow(h);
    {
        WmLock wm;
        // The procedures of owned windows have run since the first lookup and may have led to this
        // window's removal.
        Window* w = wm->find(window);
        if (!w) return TRUE;
        if (shown(*wm, *w)) {
            // The style bit is cleared before the area is invalidated, so that this window no
            // longer counts as covering what lies beneath it.
            RECT area = w->rect;
            w->style &= ~WS_VISIBLE;
            invalidate_screen_area(*wm, area);
        }
        tree = wm->subtree(window);
    }
    // The window hears first, while its children still exist; then each child.
    DWORD me = GetCurrentThreadId();
    for (HWND h : tree) {
        bool ours;
        {
            WmLock wm;
            Window* w = wm->find(h);
            // A descendant made by another thread is marked as well, but its procedure is not
            // called from here.
            ours = w && w->thread_id == me;
            if (w) w->destroying = true;
        }
        if (ours) call_procedure(h, WM_DESTROY, 0, 0);
    }
    WmLock wm;
    // Removal waits until every procedure has been called, so handlers can still use the handles
    // during WM_DESTROY.
    if (Window* w = wm->find(window)) wm->remove_window(*w);
    return TRUE;
}

CEAPI BOOL IsWindow(HWND window) {
    WmLock wm;
    return wm->find(window) ? TRUE : FALSE;
}

CEAPI BOOL IsWindowVisible(HWND window) {
    WmLock wm;
    Window* w = wm->find(window);
    return w && shown(*wm, *w) ? TRUE : FALSE;
}

CEAPI BOOL IsChild(HWND parent, HWND window) {
    WmLock wm;
    // Climbs the parent links, so grandchildren count too. A window is not its own child, and
    // ownership is not followed.
    for (Window* w = wm->find(window); w && w->parent; w = wm->find(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

CEAPI HWND FindWindowW(LPCWSTR class_name, LPCWSTR title) {
    WmLock wm;
    // Looks at top-level windows only, from the top of the z-order down, and returns the first
    // that fits. A class given as an atom is compared by number, one given by name without regard
    // to case.
    for (HWND h : wm->top_level) {
        const Window* w = wm->find(h);
        if (!w) continue;
        bool class_ok = !class_name || (IS_INTRESOURCE(class_name)
                                            ? w->cls->atom == ATOM(reinterpret_cast<uintptr_t>(class_name))
                                            : ce_wcsicmp(w->cls->name.c_str(), class_name) == 0);
        if (class_ok && text_matches(w->text, title)) return h;
    }
    return nullptr;
}

CEAPI HWND GetWindow(HWND window, UINT relation) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    // For a top-level window the siblings are the other top-level windows. The list runs from top
    // to bottom: in A, B, C the next of B is C and its previous is A. Past either end the answer
    // is null, with no error set here.
    const auto& list = wm->siblings_of(w->parent);
    auto at = std::find(list.begin(), list.end(), window);
    switch (relation) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        return at == list.end() || at + 1 == list.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return at == list.begin() || at == list.end() ? nullptr : *(at - 1);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

CEAPI HWND GetParent(HWND window) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return nullptr;
    return w->child() ? w->parent : w->owner;
}

CEAPI HWND SetParent(HWND window, HWND parent) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return nullptr;
    Window* p = nullptr;
    if (parent && !(p = window_of(*wm, parent))) return nullptr;
    // Climbs from the new parent to its top-level window. Meeting w on the way would close a loop
    // in the tree, and walks up the parents would then never end.
    for (Window* at = p; at; at = wm->find(at->parent))
        if (at == w) { // a window cannot go below itself
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND old = w->parent;
    // Taken out of the old list while w->parent still names the old parent; insert_in_z_order
    // below needs the new one.
    auto& from = wm->siblings_of(old);
    from.erase(std::remove(from.begin(), from.end(), window), from.end());
    // The window keeps its place relative to its parent's client origin.
    Window* o = wm->find(old);
    // For example, a window at (60,70) whose parent's client origin moves from (50,50) to (100,0)
    // is shifted by (50,-50) to (110,20), and so stays at (10,20) inside the parent.
    POINT from_origin = client_origin(o), to_origin = client_origin(p);
    shift_subtree(*wm, *w, to_origin.x - from_origin.x, to_origin.y - from_origin.y);
    w->parent = parent;
    if (p)
        w->style |= WS_CHILD;
    else
        w->style &= ~WS_CHILD;
    insert_in_z_order(*wm, *w);
    invalidate_window(*wm, *w, nullptr, true);
    // Null is also the result for a window that had no parent, so it does not by itself mean
    // failure.
    return old;
}

CEAPI DWORD GetWindowThreadProcessId(HWND window, LPDWORD process_id) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return 0;
    if (process_id) *process_id = w->process_id;
    return w->thread_id;
}

CEAPI int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
    // Checked first because every later path, including the unknown window, writes at least the
    // terminator.
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) {
        buffer[0] = 0;
        return 0;
    }
    // One place is kept for the terminator: "abcdef" with size 4 gives "abc" and returns 3.
    int n = std::min<int>(int(w->text.size()), size - 1);
    std::copy_n(w->text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

CEAPI int GetWindowTextLengthW(HWND window) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    return w ? int(w->text.size()) : 0;
}

// The window's procedure decides: DefWindowProc stores the text.
CEAPI BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent with no lock held here, since the procedure that answers may call window functions
    // itself.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

CEAPI LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE:
        return LONG_PTR(w->style);
    case GWL_EXSTYLE:
        return LONG_PTR(w->ex_style);
    case GWL_USERDATA:
        return w->user_data;
    case GWL_ID:
        return w->id;
    case GWL_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->child() ? w->parent : w->owner);
    }
    // The named indices are negative, so offsets from 0 up reach the window's extra bytes.
    if (LONG_PTR* slot = extra_slot(*w, index)) return *slot;
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

CEAPI LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    LONG_PTR old = 0;
    UINT changed = 0;
    {
        WmLock wm;
        Window* w = window_of(*wm, window);
        if (!w) return 0;
        // Measured before the switch, because a new style can alter the frame and the old origin
        // could not be recovered afterwards.
        POINT frame_before = client_origin(w);
        switch (index) {
        case GWL_WNDPROC:
            // Messages are delivered through this pointer, so null is refused and the old
            // procedure stays.
            if (!value) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_STYLE:
            old = LONG_PTR(w->style);
            w->style = DWORD(value);
            changed = WM_STYLECHANGED;
            break;
        case GWL_EXSTYLE:
            old = LONG_PTR(w->ex_style);
            w->ex_style = DWORD(value);
            break;
        case GWL_USERDATA:
            old = w->user_data;
            w->user_data = value;
            break;
        case GWL_ID:
            old = w->id;
            w->id = value;
            break;
        // GWL_HINSTANCE and GWL_HWNDPARENT can be read but not set: they end up here, and being
        // negative they fail with ERROR_INVALID_INDEX.
        default:
            LONG_PTR* slot = extra_slot(*w, index);
            if (!slot) {
                SetLastError(ERROR_INVALID_INDEX);
                return 0;
            }
            old = *slot;
            *slot = value;
        }
        if (index == GWL_STYLE || index == GWL_EXSTYLE) keep_children_in_client(*wm, *w, frame_before);
        if (changed && shown(*wm, *w)) invalidate_window(*wm, *w, nullptr, true);
    }
    // A success whose old value is 0 leaves the last error at 0, as callers check it.
    if (!old) SetLastError(0);
    return old;
}

CEAPI LONG GetWindowLongW(HWND window, int index) {
    // LONG holds 32 bits, so where pointers are wider a handle or procedure must be read through
    // GetWindowLongPtrW.
    return LONG(GetWindowLongPtrW(window, index));
}

CEAPI LONG SetWindowLongW(HWND window, int index, LONG value) {
    return LONG(SetWindowLongPtrW(window, index, value));
}

// The result is the earlier state, nonzero if the window was disabled, and not a sign of success.
CEAPI BOOL EnableWindow(HWND window, BOOL enable) {
    bool was_disabled;
    {
        WmLock wm;
        Window* w = window_of(*wm, window);
        if (!w) return FALSE;
        was_disabled = (w->style & WS_DISABLED) != 0;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        // Nothing changed, so no WM_ENABLE is sent. Enabling an enabled window compares false with
        // false and returns here.
        if (was_disabled == !enable) return was_disabled;
    }
    SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

CEAPI BOOL IsWindowEnabled(HWND window) {
    WmLock wm;
    Window* w = window_of(*wm, window);
    // Only the window's own style is looked at; a disabled parent does not make its children
    // report disabled.
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
