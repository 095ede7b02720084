// The pixels of an icon or cursor image as a module carries it: a BITMAPINFOHEADER whose height
// counts both halves, the colour table, the colour (XOR) rows, then the 1-bit AND mask rows, all
// bottom-up with rows aligned to four bytes.
#pragma once

#include <ce/types.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace gwes {

// Top row first. COLOUR is 0x00RRGGBB; MASK is 1 where the picture is transparent.
struct IconPixels {
    LONG width = 0;
    LONG height = 0;
    std::vector<ULONG> colour;
    std::vector<BYTE> mask;
};

// Depths 1, 4, 8 (with their colour table), 16 (5-5-5), 24 and 32 (the alpha byte is not used:
// the mask decides); nullopt for anything else or data that ends too soon.
std::optional<IconPixels> decode_icon_image(const BYTE* data, std::size_t size);

// PIXELS stretched to WIDTH by HEIGHT, each target pixel the source pixel its centre falls in.
IconPixels stretch_nearest(const IconPixels& pixels, LONG width, LONG height);

} // namespace gwes
