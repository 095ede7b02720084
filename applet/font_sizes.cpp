/*
 * Converts between the height a scheme font stores, the size shown and picked from the list, and
 * the height the preview draws with.
 */
#include "applet/font_sizes.h"

#include <ce/wstring.h>

namespace {
constexpr int kPointUnits = 72; // a height kept in points is 72 times the point size
constexpr int kSmallest = 5, kLargest = 32;
constexpr int kPreviewDpi = 96;
} // namespace

int ShownFontSize(const LXSchemeFont& font) {
    LONG height = LONG(font.Ht);
    // A stored 864 gives 12.4999, so 12; an exact half such as 900 gives 12.9999 and also comes
    // down to 12.
    if (font.HtInPts) height = LONG(double(height) / kPointUnits + 0.4999);
    return height < 0 ? -height : height;
}

bool FontIsBold(const LXSchemeFont& font) {
    return font.Wt != kNormalWeight;
}

DWORD HeightForSizeData(const LXSchemeFont& font, LPARAM data) {
    // A TrueType entry's data of -12 is stored as 864 when the font keeps points.
    return DWORD(font.HtInPts ? LONG(data) * -kPointUnits : LONG(data));
}

std::vector<SizeEntry> SizeListEntries(bool truetype, const std::vector<int>& raster_heights) {
    std::vector<SizeEntry> entries;
    auto add = [&](int size, LPARAM data) {
        WCHAR text[16];
        wsprintfW(text, u"%d", size);
        entries.push_back({text, data});
    };
    if (truetype) {
        for (int size = kSmallest; size <= kLargest; ++size)
            add(size, -size);
    } else {
        for (int height : raster_heights)
            add(height, height);
    }
    return entries;
}

LONG PreviewFontHeight(const LXSchemeFont& font, int logical_pixels_y) {
    // A negative height asks for character height: 12 points at 192 pixels per inch gives -24.
    LONG height = font.HtInPts ? -ShownFontSize(font) : LONG(font.Ht);
    return height * logical_pixels_y / kPreviewDpi;
}
