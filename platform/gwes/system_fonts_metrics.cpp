// GetTextMetricsW: the cell of the DC's font as the rasteriser draws it.
#include "device_context.h"
#include "font_metrics.h"
#include "font_raster.h"
#include "gdi_state.h"

#include <ce/errors.h>
#include <ce/window.h>

#include <algorithm>
#include <vector>

using namespace gwes;

namespace {

// The width of an average and of the widest character come from these.
constexpr WCHAR kAverageChar = u'x';
// The literal ends in a null, which the call below leaves out by passing the size less one.
constexpr WCHAR kWidestChars[] = u"WM@";
constexpr WCHAR kFirstChar = 0x20;
constexpr WCHAR kLastChar = 0xFFFD;
constexpr WCHAR kDefaultChar = u'?';
constexpr WCHAR kBreakChar = u' ';

} // namespace

namespace gwes {

// Asks the rasteriser for the cell and for the advances of the sample characters. All three must
// succeed before OUT is written, so a failure leaves the caller's structure alone.
bool font_text_metrics(const LOGFONTW& font, LONG aspect_x, LONG aspect_y, TEXTMETRICW& out) {
    TextMetrics cell;
    std::vector<LONG> average, widest;
    if (!text_metrics(font, cell) || !text_advances(font, &kAverageChar, 1, average) ||
        !text_advances(font, kWidestChars, std::size(kWidestChars) - 1, widest))
        return false;
    // Clears the fields not filled in below, such as the leadings and the overhang, so they read
    // as 0.
    out = TEXTMETRICW{};
    out.tmHeight = cell.height;
    out.tmAscent = cell.ascent;
    out.tmDescent = cell.descent;
    out.tmAveCharWidth = average.empty() ? 0 : average.front();
    out.tmMaxCharWidth = widest.empty() ? 0 : *std::max_element(widest.begin(), widest.end());
    // A weight of 0 means that the font did not ask for one; it is reported as FW_NORMAL, 400.
    out.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
    out.tmDigitizedAspectX = aspect_x;
    out.tmDigitizedAspectY = aspect_y;
    out.tmFirstChar = kFirstChar;
    out.tmLastChar = kLastChar;
    out.tmDefaultChar = kDefaultChar;
    out.tmBreakChar = kBreakChar;
    out.tmItalic = font.lfItalic;
    out.tmUnderlined = font.lfUnderline;
    out.tmStruckOut = font.lfStrikeOut;
    out.tmPitchAndFamily = font.lfPitchAndFamily;
    out.tmCharSet = font.lfCharSet;
    return true;
}

// Reads GDI's state, so the caller holds its lock, as GetTextMetricsW does. Without a display both
// values are 0.
void screen_aspect(LONG& x, LONG& y) {
    const Display* display = gdi().display.get();
    x = display ? LONG(display->gdi_info().ulLogPixelsX) : 0;
    y = display ? LONG(display->gdi_info().ulLogPixelsY) : 0;
}

} // namespace gwes

CEAPI BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW out) {
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return FALSE;
    // A DC with no font object is measured with the built-in system font.
    const LOGFONTW font = dc->font.get() ? dc->font->logfont : system_logfont();
    LONG aspect_x, aspect_y;
    screen_aspect(aspect_x, aspect_y);
    return font_text_metrics(font, aspect_x, aspect_y, *out) ? TRUE : FALSE;
}
