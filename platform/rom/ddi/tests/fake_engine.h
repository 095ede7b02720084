// The engine side of the display-driver interface, as small as the tests need: bitmaps in memory,
// clip objects over a rectangle list, translations with palettes, brushes, paths and palettes.
#pragma once

#include <ce/ddi.h>

#include <cstdint>
#include <vector>

namespace fake {

// A bitmap of W x H at BPP, top-down unless BOTTOM_UP.
struct Bitmap {
    Bitmap(LONG w, LONG h, int bpp, bool bottom_up = false);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    uint32_t get(LONG x, LONG y) const;
    void put(LONG x, LONG y, uint32_t v);
    // Row Y as pixel values.
    std::vector<uint32_t> row(LONG y) const;
    void fill(uint32_t v);

    std::vector<BYTE> bytes;
    SURFOBJ so{};
};

uint32_t get(const SURFOBJ& so, LONG x, LONG y);
void put(SURFOBJ& so, LONG x, LONG y, uint32_t v);

struct Clip {
    Clip(BYTE complexity, RECTL bounds, std::vector<RECTL> rects = {});
    CLIPOBJ co{};
    std::vector<RECTL> rects;
    size_t next = 0;
    int enum_starts = 0;
};

struct Xlate {
    Xlate(FLONG flags, USHORT src_type = 0, std::vector<ULONG> src = {}, USHORT dst_type = 0,
          std::vector<ULONG> dst = {}, std::vector<ULONG> table = {});
    XLATEOBJ xo{};
    std::vector<ULONG> src, dst, table;
};

struct Brush {
    explicit Brush(ULONG solid);
    explicit Brush(SURFOBJ* pattern, XLATEOBJ* xlate = nullptr);
    BRUSHOBJ bo{};
    SURFOBJ* pattern = nullptr;
    XLATEOBJ* xlate = nullptr;
    SURFOBJ* target = nullptr; // the surface the brush is realised for when it is first needed
    std::vector<uint64_t> storage;
    int realisations = 0;
};

struct PathRecord {
    FLONG flags;
    std::vector<POINTFIX> points;
};
struct Path {
    explicit Path(std::vector<PathRecord> records);
    PATHOBJ po{};
    std::vector<PathRecord> records;
    size_t next = 0;
};
// Whole pixels as 28.4 points.
std::vector<POINTFIX> points(std::initializer_list<std::pair<LONG, LONG>> xy);

struct Palette {
    explicit Palette(std::vector<ULONG> colors);
    PALOBJ po{};
    std::vector<ULONG> colors;
};

// The callbacks, with the driver's DrvRealizeBrush from the table it filled.
ENGCALLBACKS callbacks();
void set_realize_brush(PFN_DrvRealizeBrush realize);
// Palettes the driver made through EngCreatePalette: mode, count and masks of the last.
struct PaletteMade {
    ULONG mode = 0, count = 0;
    FLONG red = 0, green = 0, blue = 0;
    int calls = 0;
};
PaletteMade& last_palette();

} // namespace fake
