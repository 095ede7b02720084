// The panel: memory made from the profile at boot, scanned onto the glass through its rotation,
// its palette and its power switch.
#include "pixels.h"

#include <cehost/device.h>
#include <cehost/hardware.h>
#include <cehost/profile.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace cehost {
namespace {

constexpr int kPanelOrder = 20;

// Everything here belongs to the single panel of the process. glass.pixels points into memory, so
// code that resizes or replaces the vector has to set that pointer again; a null pointer is how
// the functions below tell that there is no panel.
struct PanelState {
    std::mutex lock; // rotation, palette and power against the host reading the glass
    PanelGlass glass;
    std::vector<BYTE> memory;
    std::array<uint32_t, 256> palette{};
    bool powered = false;
    // Only stored and read back: decoding does not apply it to the colours.
    int contrast = kPanelContrastDefault;
};

PanelState& state() {
    static PanelState s;
    return s;
}

struct Point {
    int x, y;
};

// Which memory pixel shows at glass (gx, gy): each memory coordinate is the far edge (width or
// height less one) when FROM_END is set, plus or minus one glass coordinate.
struct ScanRow {
    int rotation;
    bool x_from_end;
    int x_gx, x_gy;
    bool y_from_end;
    int y_gx, y_gy;
};
// A coordinate starts from the far edge exactly where its factor is -1, which keeps results
// between 0 and the size less one. At 90 on a 240 x 320 glass the memory is 320 x 240, and glass
// (0, 319) gives x = 319 - 319 = 0, y = 0.
constexpr ScanRow kScan[] = {
    {0, false, 1, 0, false, 0, 1},
    {90, true, 0, -1, false, 1, 0},
    {180, true, -1, 0, true, 0, -1},
    {270, false, 0, 1, true, -1, 0},
};

// Null is how set_panel_rotation recognises an angle it must refuse. The other callers dereference
// the result directly, because lay_out is only given 0 or an angle already found here.
const ScanRow* scan_row(int rotation) {
    for (const ScanRow& r : kScan)
        if (r.rotation == rotation) return &r;
    return nullptr;
}

// The memory pixel of a memory of MW x MH that shows at glass (GX, GY).
Point memory_of_glass(const ScanRow& r, int mw, int mh, int gx, int gy) {
    // Nothing is clamped, so the glass coordinates must be within the glass and the sizes must be
    // those of the same rotation as the row.
    return {(r.x_from_end ? mw - 1 : 0) + r.x_gx * gx + r.x_gy * gy,
            (r.y_from_end ? mh - 1 : 0) + r.y_gx * gx + r.y_gy * gy};
}

// Reads the glass pixel (GX, GY) of G as the raw memory value.
uint32_t glass_value(const PanelGlass& g, const ScanRow& r, const cehw::PixelAccess& px, int gx, int gy) {
    Point m = memory_of_glass(r, g.memory_width, g.memory_height, gx, gy);
    return px.get(g.pixels + size_t(m.y) * size_t(g.stride), m.x);
}

// Needs width, height and bpp to be set already, and leaves the pixels alone. A 240 x 320 glass at
// 16 bits has a stride of 480 bytes upright and 640 when turned.
void lay_out(PanelGlass& g, int rotation) {
    bool turned = rotation == 90 || rotation == 270;
    g.rotation = rotation;
    g.memory_width = turned ? g.height : g.width;
    g.memory_height = turned ? g.width : g.height;
    g.stride = cehw::row_bytes(g.memory_width, g.bpp);
}

uint32_t decode(const PanelState& s, uint32_t value) {
    return cehw::seen_rgb(s.glass.bpp, value, s.palette);
}

} // namespace

PanelGlass& panel_glass() {
    return state().glass;
}

// All checks come before the state is touched, so a refused start leaves an existing panel as it
// was. A successful start replaces that panel, with no stop needed first.
bool start_panel(std::string& reason) {
    const PanelProfile& p = current_profile().panel;
    if (p.width <= 0 || p.height <= 0) {
        reason = "no panel size in the profile";
        return false;
    }
    // This check lets the later functions dereference pixel_access(g.bpp) without testing for
    // null.
    if (!cehw::pixel_access(p.bpp)) {
        reason = "the panel cannot have " + std::to_string(p.bpp) + " bits per pixel";
        return false;
    }
    // Room for either orientation: rows are not padded, so the two sizes can differ.
    uint64_t bytes =
        std::max(cehw::screen_bytes(p.width, p.height, p.bpp), cehw::screen_bytes(p.height, p.width, p.bpp));
    if (bytes > cehw::kMostScreenBytes) {
        reason =
            "the panel's memory would be " + std::to_string(bytes) + " bytes, more than the hardware has";
        return false;
    }
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    s.glass = PanelGlass{};
    s.glass.width = p.width;
    s.glass.height = p.height;
    s.glass.bpp = p.bpp;
    lay_out(s.glass, 0);
    // Sized once for the larger layout, so turning never reallocates. At 1 bit, 3 x 2 takes two
    // one-byte rows upright but three when turned, hence 3 bytes.
    s.memory.assign(size_t(bytes), 0);
    // Taken after assign, which may move the storage.
    s.glass.pixels = s.memory.data();
    s.palette = cehw::default_palette(p.bpp);
    s.powered = true;
    s.contrast = kPanelContrastDefault;
    return true;
}

