// The pixel transfers beside the driver object's members: the literal reference forms that the
// engine's routines must match bit for bit (hidden in HLXVideo; the tests and benchmarks build
// them in).
#pragma once

#include <ce/ddi.h>

class CLXVideoDriver;

// ScaleTransfer step by step as designed: per-pixel divisions, wide sums, no tables.
void LXReferenceScaleTransfer(CLXVideoDriver& driver, SURFOBJ* destination, const RECTL* rect);
// An unscaled rotation by ANGLE (90, 180 or 270) of the frame buffer's RECT into DESTINATION,
// one pixel at a time through the placement formula of the angle.
void LXReferenceRotate(CLXVideoDriver& driver, LONG angle, SURFOBJ* destination, SURFOBJ* frame_buffer,
                       const RECTL* rect);
