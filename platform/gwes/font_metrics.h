// The TEXTMETRICW record of a font, for GetTextMetricsW and the font enumeration.
#pragma once

#include <ce/gdi.h>

namespace gwes {

// FALSE when the rasteriser cannot open the font (its error set).
bool font_text_metrics(const LOGFONTW& font, LONG aspect_x, LONG aspect_y, TEXTMETRICW& out);
// The screen's logical pixels per inch, or 0 without a display; the caller holds the GDI lock.
void screen_aspect(LONG& x, LONG& y);

} // namespace gwes
