/*
 * Paints the working scheme as a small desktop and turns taps into selections in the page's
 * element list. A painting builds the scheme's fonts, measures four texts with them, lays the
 * pieces out from those sizes and draws them in order, leaving their rectangles in the shared
 * appearance state. A later tap is tested against those saved rectangles, so it matches what was
 * last drawn. The class has to be registered before the preview is created and can be unregistered
 * once that window is gone.
 */
#include "applet/preview_window.h"

#include "applet/appearance_state.h"
#include "applet/font_sizes.h"
#include "applet/preview_layout.h"

#include <ce/controls.h>
#include <ce/dialog.h>
#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/metrics.h>
#include <ce/resources.h>
#include <ce/window.h>
#include <ce/wstring.h>

namespace {

constexpr DWORD kPreviewStyle = 0x50800000; // visible bordered child
constexpr int kTextChars = 64;

// The three fonts of the working scheme, for one painting.
class SchemeFonts {
  public:
    // Needs the screen's vertical resolution, as a height given in points depends on it; the
    // borrowed screen context is released before the fonts are made.
    explicit SchemeFonts(const LXScheme& scheme) {
        HDC screen = GetDC(nullptr);
        int log_pixels = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        for (int i = 0; i < LX_SCHEME_FONTS; ++i) {
            const LXSchemeFont& f = scheme.Fonts[i];
            LOGFONTW lf{};
            lf.lfHeight = PreviewFontHeight(f, log_pixels);
            lf.lfWeight = LONG(f.Wt);
            lf.lfItalic = BYTE(f.It);
            lf.lfCharSet = BYTE(f.CS);
            for (int c = 0; c < LF_FACESIZE && c < LX_FONT_NAME_CHARS && f.Nm[c]; ++c)
                lf.lfFaceName[c] = f.Nm[c];
            fonts_[i] = CreateFontIndirectW(&lf);
        }
    }
    // A font must not be selected in a device context when it is deleted, which is why extent()
    // and draw_piece() put the old font back.
    ~SchemeFonts() {
        for (HFONT f : fonts_)
            if (f) DeleteObject(f);
    }
    // A copy would delete the same font handles a second time.
    SchemeFonts(const SchemeFonts&) = delete;
    SchemeFonts& operator=(const SchemeFonts&) = delete;
    HFONT operator[](int i) const { return fonts_[i]; }

  private:
    HFONT fonts_[LX_SCHEME_FONTS]{};
};

struct Text {
    WCHAR chars[kTextChars]{};
};

// A string that cannot be loaded leaves the zeroed buffer empty; a longer one is cut to 63
// characters and the terminator.
Text string_of(UINT id) {
    Text t;
    LoadStringW(Appearance().strings, id, t.chars, kTextChars);
    return t;
}

SIZE extent(HDC dc, HFONT font, UINT id) {
    Text t = string_of(id);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, t.chars, int(ce_wcslen(t.chars)), &size);
    SelectObject(dc, old);
    return size;
}

void draw_piece(HDC dc, const PreviewPiece& piece, const SchemeFonts& fonts, const LXScheme& scheme) {
    const RECT& r = piece.area.rect;
    HBRUSH fill = CreateSolidBrush(scheme.Colors[piece.fill]);
    if (piece.border) {
        HGDIOBJ old_brush = SelectObject(dc, fill);
        // Rectangle() draws its outline with the pen and its inside with the brush, so both are
        // selected here and both restored, which also frees the brush for deletion below.
        HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
    } else {
        FillRect(dc, &r, fill);
    }
    DeleteObject(fill);
    const PreviewCaption& c = piece.caption;
    if (!c.string) return;
    Text t = string_of(c.string);
    // DrawTextW takes a rectangle it may write to, so it gets a copy and the laid-out piece stays
    // as it was.
    RECT at = c.rect;
    HGDIOBJ old_font = SelectObject(dc, fonts[c.font]);
    SetTextColor(dc, scheme.Colors[c.colour]);
    // Otherwise the text would be drawn on a box of the background colour instead of the piece's
    // fill.
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, t.chars, -1, &at, c.format);
    SelectObject(dc, old_font);
}

void paint(HWND window) {
    AppearanceState& state = Appearance();
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    // Made afresh for each painting, so an edited font shows at the next repaint.
    SchemeFonts fonts(state.working);
    RECT client{};
    GetClientRect(window, &client);
    PreviewMeasures m{};
    m.width = client.right;
    m.height = client.bottom;
    m.caption = GetSystemMetrics(SM_CYCAPTION);
    m.menu = GetSystemMetrics(SM_CYMENU);
    m.s1 = extent(dc, fonts[1], 49195);
    m.s2 = extent(dc, fonts[1], 49196);
    m.b = extent(dc, fonts[0], 49200);
    m.s3 = extent(dc, fonts[2], 49195);
    const auto pieces = LayoutPreview(m);
    for (int i = 0; i < kPreviewAreaCount; ++i) {
        draw_piece(dc, pieces[i], fonts, state.working);
        // Saves the rectangle for tapped(), which does no layout of its own.
        state.areas[i] = pieces[i].area;
    }
    state.area_count = kPreviewAreaCount;
    EndPaint(window, &ps);
}

void tapped(HWND window, LPARAM lparam) {
    const AppearanceState& state = Appearance();
    // The casts to short keep the sign: a packed 0xFFFF is -1, left of the preview, and not 65535.
    POINT at{short(LOWORD(lparam)), short(HIWORD(lparam))};
    int element = HitPreviewArea(state.areas.data(), state.area_count, at);
    if (element < 0) return;
    HWND page = GetParent(window);
    HWND list = GetDlgItem(page, kElementList);
    // The element number doubles as the list index, so the list has to hold the elements in number
    // order. CB_SETCURSEL sends no CBN_SELCHANGE, so the next line tells the page itself.
    SendMessageW(list, CB_SETCURSEL, WPARAM(element), 0);
    SendMessageW(page, WM_COMMAND, WPARAM(MAKELONG(kElementList, CBN_SELCHANGE)), LPARAM(list));
}

LRESULT CALLBACK preview_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_LBUTTONDOWN:
        tapped(window, lparam);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace

bool RegisterPreviewClass(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = preview_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kPreviewClass;
    return RegisterClassW(&wc) != 0;
}

void UnregisterPreviewClass(HINSTANCE instance) {
    // Fails while a window of the class still exists, so the preview has to be destroyed first.
    UnregisterClassW(kPreviewClass, instance);
}

HWND CreatePreview(HWND page, int frame_id, HINSTANCE instance) {
    RECT r{};
    GetWindowRect(GetDlgItem(page, frame_id), &r);
    // The rectangle is converted from screen to page coordinates as two points, its top left and
    // bottom right corners.
    MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(&r), 2);
    return CreateWindowExW(0, kPreviewClass, u"", kPreviewStyle, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, page, nullptr, instance, nullptr);
}
