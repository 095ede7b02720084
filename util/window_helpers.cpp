/*
 * Two groups of functions share this code. The first records windows as a linked tree of nodes,
 * then uses that tree to move the same windows once the area holding them has changed size. The
 * tree must therefore be taken before the change, passed to ResizeChildWindows after it, and freed
 * last. The second group walks class and title paths down from a top-level window and can replace
 * the window procedure of the window it finds. The groups share no state: the first keeps
 * everything in the caller's tree, the second in the caller's strings.
 */
#include "util/window_helpers.h"

#include <ce/kernel.h>

#include <cstdlib>
#include <string>

namespace {

// Includes the terminating null, so at most 255 characters of a class or title are compared.
constexpr int kMatchChars = 256;
constexpr WCHAR kSeparator = u'\\';
constexpr const char16_t kMenuBarClass[] = u"menu_worker";
constexpr const char16_t kInputPanelClass[] = u"SipWndClass";

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

LONG height_of(const RECT& r) {
    return r.bottom - r.top;
}

// Components of a path, split in place; each call has its own position.
class PathTokens {
  public:
    explicit PathTokens(LPWSTR path) : next_(path) {}
    bool more() const { return next_ != nullptr; }
    // The next component (possibly empty), or null when the path is used up.
    LPWSTR take() {
        LPWSTR component = next_;
        if (!component) return nullptr;
        LPWSTR end = component;
        while (*end && *end != kSeparator)
            ++end;
        // Stepping past the separator leaves a non-null position even at the end of the string, so
        // "a\" gives "a", then an empty component, then null.
        if (*end) {
            *end = 0;
            next_ = end + 1;
        } else {
            next_ = nullptr;
        }
        return component;
    }

  private:
    LPWSTR next_;
};

// Case is ignored here, while recorded_height compares class names exactly.
bool matches(LPCWSTR wanted, LPCWSTR actual) {
    return !wanted[0] || lstrcmpiW(wanted, actual) == 0;
}

HWND child_matching(HWND parent, LPCWSTR class_name, LPCWSTR title) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Zeroed so that a failed read leaves an empty string, which matches only an empty
        // component.
        WCHAR name[kMatchChars] = {};
        WCHAR text[kMatchChars] = {};
        GetClassNameW(child, name, kMatchChars);
        GetWindowTextW(child, text, kMatchChars);
        if (matches(class_name, name) && matches(title, text)) return child;
    }
    return nullptr;
}

// FindWindowW takes null as its wildcard, whereas matches() takes an empty string; this converts
// between the two.
LPCWSTR any_if_empty(LPCWSTR component) {
    return component && component[0] ? component : nullptr;
}

LXWindowRects* new_node(HWND window, LXWindowRects* parent_node) {
    // LPTR zeroes the memory, so the links and ChildCount need no setting here.
    auto* node = static_cast<LXWindowRects*>(LocalAlloc(LPTR, sizeof(LXWindowRects)));
    if (!node) return nullptr;
    node->Window = window;
    node->ParentNode = parent_node;
    if (window) {
        node->Parent = GetParent(window);
        GetWindowRectScreenToClient(window, &node->WindowRect);
        GetClientRect(window, &node->ClientRect);
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &node->WindowRect, 0);
        node->ClientRect = node->WindowRect;
    }
    return node;
}

// Records the windows from FIRST on (following GW_HWNDNEXT) as children of NODE, each with its
// own children; false when memory ran out (what was built stays linked for freeing).
bool record_children(LXWindowRects* node, HWND first) {
    LXWindowRects* last = nullptr;
    for (HWND window = first; window; window = GetWindow(window, GW_HWNDNEXT)) {
        LXWindowRects* child = new_node(window, node);
        if (!child) return false;
        // The child is linked before its own children are recorded, so a failure deeper down still
        // leaves every node reachable from the root.
        child->PrevSibling = last;
        (last ? last->NextSibling : node->FirstChild) = child;
        last = child;
        ++node->ChildCount;
        if (!record_children(child, GetWindow(window, GW_CHILD))) return false;
    }
    return true;
}

