// The appearance preview's picture as data: its twelve areas (a small desktop with two windows,
// a push button, an open menu and a taskbar), where each stands for the preview's measures, and
// which element a tap at a point selects.
#pragma once

#include <ce/types.h>

#include <array>

inline constexpr int kPreviewAreaCount = 12;

struct PreviewArea {
    RECT rect;
    int element;
};

struct PreviewCaption {
    UINT string = 0; // 0: the area has no caption
    RECT rect{};
    int colour = 0; // system colour number
    int font = 0;   // scheme font entry
    UINT format = 0;
};

struct PreviewPiece {
    PreviewArea area;
    int fill; // system colour number
    bool border;
    PreviewCaption caption;
};

// The preview's client size, the caption and menu bar heights, and the single-line extents of
// "Start" and "Selected" in font 1 (s1, s2), "OK" in font 0 (b) and "Start" in font 2 (s3).
struct PreviewMeasures {
    int width, height;
    int caption, menu;
    SIZE s1, s2, b, s3;
};

// The areas in drawing order.
std::array<PreviewPiece, kPreviewAreaCount> LayoutPreview(const PreviewMeasures& m);

// The element of the last area (in drawing order) containing POINT, left and top inclusive,
// right and bottom exclusive; -1 outside every area.
int HitPreviewArea(const PreviewArea* areas, int count, POINT point);
