// The Today screen's density for a zoom: what the shell's "DPI" setting must hold for the Today
// screen to be drawn at that zoom.
#pragma once

#include "config/configuration.h"

#include <algorithm>

// Zoom codes that fit the virtual screen to the panel: both ways, across, down.
inline constexpr DWORD LX_TODAY_ZOOM_FIT = 1, LX_TODAY_ZOOM_FIT_WIDTH = 2, LX_TODAY_ZOOM_FIT_HEIGHT = 3;

// BASE x 100 / ZOOM, where 0 counts as 100 and the codes take the virtual screen's size over the
// panel's (read from CONFIG, the configuration in force, only for a code).
inline DWORD LXTodayDensity(DWORD zoom, DWORD base, const LXConfiguration* config) {
    if (zoom == 0) zoom = 100;
    if (zoom >= LX_TODAY_ZOOM_FIT && zoom <= LX_TODAY_ZOOM_FIT_HEIGHT) {
        if (!config) return base;
        // A quarter turn between the virtual screen and the panel exchanges the panel's sides.
        LONG turn = LONG(config->Orientation) - LONG(config->PhysicalMode.Orientation);
        bool quarter = turn % 180 != 0;
        DWORD across = quarter ? config->PhysicalMode.Height : config->PhysicalMode.Width;
        DWORD down = quarter ? config->PhysicalMode.Width : config->PhysicalMode.Height;
        if (!across || !down) return base;
        DWORD zx = config->Width * 100 / across, zy = config->Height * 100 / down;
        zoom = zoom == LX_TODAY_ZOOM_FIT ? std::min(zx, zy) : zoom == LX_TODAY_ZOOM_FIT_WIDTH ? zx : zy;
        if (!zoom) return base;
    }
    return base * 100 / zoom;
}
