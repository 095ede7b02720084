// Where things are in the view's window: the glass at its scale inside a frame (turned, with
// --turn, so that the screen stands upright), a pane for each external monitor beside it, the
// status lines under them, and which glass pixel a point of the window is over.
#pragma once

#include "picture.h"

#include <optional>
#include <string>
#include <vector>

namespace cesim {

struct GlassPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GlassPoint&) const = default;
};

// An external monitor's pane: room for its largest picture, shrunk by SHRINK (1/SHRINK a side)
// so that it fits beside the glass.
struct MonitorPane {
    int width = 0; // the monitor's largest picture
    int height = 0;
    int shrink = 1;
    int pane_width() const { return (width + shrink - 1) / shrink; }
    int pane_height() const { return (height + shrink - 1) / shrink; }
};

// The pane of a monitor whose largest picture is WIDTH x HEIGHT.
MonitorPane monitor_pane(int width, int height);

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
    // Degrees the screen stands turned on the glass (0, 90: its top at the glass's left, 180,
    // 270); the window shows the glass turned back by as much.
    int turn = 0;
    std::vector<MonitorPane> monitors;

    // The glass as the window shows it, before the scale.
    int shown_width() const { return turn % 180 ? glass_height : glass_width; }
    int shown_height() const { return turn % 180 ? glass_width : glass_height; }
    int width() const;
    int height() const { return content_height() + 2 * kFrame + kStatusLines * kStatusLine; }
    int status_top() const { return content_height() + 2 * kFrame; }
    // Where monitor INDEX's pane begins in the window.
    int pane_left() const { return shown_width() * scale + 2 * kFrame; }
    int pane_top(size_t index) const;

    // The glass pixel under window point (X, Y); nothing outside the glass.
    std::optional<GlassPoint> glass_point(int x, int y) const;
    // The same, with a point outside the glass taken to its nearest edge (a stroke leaving it).
    GlassPoint clamped_glass_point(int x, int y) const;
    // The glass pixel shown at (X, Y) of the shown glass (before the scale), and back.
    GlassPoint glass_of_shown(int x, int y) const;
    GlassPoint shown_of_glass(int x, int y) const;

  private:
    int content_height() const;
};

// The scale a glass of WIDTH x HEIGHT is shown at unless asked otherwise: 2 for panels up to
// QVGA-like sizes, 1 for larger ones, which would not fit on a screen at 2.
int default_view_scale(int width, int height);

// The window's picture without the glass: the bezel and the two status lines (STATUS, MESSAGE).
// Made again only when a line changes; text is slow to draw at the window's rate.
Picture view_frame(const ViewLayout& layout, const std::string& status, const std::string& message);
// Puts GLASS (the layout's glass size) into WINDOW (a view_frame), each pixel a scale x scale block,
// turned as the layout says.
void put_glass(const ViewLayout& layout, const Picture& glass, Picture& window);
// Puts what monitor INDEX shows into its pane, shrunk as the pane says, black where it shows nothing.
void put_monitor(const ViewLayout& layout, size_t index, const Picture& monitor, Picture& window);

// The glass as WINDOW shows it, at the window's scale, turned back to the glass's own orientation.
Picture glass_of_view(const ViewLayout& layout, const Picture& window);

} // namespace cesim
