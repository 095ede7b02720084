/*
 * Plays the engine for the driver under test: callbacks() hands out a table of functions, and the
 * driver calls back through it for clip rectangles, path records, palette colours and realised
 * brushes. Each callback casts the engine object it receives to the test structure around it,
 * which works only while that object is the structure's first member. Clips and paths keep a
 * cursor that the start call rewinds and each enumeration call advances. The realise function and
 * the last palette made are globals, so they carry over from one test to the next until they are
 * replaced.
 */
#include "fake_engine.h"

#include "pixels.h"

#include <algorithm>

namespace fake {
namespace {

// Null until set_realize_brush is called. Until then get_rbrush does not realise a pattern.
PFN_DrvRealizeBrush g_realize = nullptr;
PaletteMade g_palette;

ULONG format_of(int bpp) {
    return DdiFormatOfBpp(ULONG(bpp));
}

int bpp_of(const SURFOBJ& so) {
    // Indexed by iBitmapFormat: 1 to 6 are the 1 to 32 bit formats and 9 is 2 bits. The zeros are
    // formats without a fixed pixel size.
    const int bpps[] = {0, 1, 4, 8, 16, 24, 32, 0, 0, 2};
    return so.iBitmapFormat < 10 ? bpps[so.iBitmapFormat] : 0;
}

PVOID alloc_rbrush(BRUSHOBJ* bo, ULONG size) {
    auto* b = reinterpret_cast<Brush*>(bo);
    // Storage is counted in 8-byte units to keep it aligned, rounded up: 20 bytes take 3 units.
    // Allocating again for the same brush invalidates the earlier pointer.
    b->storage.assign((size + 7) / 8, 0);
    return b->storage.data();
}

PVOID get_rbrush(BRUSHOBJ* bo) {
    auto* b = reinterpret_cast<Brush*>(bo);
    // Realises a pattern on first use only. Once pvRbrush is set, later calls return it, so
    // realisations shows whether the driver's result was reused. A solid brush has no pattern and
    // is not realised.
    if (!bo->pvRbrush && g_realize && b->pattern) {
        ++b->realisations;
        if (!g_realize(bo, b->target, b->pattern, nullptr, b->xlate, 0)) return nullptr;
    }
    return bo->pvRbrush;
}

// Rewinds the list and returns its length. The requested order and limit are ignored.
ULONG clip_start(CLIPOBJ* co, BOOL, ULONG, ULONG, ULONG) {
    auto* c = reinterpret_cast<Clip*>(co);
    c->next = 0;
    ++c->enum_starts;
    return ULONG(c->rects.size());
}

// Hands out one rectangle per call, so that the driver's loop over batches is exercised.
BOOL clip_enum(CLIPOBJ* co, ULONG size, ULONG* out) {
    auto* c = reinterpret_cast<Clip*>(co);
    auto* e = reinterpret_cast<ENUMRECTS*>(out);
    e->c = 0;
    if (size >= sizeof(ENUMRECTS) && c->next < c->rects.size()) {
        e->arcl[0] = c->rects[c->next++];
        e->c = 1;
    }
    // TRUE means more rectangles follow. With two, the second call returns FALSE and still
    // delivers one, so a caller must use the batch before it tests the result.
    return c->next < c->rects.size();
}

ULONG pal_colors(PALOBJ* po, ULONG start, ULONG count, ULONG* out) {
    auto* p = reinterpret_cast<Palette*>(po);
    ULONG n = 0;
    // Stops at the end of the list: from 3 with count 2, a list of four gives one colour.
    for (; n < count && start + n < p->colors.size(); ++n)
        out[n] = p->colors[start + n];
    return n;
}

void path_start(PATHOBJ* po) {
    reinterpret_cast<Path*>(po)->next = 0;
}

// Like clip_enum, returns FALSE together with the last record. The points are not copied, so they
// are valid only as long as the Path.
BOOL path_enum(PATHOBJ* po, PATHDATA* data) {
    auto* p = reinterpret_cast<Path*>(po);
    if (p->next >= p->records.size()) {
        data->count = 0;
        return FALSE;
    }
    PathRecord& r = p->records[p->next++];
    data->flags = r.flags;
    data->count = ULONG(r.points.size());
    data->pptfx = r.points.data();
    return p->next < p->records.size();
}

void path_bounds(PATHOBJ*, RECTFX* bounds) {
    *bounds = {};
}

ULONG xlate_palette(XLATEOBJ* xo, ULONG which, ULONG count, ULONG* out) {
    auto* x = reinterpret_cast<Xlate*>(xo);
    const std::vector<ULONG>& pal = which == XO_SRCPALETTE ? x->src : x->dst;
    // Without a buffer, just the number of entries is reported.
    if (!out) return ULONG(pal.size());
    ULONG n = std::min<ULONG>(count, ULONG(pal.size()));
    std::copy(pal.begin(), pal.begin() + n, out);
    return n;
}

HPALETTE create_palette(ULONG mode, ULONG count, ULONG*, FLONG red, FLONG green, FLONG blue) {
    g_palette.mode = mode;
    g_palette.count = count;
    g_palette.red = red;
    g_palette.green = green;
    g_palette.blue = blue;
    ++g_palette.calls;
    // A made-up handle, different for each call and never null. It points at nothing.
    return reinterpret_cast<HPALETTE>(uintptr_t(0x1000 + g_palette.calls));
}

} // namespace

Bitmap::Bitmap(LONG w, LONG h, int bpp, bool bottom_up) {
    LONG stride = cehw::row_bytes(w, bpp);
    bytes.assign(size_t(stride) * size_t(h), 0);
    so.hsurf = &so;
    so.sizlBitmap = {w, h};
    so.cjBits = ULONG(bytes.size());
    so.pvBits = bytes.data();
    // A bottom-up bitmap starts at its last row in memory and steps backwards. With 5 rows of 8
    // bytes, row 0 is at byte 32 and row 4 at byte 0.
    so.pvScan0 = bottom_up ? bytes.data() + size_t(stride) * size_t(h - 1) : bytes.data();
    so.lDelta = bottom_up ? -stride : stride;
    so.iBitmapFormat = format_of(bpp);
    so.iType = STYPE_BITMAP;
    so.fjBitmap = bottom_up ? 0 : BMF_TOPDOWN;
}

uint32_t get(const SURFOBJ& so, LONG x, LONG y) {
    // The offset is signed, so a negative lDelta works too. x and y must lie inside the bitmap.
    const BYTE* row = static_cast<const BYTE*>(so.pvScan0) + ptrdiff_t(y) * so.lDelta;
    return cehw::pixel_access(bpp_of(so))->get(row, x);
}

void put(SURFOBJ& so, LONG x, LONG y, uint32_t v) {
    BYTE* row = static_cast<BYTE*>(so.pvScan0) + ptrdiff_t(y) * so.lDelta;
    cehw::pixel_access(bpp_of(so))->put(row, x, v);
}

uint32_t Bitmap::get(LONG x, LONG y) const {
    // The qualifier is needed: inside the class, plain get would find only this member.
    return fake::get(so, x, y);
}
void Bitmap::put(LONG x, LONG y, uint32_t v) {
    fake::put(so, x, y, v);
}

std::vector<uint32_t> Bitmap::row(LONG y) const {
    std::vector<uint32_t> out;
    for (LONG x = 0; x < so.sizlBitmap.cx; ++x)
        out.push_back(get(x, y));
    return out;
}

void Bitmap::fill(uint32_t v) {
    for (LONG y = 0; y < so.sizlBitmap.cy; ++y)
        for (LONG x = 0; x < so.sizlBitmap.cx; ++x)
            put(x, y, v);
}

Clip::Clip(BYTE complexity, RECTL bounds, std::vector<RECTL> r) : rects(std::move(r)) {
    co.iDComplexity = complexity;
    co.rclBounds = bounds;
}

Xlate::Xlate(FLONG flags, USHORT src_type, std::vector<ULONG> s, USHORT dst_type, std::vector<ULONG> d,
             std::vector<ULONG> t)
    : src(std::move(s)), dst(std::move(d)), table(std::move(t)) {
    xo.flXlate = flags;
    xo.iSrcType = src_type;
    xo.iDstType = dst_type;
    xo.cEntries = ULONG(table.size());
    // Points into this object's own table, so the Xlate must outlive any call that uses xo.
    xo.pulXlate = table.empty() ? nullptr : table.data();
}

Brush::Brush(ULONG solid) {
    bo.iSolidColor = solid;
}
Brush::Brush(SURFOBJ* p, XLATEOBJ* x) : pattern(p), xlate(x) {
    // All ones marks a brush without a solid colour, so the driver has to ask for the realised
    // pattern.
    bo.iSolidColor = 0xFFFFFFFFu;
}

Path::Path(std::vector<PathRecord> r) : records(std::move(r)) {}

std::vector<POINTFIX> points(std::initializer_list<std::pair<LONG, LONG>> xy) {
    std::vector<POINTFIX> out;
    // 28.4 fixed point has 16 steps to a pixel: 5 becomes 80.
    for (auto [x, y] : xy)
        out.push_back({x * 16, y * 16});
    return out;
}

Palette::Palette(std::vector<ULONG> c) : colors(std::move(c)) {}

ENGCALLBACKS callbacks() {
    // Entries not set below stay null, so the driver can call only these.
    ENGCALLBACKS e{};
    e.BRUSHOBJ_pvAllocRbrush = alloc_rbrush;
    e.BRUSHOBJ_pvGetRbrush = get_rbrush;
    e.CLIPOBJ_cEnumStart = clip_start;
    e.CLIPOBJ_bEnum = clip_enum;
    e.PALOBJ_cGetColors = pal_colors;
    e.PATHOBJ_vEnumStart = path_start;
    e.PATHOBJ_bEnum = path_enum;
    e.PATHOBJ_vGetBounds = path_bounds;
    e.XLATEOBJ_cGetPalette = xlate_palette;
    e.EngCreatePalette = create_palette;
    return e;
}

void set_realize_brush(PFN_DrvRealizeBrush realize) {
    g_realize = realize;
}
PaletteMade& last_palette() {
    return g_palette;
}

} // namespace fake
