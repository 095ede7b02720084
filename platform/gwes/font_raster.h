// Text as glyph masks: the DejaVu fonts rasterised by FreeType into 1-bit masks (1 = ink), each
// glyph hinted to whole pixels. A font's face names the family (an unknown one is Sans); weights
// from 600 take the bold file and lfItalic the slanted one.
#pragma once

#include "engine_surface.h"

#include <ce/ddi.h>

#include <string>
#include <vector>

namespace gwes {

// The font of SYSTEM_FONT and of a new DC.
LOGFONTW system_logfont();

// The families' faces, in the order the system lists them.
std::vector<std::u16string> font_families();
// What the face file of FONT calls itself: its full name ("DejaVu Serif Bold Italic") and style
// ("Bold Italic"). Fails like text_metrics().
bool font_names(const LOGFONTW& font, std::u16string& full, std::u16string& style);

struct TextMetrics {
    LONG ascent;  // pixels above the baseline
    LONG descent; // pixels below it
    LONG height;  // the text cell: ascent + descent
};

// The call fails (with ERROR_FILE_NOT_FOUND) when the font files are missing; the device's log
// says which file once.
bool text_metrics(const LOGFONTW& font, TextMetrics& metrics);
// The advance of each UTF-16 unit of TEXT in pixels (0 for the second half of a pair and for
// control characters).
bool text_advances(const LOGFONTW& font, const WCHAR* text, size_t count, std::vector<LONG>& advances);
// Sets the ink of TEXT in MASK (1 bit, top-down), the first cell's top-left corner at (X, Y),
// each unit moving on by its ADVANCES entry.
bool draw_text_mask(const LOGFONTW& font, const WCHAR* text, size_t count, const LONG* advances,
                    EngineSurface& mask, LONG x, LONG y);

} // namespace gwes
