// The virtual frame buffer: the surface GWES's desktop lives in, over a named shared-memory
// mapping that any process of the device may open; and the facts about rows, formats, colour
// masks and the palette copy that come with it.
#pragma once

#include <ce/ddi.h>

class CLXVideoDriver;

// The mapping's name: the internal display's, and every other display's.
inline constexpr LPCWSTR LX_FRAME_BUFFER_NAME = u"LXVirtualFrameBuffer";
inline constexpr LPCWSTR LX_FRAME_BUFFER_NAME_EXTERNAL = u"LXVirtualFrameBufferExternalDisplay";
LPCWSTR LXFrameBufferName(DWORD device_type);

// The format code of a depth and the depth of a format code; 0 for none.
ULONG LXFormatOfBpp(ULONG bpp);
ULONG LXBppOfFormat(ULONG format);

// Bytes of a row of WIDTH pixels at BPP bits: ceil(WIDTH * BPP / 8), no padding. 0 when either is
// 0 or the row is too long for a surface's signed stride.
ULONG LXRowSize(ULONG width, ULONG bpp);
// Bytes of HEIGHT such rows. 0 when any of the three is 0, a side is too long for a surface, or
// the total does not fit 32 bits.
ULONG LXSurfaceSize(ULONG width, ULONG height, ULONG bpp);

// Channel masks of the virtual frame buffer.
struct LXColourMasks {
    ULONG Colour;
    ULONG Red;
    ULONG Green;
    ULONG Blue;
};
// The masks of a virtual screen of BPP bits; pixels that stand for palette colours have 8-8-8
// masks at every depth.
const LXColourMasks& LXColourMasksOf(ULONG bpp, bool palette);
// DRIVER's masks for its configuration's depth and whether its pixels stand for palette colours.
void LXSetColourMasks(CLXVideoDriver& driver, bool palette);
// Whether the device's palette is what the virtual screen's pixels index: only at the device's own
// depth, one entry for each pixel value. At any other depth the device shows a pixel in its own
// colours for that depth, as a device without a palette does, and the transfers treat it so.
bool LXScreenUsesDevicePalette(const CLXVideoDriver& driver);

// The palette copy for the device's GDIINFO: PaletteSize from its colour count, and for a palette
// device (raster bit RC_PALETTE) a zeroed PaletteCopy of that many entries in place of the old one.
// False without memory.
bool LXTakeDevicePalette(CLXVideoDriver& driver, const GDIINFO& device_info);
void LXFreePaletteCopy(CLXVideoDriver& driver);

// Makes VirtualFrameBuffer fit the configuration's size and depth: the surface object is kept once
// made, and so is the mapping while its size in bytes stays the same; otherwise a new mapping
// replaces it and the old contents are gone. False when the size is refused or the mapping cannot
// be made or mapped.
bool LXFitFrameBuffer(CLXVideoDriver& driver);
// Unmaps the view, closes FrameBufferMapping and frees the surface object; nothing to do without.
void LXFreeFrameBuffer(CLXVideoDriver& driver);
