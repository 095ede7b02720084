/*
 * Works out the page and tab rectangles, the scroll bars needed and each new scroll position as
 * plain arithmetic, with no window touched. Sizes start in units of 96 per inch and are scaled to
 * pixels. The result of page_geometry feeds scroll_plan, whose ranges come back to
 * scrolled_position as a bar's state.
 */
#include "applet/frame_geometry.h"

#include <ce/window.h>

#include <algorithm>

namespace applet {
namespace {

// In units of 96 per inch.
constexpr LONG kBaseDpi = 96;
constexpr LONG kPortraitWidth = 240, kLandscapeWidth = 320;
constexpr LONG kBaseHeight = 188, kPortraitExtra = 80, kNoPocketPcLess = 17;
constexpr LONG kPocketPcTabLess = 21, kOtherTabMore = 4;
constexpr LONG kTabX = -3, kPocketPcTabY = 22, kOtherTabY = 2, kTabWider = 6;

LONG scaled(LONG units, LONG pixels) {
    return units * pixels / kBaseDpi;
}

} // namespace

PageGeometry page_geometry(bool landscape, bool pocket_pc, LogicalPixels pixels) {
    // A Pocket PC in portrait needs 188 + 80 = 268 units; another device in landscape needs 188 -
    // 17 = 171.
    LONG height = kBaseHeight + (landscape ? 0 : kPortraitExtra) - (pocket_pc ? 0 : kNoPocketPcLess);
    LONG tab_height = pocket_pc ? height - kPocketPcTabLess : height + kOtherTabMore;
    PageGeometry g;
    g.needed_width = scaled(landscape ? kLandscapeWidth : kPortraitWidth, pixels.x);
    g.needed_height = scaled(height, pixels.y);
    g.tab_x = scaled(kTabX, pixels.y);
    g.tab_y = scaled(pocket_pc ? kPocketPcTabY : kOtherTabY, pixels.y);
    g.tab_width = g.needed_width + scaled(kTabWider, pixels.y);
    g.tab_height = scaled(tab_height, pixels.y);
    return g;
}

ScrollPlan scroll_plan(const PageGeometry& pages, LONG client_width, LONG client_height, LONG vbar_width,
                       LONG hbar_height) {
    ScrollPlan plan;
    if (client_width < pages.needed_width) {
        // Too little width brings both bars, even when the height would fit, so each page is
        // shortened by the other bar's thickness.
        plan.horizontal = {true, pages.needed_width, client_width - vbar_width};
        plan.vertical = {true, pages.needed_height, client_height - hbar_height};
    } else if (client_height < pages.needed_height) {
        plan.vertical = {true, pages.needed_height, client_height};
    }
    return plan;
}

LONG scrolled_position(const BarState& bar, int request, LONG thumb, LONG line) {
    LONG position = bar.position;
    switch (request) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= bar.page;
        break;
    case SB_PAGEDOWN:
        position += bar.page;
        break;
    case SB_THUMBPOSITION:
        position = thumb;
        break;
    case SB_TOP:
        position = bar.minimum;
        break;
    case SB_BOTTOM:
        position = bar.maximum;
        break;
    default:
        break; // tracking and the end of a stroke move nothing
    }
    // The last position leaves a full page in view: maximum 268 with page 200 stops at 68. The
    // outer max lets the minimum win when the page exceeds the maximum.
    return std::max(bar.minimum, std::min(position, bar.maximum - bar.page));
}

} // namespace applet
