// GWES as the host runs it: the display host is a device subsystem that loads and drives the
// display driver at boot and tears it down at reset and shutdown.
#pragma once

#include <ce/types.h>

#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// Adds the "gwes" subsystem (order 40) to device(); later calls do nothing. At start it tries the
// string values of HKLM "System\GDI\DisplayCandidates" in their enumeration order when that key
// lists any, else HKLM "System\GDI\Drivers" "Display" (default "DDI.DLL"). The first driver whose
// whole enable chain works is the display; without one the device runs without a display (GDI
// calls fail) and the start still succeeds. SH_GDI and SH_WMGR are raised only with a display.
CEHOST_API void register_gwes();

// The running display, as the host sees it.
struct DisplayInfo {
    bool up = false;
    std::u16string driver; // the candidate's name as the registry gave it
    int width = 0;         // the mode the driver reported
    int height = 0;
    int bpp = 0;
};
CEHOST_API DisplayInfo display_info();

// A text a window drew in its last painting (BeginPaint starts it afresh), in order: the font's
// height in pixels (the LOGFONT's, without its sign), weight and the text colour.
struct DrawnText {
    std::u16string text;
    int height = 0;
    int weight = 0;
    COLORREF colour = 0;
};
CEHOST_API std::vector<DrawnText> texts_drawn(HWND window);
// The top-level windows, topmost first.
CEHOST_API std::vector<HWND> top_level_windows();

// One ExtEscape GWES handed to a display driver: the code, the input's words (at most
// kEscapeWordsKept of them; none without an input buffer) and what the driver returned.
struct EscapeSent {
    ULONG code = 0;
    std::vector<ULONG> in;
    int result = 0;
};
inline constexpr size_t kEscapeWordsKept = 8;
// Since boot or the last clear, in order; the oldest go past kEscapesKept.
inline constexpr size_t kEscapesKept = 10000;
CEHOST_API std::vector<EscapeSent> escapes_sent();
CEHOST_API void clear_escapes_sent();
// For GWES and for drivers that take escapes past it: notes one call.
CEHOST_API void record_escape(ULONG code, int in_size, const void* in, int result);

} // namespace cehost
