// Clipping: the rectangles of a clip object that a drawing call may touch.
#pragma once

#include <ce/ddi.h>

#include <vector>

namespace ddi {

// R becomes its overlap with WITH; false (and R empty) when they do not meet.
bool intersect(RECTL& r, const RECTL& with);
bool empty(const RECTL& r);

// The parts of BOUNDS that CLIP lets through, enumerated through the engine for a complex clip.
// False when a complex clip cannot be enumerated (no engine callbacks).
bool clip_rects(CLIPOBJ* clip, const RECTL& bounds, std::vector<RECTL>& out);

} // namespace ddi