// Resetting the glass drops its pointer before the memory goes. Palette and contrast keep their
// values until the next start, and a second stop does no harm.
void stop_panel() {
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    s.glass = PanelGlass{};
    s.memory.clear();
    s.memory.shrink_to_fit();
    s.powered = false;
}

void register_panel() {
    device().add_subsystem(kPanelOrder, "panel", start_panel, [](std::string&) {
        stop_panel();
        return true;
    });
}

// Fails for an unknown angle or when there is no panel, and succeeds without work when the angle
// is already set. Otherwise the picture is rewritten so that the glass shows the same as before.
bool set_panel_rotation(int degrees) {
    const ScanRow* to_row = scan_row(degrees);
    if (!to_row) return false;
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    PanelGlass& g = s.glass;
    if (!g.pixels) return false;
    if (g.rotation == degrees) return true;
    const cehw::PixelAccess& px = *cehw::pixel_access(g.bpp);
    // Old and new layouts share one buffer, so the source has to be a copy; before keeps the old
    // geometry and is pointed at that copy.
    std::vector<BYTE> old(s.memory);
    PanelGlass before = g;
    before.pixels = old.data();
    const ScanRow& from_row = *scan_row(before.rotation);
    lay_out(g, degrees);
    std::fill(s.memory.begin(), s.memory.end(), BYTE(0));
    // Walks glass pixels because they mean the same in both layouts. On a 3 x 2 glass going from 0
    // to 90, glass (1, 0) is read from memory (1, 0) and written to (1, 1).
    for (int gy = 0; gy < g.height; ++gy) {
        for (int gx = 0; gx < g.width; ++gx) {
            Point to = memory_of_glass(*to_row, g.memory_width, g.memory_height, gx, gy);
            px.put(g.pixels + size_t(to.y) * size_t(g.stride), to.x,
                   glass_value(before, from_row, px, gx, gy));
        }
    }
    return true;
}

void set_panel_power(bool on) {
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    s.powered = on;
}

bool panel_powered() {
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    return s.powered && s.glass.pixels;
}

void set_panel_palette(int first, int count, const uint32_t* rgb) {
    if (!rgb || first < 0 || count <= 0) return;
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    // An entry past 255 ends the loop, so first = 255 with count = 2 writes one colour. The mask
    // keeps the entries as 0xRRGGBB.
    for (int i = 0; i < count && first + i < 256; ++i)
        s.palette[size_t(first + i)] = rgb[i] & 0xFFFFFF;
}

std::array<uint32_t, 256> panel_palette() {
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    return s.palette;
}

bool set_panel_contrast(int level) {
    if (level < 0 || level > kPanelContrastMax) return false;
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    s.contrast = level;
    return true;
}

int panel_contrast() {
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    return s.contrast;
}

// The lock is held for the whole scan, so a turn cannot fall in the middle of a picture. No panel
// gives an empty vector and zero sizes; a panel switched off gives a full-size black one.
std::vector<uint32_t> panel_rgb(int& width, int& height) {
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    const PanelGlass& g = s.glass;
    if (!g.pixels) {
        width = height = 0;
        return {};
    }
    width = g.width;
    height = g.height;
    std::vector<uint32_t> out(size_t(g.width) * size_t(g.height), 0);
    if (!s.powered) return out;
    const cehw::PixelAccess& px = *cehw::pixel_access(g.bpp);
    const ScanRow& r = *scan_row(g.rotation);
    for (int gy = 0; gy < g.height; ++gy)
        for (int gx = 0; gx < g.width; ++gx)
            out[size_t(gy) * size_t(g.width) + size_t(gx)] = decode(s, glass_value(g, r, px, gx, gy));
    return out;
}

uint32_t panel_pixel(int x, int y) {
    PanelState& s = state();
    std::lock_guard guard(s.lock);
    const PanelGlass& g = s.glass;
    // Zero stands for black as well as for no panel, no power or a point off the glass. The range
    // check matters because memory_of_glass does none.
    if (!g.pixels || !s.powered || x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
    return decode(s, glass_value(g, *scan_row(g.rotation), *cehw::pixel_access(g.bpp), x, y));
}

} // namespace cehost