// A recorded handle may since have been destroyed or given another parent, and then its recorded
// rectangle no longer applies.
bool still_in_place(const LXWindowRects* node) {
    return IsWindow(node->Window) && GetParent(node->Window) == node->Parent;
}

// The recorded height of the desktop's child of class NAME; 0 when there is none.
LONG recorded_height(const LXWindowRects* desktop, LPCWSTR name) {
    for (const LXWindowRects* child = desktop->FirstChild; child; child = child->NextSibling) {
        WCHAR class_name[kMatchChars] = {};
        GetClassNameW(child->Window, class_name, kMatchChars);
        if (lstrcmpW(class_name, name) == 0) return height_of(child->WindowRect);
    }
    return 0;
}

// Both stay 0 below the desktop, which reduces the extra tests in follow() to a plain comparison
// with the bottom edge.
struct Gaps {
    LONG menu_bar = 0;
    LONG input_panel = 0;
};

// Where a child at OLD goes when the area moves from BEFORE to AFTER.
RECT follow(RECT r, const RECT& before, const RECT& after, bool desktop, const Gaps& gaps) {
    LONG dl = after.left - before.left, dr = after.right - before.right;
    // A child covering the full width stretches with both edges. If the area goes from 0..240 to
    // 0..320, a child at 0..240 becomes 0..320.
    if (r.left <= before.left && r.right >= before.right) {
        r.left += dl;
        r.right += dr;
    } else {
        // A narrower child keeps its width. On the desktop it follows the nearer edge: in the same
        // example 200..230 is 10 from the right and 200 from the left, so it moves by 80 to
        // 280..310. Inside a window it follows the left edge.
        LONG d = desktop && std::abs(r.left - before.left) > std::abs(r.right - before.right) ? dr : dl;
        r.left += d;
        r.right += d;
    }
    LONG dt = after.top - before.top, db = after.bottom - before.bottom;
    // A window that stops above the menu bar, or above the menu bar and input panel, also counts
    // as full height. With a bottom of 320, a bar of 26 and a panel of 80, bottoms of 294 and 214
    // qualify, and each keeps its gap when the bottom moves.
    bool spans =
        r.top <= before.top && (r.bottom >= before.bottom || r.bottom == before.bottom - gaps.menu_bar ||
                                r.bottom == before.bottom - gaps.menu_bar - gaps.input_panel);
    if (spans) {
        r.top += dt;
        r.bottom += db;
    } else {
        LONG d = desktop && std::abs(r.top - before.top) > std::abs(r.bottom - before.bottom) ? db : dt;
        r.top += d;
        r.bottom += d;
    }
    return r;
}

} // namespace

