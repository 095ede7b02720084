// Where things are in the view's window: the glass at its scale inside a frame, the status line
// under it, and which glass pixel a point of the window is over.
#pragma once

#include "picture.h"

#include <optional>
#include <string>

namespace cesim {

struct GlassPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GlassPoint&) const = default;
};

struct ViewLayout {
    static constexpr int kFrame = 12;      // the bezel around the glass
    static constexpr int kStatusText = 13; // text height of a status line
    static constexpr int kStatusLine = 18; // a status line with its leading
    static constexpr int kStatusLines = 2; // the configuration; the last thing done
    static constexpr uint32_t kBezel = 0x303438;
    static constexpr uint32_t kStatusInk = 0xE0E0E0;

    int glass_width = 0;
    int glass_height = 0;
    int scale = 1;

    int width() const { return glass_width * scale + 2 * kFrame; }
    int height() const { return glass_height * scale + 2 * kFrame + kStatusLines * kStatusLine; }
    int status_top() const { return glass_height * scale + 2 * kFrame; }

    // The glass pixel under window point (X, Y); nothing outside the glass.
    std::optional<GlassPoint> glass_point(int x, int y) const;
    // The same, with a point outside the glass taken to its nearest edge (a stroke leaving it).
    GlassPoint clamped_glass_point(int x, int y) const;
};

// The scale a glass of WIDTH x HEIGHT is shown at unless asked otherwise: 2 for panels up to
// QVGA-like sizes, 1 for larger ones, which would not fit on a screen at 2.
int default_view_scale(int width, int height);

// The window's picture without the glass: the bezel and the two status lines (STATUS, MESSAGE).
// Made again only when a line changes; text is slow to draw at the window's rate.
Picture view_frame(const ViewLayout& layout, const std::string& status, const std::string& message);
// Puts GLASS (the layout's glass size) into WINDOW (a view_frame), each pixel a scale x scale block.
void put_glass(const ViewLayout& layout, const Picture& glass, Picture& window);

// The glass as WINDOW shows it, at the window's scale.
Picture glass_of_view(const ViewLayout& layout, const Picture& window);

} // namespace cesim
