// The font fields of a scheme as the appearance page shows and edits them: the size shown, the
// bold tick, the height a chosen size gives, the size list and the height the preview draws with.
#pragma once

#include "config/schemes.h"

#include <ce/types.h>

#include <string>
#include <vector>

// The size as shown: the height in points when the entry keeps it so, else the height; no sign.
int ShownFontSize(const LXSchemeFont& font);
// Bold is ticked for any weight but the normal one.
bool FontIsBold(const LXSchemeFont& font);
inline constexpr DWORD kNormalWeight = 400, kBoldWeight = 700;
// The height stored for a size list entry's item data.
DWORD HeightForSizeData(const LXSchemeFont& font, LPARAM data);

struct SizeEntry {
    std::u16string text;
    LPARAM data;
};
// TrueType: 5 to 32 with the negated size as data; raster: each height with itself as data.
std::vector<SizeEntry> SizeListEntries(bool truetype, const std::vector<int>& raster_heights);

// The height the preview creates the font with, for the screen's vertical logical pixels.
LONG PreviewFontHeight(const LXSchemeFont& font, int logical_pixels_y);