CEAPI BOOL GetWindowRectScreenToClient(HWND window, RECT* rect) {
    if (!rect || !GetWindowRect(window, rect)) return FALSE;
    // Only WS_CHILD windows are converted; others, owned ones included, keep screen coordinates.
    if (!(DWORD(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD)) return TRUE;
    HWND parent = GetParent(window);
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ScreenToClient(parent, &corners[0]);
    ScreenToClient(parent, &corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return TRUE;
}

CEAPI BOOL GetWindowRects(HWND window, LXWindowRects** tree) {
    if (!tree) return FALSE;
    *tree = nullptr;
    LXWindowRects* root = new_node(window, nullptr);
    if (!root) return FALSE;
    // With both arguments null, FindWindowW returns a top-level window from which the sibling walk
    // starts.
    HWND first = window ? GetWindow(window, GW_CHILD) : FindWindowW(nullptr, nullptr);
    if (!record_children(root, first)) {
        FreeWindowRects(root);
        return FALSE;
    }
    *tree = root;
    return TRUE;
}

CEAPI BOOL FreeWindowRects(LXWindowRects* tree) {
    if (!tree) return TRUE;
    for (LXWindowRects* child = tree->FirstChild; child;) {
        // Read before the call, because the child is freed by it. Links in a parent are not
        // cleared, so pass the root.
        LXWindowRects* next = child->NextSibling;
        FreeWindowRects(child);
        child = next;
    }
    LocalFree(tree);
    return TRUE;
}

CEAPI BOOL ResizeChildWindows(LXWindowRects* node) {
    if (!node) return TRUE;
    bool desktop = node->Window == nullptr;
    RECT area{};
    if (desktop) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    } else {
        if (!still_in_place(node)) return TRUE;
        GetClientRect(node->Window, &area);
    }
    // An unchanged area ends the descent here, leaving the whole subtree alone.
    if (same_rect(area, node->ClientRect)) return TRUE;
    Gaps gaps;
    if (desktop) {
        gaps.menu_bar = recorded_height(node, kMenuBarClass);
        gaps.input_panel = recorded_height(node, kInputPanelClass);
    }
    for (LXWindowRects* child = node->FirstChild; child; child = child->NextSibling) {
        if (!still_in_place(child)) continue;
        // The snapshot is never updated. Top-level windows are always placed from their recorded
        // rectangle, without checking whether they have moved since.
        RECT old = child->WindowRect;
        if (!desktop) {
            GetWindowRectScreenToClient(child->Window, &old);
            if (!same_rect(old, child->WindowRect)) continue; // the application moved it
        }
        RECT moved = follow(old, node->ClientRect, area, desktop, gaps);
        if (!desktop && same_rect(moved, child->WindowRect)) continue;
        MoveWindow(child->Window, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top,
                   TRUE);
        // Must follow MoveWindow, since the call compares the child's new client area with the
        // recorded one. Grandchildren the application has already laid out while handling the
        // resize are then skipped as moved.
        ResizeChildWindows(child);
    }
    return TRUE;
}

CEAPI HWND FindWindowEx(LPWSTR class_path, LPWSTR title_path) {
    if (!class_path) return nullptr;
    PathTokens classes(class_path);
    // A missing or empty title path matches anything at every depth.
    bool any_title = !title_path || !title_path[0];
    PathTokens titles(any_title ? nullptr : title_path);
    LPCWSTR title = any_title ? u"" : titles.take();
    HWND found = FindWindowW(any_if_empty(classes.take()), any_if_empty(title));
    // The shorter path sets the depth, unless titles are ignored. Each level keeps its first match
    // and does not go back to try a sibling. For classes "Dialog\Edit" and titles "\Name", a
    // Dialog with any title is taken first, then its child Edit titled "Name".
    while (found && classes.more() && (any_title || titles.more())) {
        LPCWSTR class_name = classes.take();
        title = any_title ? u"" : titles.take();
        found = child_matching(found, class_name, title);
    }
    return found;
}

CEAPI BOOL SubclassWindowByHandle(HWND window, WNDPROC new_proc, WNDPROC* old_proc) {
    LONG_PTR current = GetWindowLongPtrW(window, GWL_WNDPROC);
    if (!current) return FALSE;
    // Already installed: old_proc is left untouched, so the caller's saved procedure is not
    // replaced by new_proc itself, which would then call itself endlessly.
    if (current == reinterpret_cast<LONG_PTR>(new_proc)) return TRUE;
    SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(new_proc));
    if (old_proc) *old_proc = reinterpret_cast<WNDPROC>(current);
    return TRUE;
}

CEAPI BOOL SubclassWindowByClassAndName(LPCWSTR class_path, LPCWSTR title_path, WNDPROC new_proc, BOOL wait,
                                        HWND* window, WNDPROC* old_proc) {
    if (!class_path) return FALSE;
    // With wait set, this repeats without a time limit until a window is found.
    for (;;) {
        // FindWindowEx takes its paths apart: each try gets fresh copies.
        std::u16string classes = class_path;
        std::u16string titles = title_path ? title_path : u"";
        HWND found = FindWindowEx(classes.data(), title_path ? titles.data() : nullptr);
        // Written on every try, so it holds null when the search fails.
        if (window) *window = found;
        // Once a window is found, a failure to subclass it is returned rather than retried, even
        // with wait set.
        if (found) return SubclassWindowByHandle(found, new_proc, old_proc);
        if (!wait) return FALSE;
        Sleep(0); // at once again, letting the window's maker run
    }
}
