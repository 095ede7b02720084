// Frame layout, drawing and taps: the caption bar (title, OK, ? and × buttons), the borders and
// the scroll bars around a window's client area.
#include "window_frame.h"

#include "scroll_bar.h"
#include "window_layout.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/message_box.h>
#include <ce/registry.h>
#include <ce/window.h>

#include <algorithm>
#include <atomic>

namespace gwes {
namespace {

constexpr int kBaseLogPixels = 96;
constexpr int kBaseCaption = 26, kBaseBorder = 1, kBaseDlgFrame = 3, kBaseScroll = 13;
constexpr int kOkWidthPercent = 150; // the OK button is wider than the square ones: it has a word
constexpr LPCWSTR kGweKey = u"System\\GWE";

// Atomics let frame_sizes read these without a lock, also while the manager's lock is held.
std::atomic<ULONG> g_log_x{kBaseLogPixels}, g_log_y{kBaseLogPixels};
std::atomic<int> g_vscroll{0}, g_hscroll{0}; // from the registry; 0 = the scaled default

int scaled(int at_base, ULONG log_pixels) {
    // The division rounds down: a 13-pixel bar at 120 pixels per inch becomes 1560 / 96 = 16.
    // Below 96 a 1-pixel border becomes 0.
    return int(ULONG(at_base) * log_pixels / kBaseLogPixels);
}

LONG width_of(const RECT& r) {
    return r.right - r.left;
}
LONG height_of(const RECT& r) {
    return r.bottom - r.top;
}
bool inside(const RECT& r, POINT p) {
    // Right and bottom edges are outside, so an empty rectangle, which marks an absent part, never
    // contains a point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
RECT inset(const RECT& r, LONG by) {
    RECT out{r.left + by, r.top + by, r.right - by, r.bottom - by};
    // A rectangle too small for the inset collapses to an empty one instead of turning inside out:
    // 0..4 inset by 3 would give 3..1 and becomes 3..3.
    out.right = std::max(out.right, out.left);
    out.bottom = std::max(out.bottom, out.top);
    return out;
}

int border_of(const Window& w, const FrameSizes& s) {
    // Tested before WS_BORDER because WS_CAPTION contains both bits, and a captioned window gets
    // the wider dialog frame.
    if (w.style & WS_DLGFRAME) return s.dlgframe;
    if (w.style & WS_BORDER) return s.border;
    return 0;
}

bool has_caption(const Window& w) {
    // WS_CAPTION is two bits, so both must be set; a plain non-zero test would give every bordered
    // window a caption.
    return (w.style & WS_CAPTION) == WS_CAPTION;
}

// A missing value, a wrong type, 0 and anything above 0xFFFF all give 0, which frame_sizes takes
// as "use the scaled default".
int read_size(HKEY key, LPCWSTR name) {
    DWORD value = 0, type = 0, bytes = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || value == 0 || value > 0xFFFF)
        return 0;
    return int(value);
}

void fill(HDC dc, const RECT& r, int colour) {
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// A raised 3-D edge one pixel wide: light top-left, shadow bottom-right.
void raised_edge(HDC dc, const RECT& r) {
    if (width_of(r) < 2 || height_of(r) < 2) return;
    fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNSHADOW);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNSHADOW);
}

void caption_button(HDC dc, const RECT& r, LPCWSTR label) {
    // An absent button has an empty rectangle, so paint_frame can call this for all three buttons
    // without checking styles.
    if (width_of(r) <= 0) return;
    fill(dc, r, COLOR_BTNFACE);
    raised_edge(dc, r);
    RECT text = r;
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, label, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

RECT relative(const RECT& r, const RECT& to) {
    return RECT{r.left - to.left, r.top - to.top, r.right - to.left, r.bottom - to.top};
}

} // namespace

FrameSizes frame_sizes() {
    ULONG x = g_log_x.load(), y = g_log_y.load();
    FrameSizes s;
    s.caption = scaled(kBaseCaption, y);
    s.border = scaled(kBaseBorder, x);
    s.dlgframe = scaled(kBaseDlgFrame, x);
    int v = g_vscroll.load(), h = g_hscroll.load();
    // A size from the registry is used as pixels just as it is; only the default is scaled by the
    // display's resolution.
    s.vscroll = v ? v : scaled(kBaseScroll, x);
    s.hscroll = h ? h : scaled(kBaseScroll, y);
    return s;
}

void set_frame_log_pixels(ULONG x, ULONG y) {
    g_log_x = x ? x : kBaseLogPixels;
    g_log_y = y ? y : kBaseLogPixels;
}

void load_scroll_sizes() {
    HKEY key = nullptr;
    // Both start at 0 and are stored even when the key can't be opened, so a failed load brings
    // back the scaled defaults.
    int v = 0, h = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kGweKey, 0, 0, &key) == ERROR_SUCCESS) {
        v = read_size(key, u"cxVScr");
        h = read_size(key, u"cyHScr");
        RegCloseKey(key);
    }
    g_vscroll = v;
    g_hscroll = h;
}

