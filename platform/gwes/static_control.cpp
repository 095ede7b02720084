// "STATIC": text (left, centred, right, without word wrap), an icon, filled rectangles and
// frames; SS_NOTIFY sends STN_CLICKED.
#include "control_state.h"

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/icons.h>

namespace gwes {
namespace {

// Both handles may stay null: control_font then supplies the stock system font, and an SS_ICON
// control without an icon shows only its background.
struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
};
ControlStates<StaticState>& states() {
    static ControlStates<StaticState> s;
    return s;
}

// The rectangles and frames, with the colour each draws in.
struct Shape {
    UINT type;
    int colour;
    bool filled;
};
// paint searches this table before the text formats. A type found here is drawn in its system
// colour alone, so the parent is not asked for a brush.
constexpr Shape kShapes[] = {
    {SS_BLACKRECT, COLOR_WINDOWFRAME, true}, {SS_GRAYRECT, COLOR_BTNSHADOW, true},
    {SS_WHITERECT, COLOR_WINDOW, true},      {SS_BLACKFRAME, COLOR_WINDOWFRAME, false},
    {SS_GRAYFRAME, COLOR_BTNSHADOW, false},  {SS_WHITEFRAME, COLOR_BTNHIGHLIGHT, false},
};

struct TextFormat {
    UINT type;
    UINT format;
};
constexpr TextFormat kTextFormats[] = {
    {SS_LEFT, DT_LEFT},
    {SS_CENTER, DT_CENTER},
    {SS_RIGHT, DT_RIGHT},
    {SS_LEFTNOWORDWRAP, DT_LEFT | DT_SINGLELINE},
};

void paint(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    // Works on a copy, so an STM_SETICON that the parent sends while it answers WM_CTLCOLORSTATIC
    // cannot change the icon halfway through this pass.
    StaticState s = states().with(w, [](StaticState& st) { return st; });
    DWORD style = DWORD(GetWindowLongW(w, GWL_STYLE));
    // The type is a number in the low bits, not a set of flags, so it is masked out and compared
    // for equality.
    UINT type = style & SS_TYPEMASK;
    RECT client;
    GetClientRect(w, &client);
    for (const Shape& shape : kShapes) {
        if (shape.type != type) continue;
        HBRUSH b = GetSysColorBrush(shape.colour);
        if (shape.filled) {
            FillRect(dc, &client, b);
        } else {
            // Four strips one pixel thick, with right and bottom exclusive. A client area of 10 by
            // 6 gives a bottom strip from y 5 to 6 and a right strip from x 9 to 10.
            RECT sides[] = {{0, 0, client.right, 1},
                            {0, client.bottom - 1, client.right, client.bottom},
                            {0, 0, 1, client.bottom},
                            {client.right - 1, 0, client.right, client.bottom}};
            for (const RECT& r : sides)
                FillRect(dc, &r, b);
        }
        // This early return needs its own EndPaint to match the BeginPaint above.
        EndPaint(w, &ps);
        return;
    }
    // Comes before the text because the parent, or parent_brush in its place, sets the text colour
    // in the DC here. The grey for a disabled control is set later and so wins.
    FillRect(dc, &client, parent_brush(w, dc, WM_CTLCOLORSTATIC));
    if (type == SS_ICON) {
        if (s.icon) DrawIcon(dc, 0, 0, s.icon);
    } else {
        for (const TextFormat& f : kTextFormats) {
            if (f.type != type) continue;
            // Room for 1023 characters and the terminator; longer text is drawn cut off.
            WCHAR text[1024] = {};
            GetWindowTextW(w, text, 1024);
            HGDIOBJ old = SelectObject(dc, control_font(s.font));
            SetBkMode(dc, TRANSPARENT);
            // DT_VCENTER has an effect only together with DT_SINGLELINE, so SS_CENTERIMAGE brings
            // in both.
            UINT format = f.format | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0) |
                          ((style & SS_CENTERIMAGE) ? DT_VCENTER | DT_SINGLELINE : 0);
            if (!IsWindowEnabled(w)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            DrawTextW(dc, text, -1, &client, format);
            SelectObject(dc, old);
        }
    }
    EndPaint(w, &ps);
}

} // namespace

LRESULT static_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (auto common = common_control_message(states(), w, message, wparam, lparam)) return *common;
    switch (message) {
    case WM_PAINT:
        paint(w);
        return 0;
    case STM_SETICON: {
        // The swap happens inside one call of with, and the previous icon goes back to the sender.
        // It is not destroyed here.
        HICON old = states().with(w, [&](StaticState& s) {
            HICON was = s.icon;
            s.icon = reinterpret_cast<HICON>(wparam);
            return was;
        });
        InvalidateRect(w, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(states().with(w, [](StaticState& s) { return s.icon; }));
    case WM_LBUTTONUP:
        if (GetWindowLongW(w, GWL_STYLE) & SS_NOTIFY) notify_parent(w, STN_CLICKED);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default handling runs first, so the new text or enabled state is in place when the
        // repaint reads it.
        LRESULT r = DefWindowProcW(w, message, wparam, lparam);
        InvalidateRect(w, nullptr, TRUE);
        return r;
    }
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

} // namespace gwes
