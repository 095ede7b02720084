/*
 * Converts between window, shown-glass and glass coordinates and copies pixels by them. A window
 * point less kFrame, divided by the scale, is a point of the shown glass, and undoing the turn
 * makes that a glass pixel. view_frame makes the picture, put_glass and put_monitor write their
 * rectangles into it, and glass_of_view reads the glass back out. They find pixels from the
 * layout, so the picture must have been made for the same scale, turn and monitors.
 */
#include "view_layout.h"
#include "caption.h"

#include <algorithm>

namespace cesim {

namespace {

constexpr int kMostPaneSide = 640; // a VGA monitor at 1:1 fits, a larger one is shrunk

} // namespace

MonitorPane monitor_pane(int width, int height) {
    MonitorPane pane{width, height, 1};
    // A 1024 x 768 monitor is too wide at shrink 1 and gets a 512 x 384 pane at 2.
    while ((pane.pane_width() > kMostPaneSide || pane.pane_height() > kMostPaneSide))
        ++pane.shrink;
    return pane;
}

int ViewLayout::width() const {
    int panes = 0;
    // Panes stand in one column, so only the widest counts, with a frame to its right.
    for (const MonitorPane& pane : monitors)
        panes = std::max(panes, pane.pane_width() + kFrame);
    return shown_width() * scale + 2 * kFrame + panes;
}

int ViewLayout::content_height() const {
    int panes = 0;
    // The gap goes between panes, not before the first: two panes 480 high take 480 + 12 + 480 =
    // 972.
    for (const MonitorPane& pane : monitors)
        panes += pane.pane_height() + (panes ? kFrame : 0);
    return std::max(shown_height() * scale, panes);
}

int ViewLayout::pane_top(size_t index) const {
    int top = kFrame;
    for (size_t i = 0; i < index && i < monitors.size(); ++i)
        top += monitors[i].pane_height() + kFrame;
    return top;
}

// On a 240 x 320 glass at turn 90 the shown glass is 320 x 240, and its corner (0, 0) is glass
// pixel (0, 319). shown_of_glass must stay the exact inverse.
GlassPoint ViewLayout::glass_of_shown(int x, int y) const {
    int w = glass_width, h = glass_height;
    switch (turn) {
    case 90:
        return {y, h - 1 - x};
    case 180:
        return {w - 1 - x, h - 1 - y};
    case 270:
        return {w - 1 - y, x};
    default:
        return {x, y};
    }
}

GlassPoint ViewLayout::shown_of_glass(int x, int y) const {
    int w = glass_width, h = glass_height;
    switch (turn) {
    case 90:
        return {h - 1 - y, x};
    case 180:
        return {w - 1 - x, h - 1 - y};
    case 270:
        return {y, w - 1 - x};
    default:
        return {x, y};
    }
}

std::optional<GlassPoint> ViewLayout::glass_point(int x, int y) const {
    int sx = x - kFrame, sy = y - kFrame;
    // Tested before the division, which rounds toward zero and would take a point just left of the
    // glass for column 0.
    if (sx < 0 || sy < 0 || sx >= shown_width() * scale || sy >= shown_height() * scale) return std::nullopt;
    return glass_of_shown(sx / scale, sy / scale);
}

GlassPoint ViewLayout::clamped_glass_point(int x, int y) const {
    // The last column is width * scale - 1: 240 wide at scale 2 stops at 479, which is glass
    // column 239.
    int sx = std::clamp(x - kFrame, 0, shown_width() * scale - 1);
    int sy = std::clamp(y - kFrame, 0, shown_height() * scale - 1);
    return glass_of_shown(sx / scale, sy / scale);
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
    // Half a frame up, which leaves 6 pixels between the content and the first line.
    int top = layout.status_top() - ViewLayout::kFrame / 2;
    draw_caption(window, ViewLayout::kFrame, top, ViewLayout::kStatusText, status, ViewLayout::kStatusInk,
                 unused);
    draw_caption(window, ViewLayout::kFrame, top + ViewLayout::kStatusLine, ViewLayout::kStatusText, message,
                 ViewLayout::kStatusInk, unused);
    return window;
}

void put_glass(const ViewLayout& layout, const Picture& glass, Picture& window) {
    int s = layout.scale;
    bool present = glass.width == layout.glass_width && glass.height == layout.glass_height;
    // No panel (the device between a reset's shutdown and its boot): dark glass.
    for (int y = 0; y < layout.shown_height() * s; ++y) {
        uint32_t* row =
            &window.pixels[static_cast<size_t>(y + ViewLayout::kFrame) * window.width + ViewLayout::kFrame];
        for (int x = 0; x < layout.shown_width() * s; ++x) {
            GlassPoint g = layout.glass_of_shown(x / s, y / s);
            row[x] = present ? glass.at(g.x, g.y) : 0u;
        }
    }
}

void put_monitor(const ViewLayout& layout, size_t index, const Picture& monitor, Picture& window) {
    const MonitorPane& pane = layout.monitors[index];
    int left = layout.pane_left(), top = layout.pane_top(index);
    for (int y = 0; y < pane.pane_height(); ++y) {
        uint32_t* row = &window.pixels[static_cast<size_t>(y + top) * window.width + left];
        for (int x = 0; x < pane.pane_width(); ++x) {
            // Takes the top left pixel of each shrink x shrink block, without averaging; a picture
            // smaller than the pane leaves the rest black.
            int mx = x * pane.shrink, my = y * pane.shrink;
            row[x] = monitor.contains(mx, my) ? monitor.at(mx, my) : 0u;
        }
    }
}

Picture glass_of_view(const ViewLayout& layout, const Picture& window) {
    int s = layout.scale;
    Picture glass{layout.glass_width * s, layout.glass_height * s, {}};
    glass.pixels.reserve(static_cast<size_t>(glass.width) * glass.height);
    for (int y = 0; y < glass.height; ++y)
        for (int x = 0; x < glass.width; ++x) {
            GlassPoint shown = layout.shown_of_glass(x / s, y / s);
            // The offset inside the block isn't turned, since put_glass fills a whole block with
            // one colour.
            glass.pixels.push_back(window.at(ViewLayout::kFrame + shown.x * s + x % s,
                                             ViewLayout::kFrame + shown.y * s + y % s));
        }
    return glass;
}

} // namespace cesim