bool has_frame(const Window& w) {
    return (w.style & (WS_BORDER | WS_DLGFRAME | WS_VSCROLL | WS_HSCROLL)) != 0;
}

// Works inwards from the window's rectangle: the border comes off first, then the caption from the
// top, then the scroll bars from the right and bottom. What is left is the client area. Each cut
// is clamped, so in a tiny window parts shrink to nothing but never overlap or invert.
FrameLayout frame_layout(const Window& w) {
    FrameLayout f;
    if (!has_frame(w)) {
        f.client = w.rect;
        return f;
    }
    FrameSizes s = frame_sizes();
    RECT inner = inset(w.rect, border_of(w, s));
    if (has_caption(w)) {
        LONG bottom = std::min(inner.bottom, inner.top + s.caption);
        f.caption = RECT{inner.left, inner.top, inner.right, bottom};
        inner.top = bottom;
        // The buttons stand at the caption's right end, × outermost, each a square but OK.
        LONG side = height_of(f.caption), right = f.caption.right;
        // Each call takes WIDTH pixels off the right end of what is still free, so the order of
        // the calls is the order from right to left. In a caption 26 high spanning 0..200, × gets
        // 174..200, ? gets 148..174 and OK, 39 wide, gets 109..148.
        auto take = [&](RECT& button, LONG width) {
            LONG left = std::max(f.caption.left, right - width);
            button = RECT{left, f.caption.top, right, f.caption.bottom};
            right = left;
        };
        if (w.style & WS_SYSMENU) take(f.close, side);
        if (w.ex_style & WS_EX_CONTEXTHELP) take(f.help, side);
        if (w.ex_style & WS_EX_CAPTIONOKBTN) take(f.ok, side * kOkWidthPercent / 100);
    }
    // The vertical bar first takes the full height and is shortened once the horizontal one is
    // placed. In a 100 by 100 area with 13-pixel bars, the vertical one ends as 87..100 across and
    // 0..87 down, the horizontal one as 0..87 across and 87..100 down.
    if (w.style & WS_VSCROLL) {
        LONG left = std::max(inner.left, inner.right - s.vscroll);
        f.vscroll = RECT{left, inner.top, inner.right, inner.bottom};
        inner.right = left;
    }
    if (w.style & WS_HSCROLL) {
        LONG top = std::max(inner.top, inner.bottom - s.hscroll);
        f.hscroll = RECT{inner.left, top, inner.right, inner.bottom};
        inner.bottom = top;
        if (w.style & WS_VSCROLL) f.vscroll.bottom = top; // the corner square belongs to neither
    }
    f.client = inner;
    return f;
}

RECT frame_insets(DWORD style, DWORD ex_style) {
    constexpr LONG kProbe = 1000; // a window large enough for every part
    Window probe;
    probe.style = style;
    probe.ex_style = ex_style;
    probe.rect = RECT{0, 0, kProbe, kProbe};
    RECT c = frame_layout(probe).client;
    // The four fields are distances, not a rectangle. With WS_CAPTION at the 96-pixel base sizes,
    // the client starts at (3, 29) and the result is 3, 29, 3, 3.
    return RECT{c.left, c.top, kProbe - c.right, kProbe - c.bottom};
}

RECT client_screen_rect(const Window& w) {
    return frame_layout(w).client;
}

POINT client_origin(const Window* w) {
    if (!w) return POINT{0, 0};
    RECT c = client_screen_rect(*w);
    return POINT{c.left, c.top};
}

Hit frame_hit(const Window& w, POINT p) {
    if (!inside(w.rect, p)) return Hit::Nowhere;
    FrameLayout f = frame_layout(w);
    // The order matters for the buttons: they lie inside the caption and must be tested before it.
    // A point in no part, such as the corner square between two scroll bars, counts as border.
    if (inside(f.client, p)) return Hit::Client;
    if (inside(f.ok, p)) return Hit::Ok;
    if (inside(f.help, p)) return Hit::Help;
    if (inside(f.close, p)) return Hit::Close;
    if (inside(f.caption, p)) return Hit::Caption;
    if (inside(f.vscroll, p)) return Hit::VScroll;
    if (inside(f.hscroll, p)) return Hit::HScroll;
    return Hit::Border;
}

Hit hit_test(HWND window, POINT p) {
    WmLock wm;
    const Window* w = wm->find(window);
    return w ? frame_hit(*w, p) : Hit::Nowhere;
}

