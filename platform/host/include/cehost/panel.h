// The handheld's panel as hardware: the memory the panel's own display driver draws into and the
// scan-out rotation that puts it on the glass. A person sees the memory through that rotation.
#pragma once

#include <ce/types.h>

#include <cstdint>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

struct PanelGlass {
    int width = 0; // the glass in its native orientation, from the profile's panel
    int height = 0;
    int bpp = 0; // 16: RGB565; 8: 3-3-2; 24/32: 0xRRGGBB little-endian
    // How the memory is turned onto the glass, in degrees: 0, 90, 180 or 270. At 90 the memory
    // holds a picture of height x width whose top edge runs up the glass's left edge: memory
    // pixel (x, y) shows at glass (y, memory_width - 1 - x), as the device's rotation code 1 does.
    int rotation = 0;
    int memory_width = 0; // width and height of the picture in memory (swapped at 90 and 270)
    int memory_height = 0;
    int stride = 0; // bytes from one memory row to the next
    BYTE* pixels = nullptr;
};

// The panel of the running device, made (black) from the current profile at boot and kept until
// shutdown; null pixels while the device is off.
CEHOST_API PanelGlass& panel_glass();
// What a person sees: the glass as 0xRRGGBB values, row-major, width x height of the native
// orientation, the memory read through the rotation.
CEHOST_API std::vector<uint32_t> panel_rgb(int& width, int& height);
// The colour a person sees at glass (X, Y), 0xRRGGBB.
CEHOST_API uint32_t panel_pixel(int x, int y);

} // namespace cehost
