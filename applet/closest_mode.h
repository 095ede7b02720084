// The external mode chosen for an output type: the one nearest the virtual desktop's size.
#pragma once

#include <config/video_mode.h>

#include <ce/types.h>

// The index among MODES (COUNT of them) whose size is closest to WIDTH x HEIGHT: the squared
// distance (W - w)^2 + (H - h)^2 compared as an unsigned 32-bit number, a tie going to the colour
// depth nearer to BPP, then to the earlier mode. -1 when there are none.
int LXClosestMode(const LXVideoMode* modes, DWORD count, DWORD width, DWORD height, DWORD bpp);