void invalidate_frame(WindowManager& wm, Window& w) {
    if (!has_frame(w)) return;
    // Nothing is drawn here. The flag records the need, and waking the queue of the window's own
    // thread lets that thread notice it.
    w.frame_dirty = true;
    if (auto queue = queue_of(wm, w.thread_id)) queue->wake();
}

void paint_frame(HWND window) {
    FrameLayout f;
    DWORD style;
    std::u16string title;
    bool active;
    RECT whole;
    {
        // Everything the drawing needs is copied under the lock, since the GDI calls below run
        // without it and the window may change or go away meanwhile.
        WmLock wm;
        Window* w = wm->find(window);
        if (!w) return;
        w->frame_dirty = false;
        if (!has_frame(*w) || w->redraw_off) return;
        f = frame_layout(*w);
        style = w->style;
        title = w->text;
        active = wm->active == window || wm->foreground == window;
        // A window DC draws relative to the window's top-left corner.
        for (RECT* r : {&f.client, &f.caption, &f.ok, &f.help, &f.close, &f.vscroll, &f.hscroll})
            if (width_of(*r) > 0 && height_of(*r) > 0) *r = relative(*r, w->rect);
        whole = RECT{0, 0, width_of(w->rect), height_of(w->rect)};
    }
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    // Clipping out the client area lets the border code below fill the whole window without wiping
    // the client's contents.
    ExcludeClipRect(dc, f.client.left, f.client.top, f.client.right, f.client.bottom);
    // Borders: what lies between the window's edge and its inner parts.
    if (style & WS_DLGFRAME) {
        fill(dc, whole, COLOR_BTNFACE);
        raised_edge(dc, whole);
    } else if (style & WS_BORDER) {
        fill(dc, whole, COLOR_WINDOWFRAME);
    }
    if (width_of(f.caption) > 0) {
        fill(dc, f.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // The title ends at the left edge of the leftmost button present, so long text doesn't run
        // under the buttons.
        LONG text_right = f.caption.right;
        for (const RECT* b : {&f.ok, &f.help, &f.close})
            if (width_of(*b) > 0) text_right = std::min(text_right, b->left);
        RECT text{f.caption.left + frame_sizes().dlgframe, f.caption.top, text_right, f.caption.bottom};
        if (!title.empty())
            DrawTextW(dc, title.c_str(), int(title.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        caption_button(dc, f.ok, u"OK");
        caption_button(dc, f.help, u"?");
        caption_button(dc, f.close, u"\u00D7");
        // The previous font goes back into the DC before it is released.
        SelectObject(dc, old);
    }
    paint_scroll_bars(window, dc, f);
    ReleaseDC(window, dc);
}

namespace {

bool is_scroll(Hit hit) {
    return hit == Hit::VScroll || hit == Hit::HScroll;
}

// The part the stylus went down on, and what it is over now.
Hit pressed_part(HWND window, POINT p, Hit* now) {
    WmLock wm;
    Window* w = wm->find(window);
    if (!w) return Hit::Nowhere;
    if (now) *now = frame_hit(*w, p);
    return Hit(w->pressed);
}

} // namespace

void frame_button_down(HWND window, Hit hit, POINT p) {
    {
        WmLock wm;
        Window* w = wm->find(window);
        if (!w) return;
        // Kept in the window so that the later move and up messages, which carry only a position,
        // can tell which part the tap began on.
        w->pressed = int(hit);
    }
    if (is_scroll(hit)) scroll_bar_down(window, hit == Hit::VScroll, p);
}

void frame_button_move(HWND window, POINT p) {
    Hit pressed = pressed_part(window, p, nullptr);
    if (is_scroll(pressed)) scroll_bar_move(window, pressed == Hit::VScroll, p);
}

void frame_button_up(HWND window, POINT p) {
    Hit now = Hit::Nowhere;
    // The pressed part is read before it is reset below, and the reset comes before any action,
    // because a WM_CLOSE handler may destroy the window.
    Hit pressed = pressed_part(window, p, &now);
    {
        WmLock wm;
        if (Window* w = wm->find(window)) w->pressed = int(Hit::Nowhere);
    }
    // A scroll bar gets the release wherever the stylus comes up, so a drag that ends off the bar
    // is still finished.
    if (is_scroll(pressed)) {
        scroll_bar_up(window, pressed == Hit::VScroll, p);
        return;
    }
    // A button acts when the stylus comes up on the button it went down on.
    if (now != pressed) return;
    // OK is posted and handled later from the queue, while help and close are sent and finish
    // before this returns.
    if (pressed == Hit::Ok) PostMessageW(window, WM_COMMAND, IDOK, 0);
    if (pressed == Hit::Help) SendMessageW(window, WM_HELP, 0, 0);
    if (pressed == Hit::Close) SendMessageW(window, WM_CLOSE, 0, 0);
}

} // namespace gwes
