/*
 * Turns a menu's top-level items into measured boxes, which painting, hit testing and the host's
 * view then share. A bar lays its captions out first and keeps the vector; the other functions
 * only read it. The boxes are in client coordinates, so a pop-up's corner is converted to screen
 * coordinates before it is tracked.
 */
#include "menu_captions.h"

namespace rom {
namespace {

constexpr LONG kCaptionMargin = 6; // on each side of a caption's text
constexpr UINT kDisabled = MF_GRAYED | MF_DISABLED;
constexpr int kCaptionChars = 64;

// Measuring and painting share these flags, so '&' marks are treated alike and the text fits its
// box.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

} // namespace

// Without a font the DC keeps the one it had, and the destructor has nothing to undo.
BarFont::BarFont(HDC dc) : dc_(dc) {
    LOGFONTW bar{};
    if (dc && GetSystemFontW(SYSFONT_MENU_BAR, &bar)) font_ = CreateFontIndirectW(&bar);
    if (font_) old_ = SelectObject(dc, font_);
}

BarFont::~BarFont() {
    // SelectObject() hands back the bar font as it restores the old one, so the font is out of the
    // DC before it is deleted.
    if (font_) DeleteObject(SelectObject(dc_, old_));
}

std::vector<BarCaption> lay_out_captions(HWND bar, HMENU menu, const RECT& area) {
    std::vector<BarCaption> out;
    int count = menu ? GetMenuItemCount(menu) : 0;
    if (count <= 0) return out;
    HDC dc = GetDC(bar);
    if (!dc) return out;
    {
        // The inner block ends the font's life before ReleaseDC(), while the DC is still held.
        BarFont font(dc);
        LONG x = area.left;
        for (int i = 0; i < count; ++i) {
            UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            if (state == UINT(-1) || (state & MF_SEPARATOR)) continue;
            WCHAR text[kCaptionChars] = {};
            GetMenuStringW(menu, UINT(i), text, kCaptionChars, MF_BYPOSITION);
            RECT size{0, 0, 0, 0};
            DrawTextW(dc, text, -1, &size, kTextFormat | DT_CALCRECT);
            // A text 30 wide at x 0 ends at 6 + 30 + 6 = 42, where the next caption begins.
            LONG right = x + kCaptionMargin + (size.right - size.left) + kCaptionMargin;
            // Ends the layout at the first caption too wide, so a shorter one after it is not
            // moved up.
            if (right > area.right) break;
            BarCaption c;
            c.text = text;
            c.box = RECT{x, area.top, right, area.bottom};
            c.popup = GetSubMenu(menu, i);
            c.id = c.popup ? 0 : GetMenuItemID(menu, i);
            c.grey = (state & kDisabled) != 0;
            out.push_back(std::move(c));
            x = right;
        }
    }
    ReleaseDC(bar, dc);
    return out;
}

void paint_captions(HDC dc, const std::vector<BarCaption>& captions) {
    SetBkMode(dc, TRANSPARENT);
    for (const BarCaption& c : captions) {
        SetTextColor(dc, GetSysColor(c.grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        RECT box = c.box;
        DrawTextW(dc, c.text.c_str(), -1, &box, kTextFormat);
    }
}

// Right and bottom edges are outside, so a point on the border of two captions belongs to the
// right one.
const BarCaption* caption_at(const std::vector<BarCaption>& captions, POINT p) {
    for (const BarCaption& c : captions)
        if (p.x >= c.box.left && p.x < c.box.right && p.y >= c.box.top && p.y < c.box.bottom) return &c;
    return nullptr;
}

void choose_caption(HWND bar, HWND owner, const BarCaption& caption, bool above) {
    if (caption.grey) return;
    if (!caption.popup) {
        PostMessageW(owner, WM_COMMAND, WPARAM(LOWORD(caption.id)), 0);
        return;
    }
    POINT corner{caption.box.left, above ? caption.box.top : caption.box.bottom};
    ClientToScreen(bar, &corner);
    // The whole bar, in screen coordinates, is what the pop-up must not cover.
    TPMPARAMS keep_off{sizeof(TPMPARAMS), {}};
    GetWindowRect(bar, &keep_off.rcExclude);
    TrackPopupMenuEx(caption.popup, TPM_LEFTALIGN | (above ? TPM_BOTTOMALIGN : TPM_TOPALIGN), int(corner.x),
                     int(corner.y), owner, &keep_off);
}

POINT point_of(LPARAM lparam) {
    // The halves are signed: 0xFFFF is -1, a point left of or above the client area.
    return POINT{LONG(SHORT(LOWORD(lparam))), LONG(SHORT(HIWORD(lparam)))};
}

void tap_captions(HWND bar, HWND owner, const std::vector<BarCaption>& captions, POINT p, bool above) {
    const BarCaption* c = caption_at(captions, p);
    if (!c) return;
    BarCaption tapped = *c; // the captions may be laid out again while its pop-up tracks
    choose_caption(bar, owner, tapped, above);
}

void bar_gone(HWND bar, HMENU menu) {
    cehost::forget_menu_bar(bar);
    if (menu) DestroyMenu(menu);
}

void publish_captions(HWND bar, HWND owner, const std::vector<BarCaption>& captions,
                      cehost::MenuBarView view) {
    view.bar = bar;
    view.window = owner;
    view.captions.clear();
    for (const BarCaption& c : captions)
        view.captions.push_back({c.text, c.box});
    cehost::publish_menu_bar(std::move(view));
}

} // namespace rom
