/*
 * Turns window points into glass pixels and composes the window's picture. The glass starts kFrame
 * in from the top left with each pixel a scale x scale block, so a point becomes a pixel by taking
 * off the frame and dividing by the scale. view_frame makes the surroundings, put_glass writes the
 * glass into them, and glass_of_view cuts it out again.
 */
#include "view_layout.h"
#include "caption.h"

#include <algorithm>

namespace cesim {

std::optional<GlassPoint> ViewLayout::glass_point(int x, int y) const {
    int gx = x - kFrame, gy = y - kFrame;
    // The bounds come before the division, since -1 / 2 is 0 and would count a bezel point as
    // glass. With 240 pixels at scale 2, x 491 gives pixel 239 and x 492 is outside.
    if (gx < 0 || gy < 0 || gx >= glass_width * scale || gy >= glass_height * scale) return std::nullopt;
    return GlassPoint{gx / scale, gy / scale};
}

GlassPoint ViewLayout::clamped_glass_point(int x, int y) const {
    // std::clamp needs an upper bound not below 0, so the glass must be at least 1 x 1.
    int gx = std::clamp(x - kFrame, 0, glass_width * scale - 1);
    int gy = std::clamp(y - kFrame, 0, glass_height * scale - 1);
    return {gx / scale, gy / scale};
}

int default_view_scale(int width, int height) {
    constexpr int kMostSideAtTwo = 400; // a 240 x 320 or 320 x 240 panel, with room for the frame
    return std::max(width, height) <= kMostSideAtTwo ? 2 : 1;
}

Picture view_frame(const ViewLayout& layout, const std::string& status, const std::string& message) {
    Picture window{layout.width(), layout.height(), {}};
    window.pixels.assign(static_cast<size_t>(window.width) * window.height, ViewLayout::kBezel);
    // A missing font leaves the status blank; the window still works.
    std::string unused;
    // Starts half a frame higher: 320 pixels at scale 2 put the lines at 658 and 676 in a window
    // 700 high.
    int top = layout.status_top() - ViewLayout::kFrame / 2;
    draw_caption(window, ViewLayout::kFrame, top, ViewLayout::kStatusText, status, ViewLayout::kStatusInk,
                 unused);
    draw_caption(window, ViewLayout::kFrame, top + ViewLayout::kStatusLine, ViewLayout::kStatusText, message,
                 ViewLayout::kStatusInk, unused);
    return window;
}

void put_glass(const ViewLayout& layout, const Picture& glass, Picture& window) {
    int s = layout.scale;
    if (glass.width != layout.glass_width || glass.height != layout.glass_height) {
        // No panel (the device between a reset's shutdown and its boot): dark glass.
        for (int y = 0; y < layout.glass_height * s; ++y)
            std::fill_n(&window.pixels[static_cast<size_t>(y + ViewLayout::kFrame) * window.width +
                                       ViewLayout::kFrame],
                        layout.glass_width * s, 0u);
        return;
    }
    for (int y = 0; y < glass.height * s; ++y) {
        uint32_t* row =
            &window.pixels[static_cast<size_t>(y + ViewLayout::kFrame) * window.width + ViewLayout::kFrame];
        for (int x = 0; x < glass.width * s; ++x)
            row[x] = glass.at(x / s, y / s);
    }
}

// window must be at least as large as the layout.
Picture glass_of_view(const ViewLayout& layout, const Picture& window) {
    Picture glass{layout.glass_width * layout.scale, layout.glass_height * layout.scale, {}};
    glass.pixels.reserve(static_cast<size_t>(glass.width) * glass.height);
    for (int y = 0; y < glass.height; ++y)
        for (int x = 0; x < glass.width; ++x)
            glass.pixels.push_back(window.at(x + ViewLayout::kFrame, y + ViewLayout::kFrame));
    return glass;
}

} // namespace cesim
