/*
 * Computes the preview's picture from measured sizes alone, without a window or device context, so
 * painting and hit testing can share one set of rectangles. The pieces run from back to front and
 * later ones cover parts of earlier ones. HitPreviewArea therefore searches from the end, which
 * finds the piece visible at the point.
 */
#include "applet/preview_layout.h"

#include <ce/gdi.h>

#include <algorithm>

namespace {

constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kTopLine = DT_SINGLELINE | DT_TOP;
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

// The taskbar's last two rows compare as unsigned numbers: a negative side counts as large.
int unsigned_max(int a, int b) {
    // As unsigned numbers -1 is 4294967295, so the larger of 6 and -1 is -1.
    return int(std::max(unsigned(a), unsigned(b)));
}
int unsigned_min(int a, int b) {
    return int(std::min(unsigned(a), unsigned(b)));
}

} // namespace

std::array<PreviewPiece, kPreviewAreaCount> LayoutPreview(const PreviewMeasures& m) {
    const int W = m.width, H = m.height, cy = m.caption, my = m.menu;
    const int q = 3 * W / 4;
    // The 8 leaves 4 pixels on both sides of the wider menu text: extents of 24 and 40 give a menu
    // 48 wide.
    const int mw = std::max(m.s1.cx, m.s2.cx) + 8;
    const int mh = std::max(m.s1.cy, m.s2.cy) + 4;
    // In a preview 200 wide with that menu the foreground window gets 200 - 48 - 10 = 142; the
    // floor of 40 keeps it from vanishing in a narrow one.
    const int aw = std::max(W - mw - 10, 40);
    const int ab = H - my - 18;
    const int bw = std::min(aw - 8, int(m.b.cx) + 8);
    const int bh = m.b.cy + 8;
    const int x0 = W - aw - 1;
    const int s3w = m.s3.cx, s3h = m.s3.cy;
    const RECT button{W - bw - 5, ab - bh + 7, W - 5, ab + 7};
    // An area's element number is not its position: the push button is piece 5 but element 7, and
    // elements 4, 5 and 8 differ likewise or occur twice.
    return {{
        {{{0, 0, W, H}, 0}, 1, false, {}},
        {{{1, 1, q + 1, cy + 1}, 1}, 3, true, {49185, {5, 1, q - 7, cy + 1}, 19, 0, kLine}},
        {{{1, cy, q + 1, H - my - 3}, 3}, 5, true, {49187, {5, cy + 4, q - 7, H - my - 11}, 8, 0, kTopLine}},
        {{{x0, 11, W - 1, cy + 11}, 2},
         2,
         true,
         {49186, {W - aw + 3, 11, x0 + aw - 8, cy + 11}, 9, 0, kLine}},
        {{{x0, cy + 10, x0 + aw, ab + 11}, 4},
         25,
         true,
         {49188, {W - aw + 3, cy + 14, x0 + aw - 8, ab + 3}, 26, 0, kTopLine}},
        {{button, 7}, 15, true, {49200, button, 18, 0, kCentred}},
        {{{0, H - my - 2 * mh, mw, H - my + 1}, 5}, 4, true, {}},
        {{{1, H - my - 2 * mh + 1, mw - 1, H - my - mh - 1}, 9},
         4,
         false,
         {49199, {4, H - my - 2 * mh, mw - 4, H - my - mh}, 17, 1, kLine}},
        {{{1, H - my - mh, mw - 1, H - my}, 8},
         13,
         false,
         {49196, {4, H - my - mh, mw - 4, H - my}, 14, 1, kLine}},
        {{{0, H - my, W, H}, 6}, 15, true, {}},
        {{{0, H - my, s3w + 8, unsigned_max(H - my + s3h + 4, H - 3)}, 5},
         5,
         true,
         {49195, {4, H - my, W, H}, 18, 2, kLine}},
        {{{1, H - my, unsigned_min(mw - 1, s3w + 7), H - my + 1}, 8},
         4,
         false,
         {49198, {s3w + 12, H - my, W, H}, 18, 2, kLine}},
    }};
}

int HitPreviewArea(const PreviewArea* areas, int count, POINT point) {
    // A count of 0 skips the loop and gives -1.
    for (int i = count - 1; i >= 0; --i) {
        const RECT& r = areas[i].rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return areas[i].element;
    }
    return -1;
}
