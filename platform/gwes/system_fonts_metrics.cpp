// GetTextMetricsW: the cell of the DC's font as the rasteriser draws it.
#include "device_context.h"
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
// The largest advance among these stands for the widest character of the font. The array also
// holds a terminating zero, which the measuring call leaves out by passing one less than its size.
constexpr WCHAR kWidestChars[] = u"WM@";
constexpr WCHAR kFirstChar = 0x20;
constexpr WCHAR kLastChar = 0xFFFD;
constexpr WCHAR kDefaultChar = u'?';
constexpr WCHAR kBreakChar = u' ';

} // namespace

// The caller's record is cleared and filled after the DC has been found and the measurements have
// succeeded, so a failed call leaves it as it was.
CEAPI BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW out) {
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return FALSE;
    // A DC without a font object is measured with the built-in system font.
    const LOGFONTW font = dc->font.get() ? dc->font->logfont : system_logfont();
    TextMetrics cell;
    std::vector<LONG> average, widest;
    if (!text_metrics(font, cell) || !text_advances(font, &kAverageChar, 1, average) ||
        !text_advances(font, kWidestChars, std::size(kWidestChars) - 1, widest))
        return FALSE;
    const Display* display = gdi().display.get();
    *out = TEXTMETRICW{};
    out->tmHeight = cell.height;
    out->tmAscent = cell.ascent;
    out->tmDescent = cell.descent;
    out->tmAveCharWidth = average.empty() ? 0 : average.front();
    out->tmMaxCharWidth = widest.empty() ? 0 : *std::max_element(widest.begin(), widest.end());
    // A weight of 0 means "don't care" in a LOGFONTW, so it is reported as FW_NORMAL, 400.
    out->tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
    // Without a display there is no density to report, and both aspects are 0.
    out->tmDigitizedAspectX = display ? LONG(display->gdi_info().ulLogPixelsX) : 0;
    out->tmDigitizedAspectY = display ? LONG(display->gdi_info().ulLogPixelsY) : 0;
    out->tmFirstChar = kFirstChar;
    out->tmLastChar = kLastChar;
    out->tmDefaultChar = kDefaultChar;
    out->tmBreakChar = kBreakChar;
    out->tmItalic = font.lfItalic;
    out->tmUnderlined = font.lfUnderline;
    out->tmStruckOut = font.lfStrikeOut;
    out->tmPitchAndFamily = font.lfPitchAndFamily;
    out->tmCharSet = font.lfCharSet;
    return TRUE;
}
