/*
 * Carries out the driver's blits: copy, stretch, mirror, mask, colour key, pattern and solid fill.
 * The Drv entry points turn their arguments into a BlitRequest, directly or through one another,
 * and blit does the work. It orders the rectangles, snapshots an overlapping source, clips, and
 * then takes one of three paths: a solid fill, a row copy, or a per-pixel loop that applies the
 * ROP. Source steps come from maps built over the unclipped target rectangle, so clipping does not
 * shift the image. An empty rectangle counts as success and draws nothing.
 */
#include "blit.h"

#include "brush.h"
#include "clip.h"
#include "color.h"
#include "rop.h"
#include "surface.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace ddi {
namespace {

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Puts a rectangle's edges in order; true when that mirrored it along an axis.
std::pair<bool, bool> order(RECTL& r) {
    bool mx = r.left > r.right, my = r.top > r.bottom;
    if (mx) std::swap(r.left, r.right);
    if (my) std::swap(r.top, r.bottom);
    return {mx, my};
}

// For each of COUNT target steps, the nearest of SOURCE_COUNT source steps from FIRST: step K
// itself when the counts are equal (no division per step on a full-screen copy).
std::vector<LONG> nearest(LONG count, LONG first, LONG source_count, bool mirrored) {
    std::vector<LONG> map(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        LONG k = mirrored ? count - 1 - i : i;
        // Takes the source step under the middle of target step K: 2 steps stretched over 4 give
        // 0, 0, 1, 1, and 4 shrunk to 2 give 1, 3. The offset stays below SOURCE_COUNT.
        map[size_t(i)] =
            first +
            (source_count == count ? k : LONG((int64_t(2 * k + 1) * source_count) / (int64_t(2) * count)));
    }
    return map;
}

// A copy of rows FIRST .. LAST - 1 of a surface, for a source that shares memory with the target.
struct Snapshot {
    std::vector<BYTE> bytes;
    // Points into BYTES, so it is valid only while this Snapshot lives and BYTES is not resized; a
    // copied Snapshot would still point at the first one's memory.
    Surface surface;
    LONG first_row = 0;
};

void take(Snapshot& shot, const Surface& s, LONG first, LONG last) {
    LONG rb = cehw::row_bytes(s.width, s.bpp);
    shot.first_row = first;
    shot.bytes.resize(size_t(rb) * size_t(std::max<LONG>(last - first, 1)));
    for (LONG y = first; y < last; ++y)
        std::memcpy(shot.bytes.data() + size_t(y - first) * size_t(rb), s.row(y), size_t(rb));
    shot.surface = s;
    shot.surface.scan0 = shot.bytes.data();
    shot.surface.delta = rb;
    shot.surface.height = std::max<LONG>(last - first, 1);
}

// Pixels X0 .. X1 - 1 of row Y in VALUE, for whole-byte depths: the first stored as any pixel is,
// its bytes doubled across the rest.
void fill_row(const Surface& t, LONG y, LONG x0, LONG x1, uint32_t value) {
    const size_t size = size_t(t.bpp / 8), bytes = size_t(x1 - x0) * size;
    BYTE* first = t.row(y) + ptrdiff_t(x0) * ptrdiff_t(size);
    t.put(x0, y, value);
    // Each pass copies what is already there, so DONE doubles: 5 pixels of 2 bytes grow from 2 to
    // 4 to 8 bytes, and the last pass adds the remaining 2. The two parts never overlap, as memcpy
    // requires.
    for (size_t done = size; done < bytes; done *= 2)
        std::memcpy(first + done, first, std::min(done, bytes - done));
}

// A fill whose colour is one value: rows of the first rectangle's first row, as a device's driver
// fills; only for depths of whole bytes.
void fill_rects(const Surface& t, const std::vector<RECTL>& rects, uint32_t value) {
    const ptrdiff_t size = t.bpp / 8;
    for (const RECTL& r : rects) {
        // fill_row writes its first pixel without looking at the width, so an empty rectangle must
        // not reach it.
        if (r.left >= r.right || r.top >= r.bottom) continue;
        fill_row(t, r.top, r.left, r.right, value);
        const BYTE* first = t.row(r.top) + r.left * size;
        for (LONG y = r.top + 1; y < r.bottom; ++y)
            std::memcpy(t.row(y) + r.left * size, first, size_t(r.right - r.left) * size_t(size));
    }
}

} // namespace

BOOL blit(const BlitRequest& q) {
    auto t = view(q.target);
    if (!t) return fail(ERROR_INVALID_PARAMETER);
    // The low byte is the ROP where the mask is set, the next byte the one where it is clear; when
    // they are equal the mask makes no difference and is not read.
    unsigned fg = q.rop4 & 0xFF, bg = (q.rop4 >> 8) & 0xFF;
    bool masked = fg != bg;
    // A colour key needs the source even when neither ROP reads it, since the key is compared with
    // its pixels.
    bool need_source = rop3_uses_source(fg) || rop3_uses_source(bg) || q.transparent;
    bool need_pattern = rop3_uses_pattern(fg) || rop3_uses_pattern(bg);
    bool need_target = rop3_uses_target(fg) || rop3_uses_target(bg);

    RECTL tr = q.target_rect;
    auto [mirror_x, mirror_y] = order(tr);
    if (empty(tr)) return TRUE;
    LONG tw = tr.right - tr.left, th = tr.bottom - tr.top;

    std::optional<Surface> s;
    RECTL sr{0, 0, tw, th};
    Snapshot shot;
    LONG source_row0 = 0; // row of the source surface that row 0 of S stands for
    if (need_source) {
        s = view(q.source);
        if (!s) return fail(ERROR_INVALID_PARAMETER);
        if (q.source_rect) sr = *q.source_rect;
        auto [sx_mirror, sy_mirror] = order(sr);
        mirror_x ^= sx_mirror;
        mirror_y ^= sy_mirror;
        if (empty(sr)) return TRUE;
        // Writing the target would change source pixels still to be read, so the rows needed are
        // copied first. SHOT is declared outside this block because S goes on pointing into it.
        if (overlaps(*s, *t)) {
            LONG first = std::clamp(sr.top, LONG(0), s->height),
                 last = std::clamp(sr.bottom, LONG(0), s->height);
            take(shot, *s, first, last);
            s = shot.surface;
            source_row0 = shot.first_row;
        }
    }
    std::optional<Surface> m;
    if (masked) {
        m = view(q.mask);
        if (!m) return fail(ERROR_INVALID_PARAMETER);
    }
    Pattern pattern;
    if (need_pattern && !pattern.load(q.brush, q.brush_origin)) return fail(ERROR_INVALID_PARAMETER);

    RECTL area = tr;
    // Only AREA is cut to the surface; TR stays whole because the maps are indexed from it. With
    // tr.left at -5, drawing starts at x = 0 with column entry 5.
    if (!intersect(area, t->bounds())) return TRUE;
    std::vector<RECTL> rects;
    if (!clip_rects(q.clip, area, rects)) return FALSE;

    LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    std::vector<LONG> columns = need_source ? nearest(tw, sr.left, sw, mirror_x) : std::vector<LONG>();
    std::vector<LONG> rows = need_source ? nearest(th, sr.top, sh, mirror_y) : std::vector<LONG>();
    Translator translate(need_source ? q.xlate : nullptr, s ? s->bpp : t->bpp, t->bpp);
    Rop3Fn fg_fn = kRop3[fg], bg_fn = kRop3[bg];
    // ROPs work on 32 bits, and one that inverts would set bits beyond the pixel's depth.
    uint32_t keep = t->value_mask();
    bool plain_copy = fg == 0xCC && bg == 0xCC && !q.transparent && s && s->bpp == t->bpp && s->bpp >= 8 &&
                      translate.identity() && sw == tw && sh == th && !mirror_x && !mirror_y;
    LONG bytes_per_pixel = t->bpp / 8;
    // Neither source nor target read and one colour: every pixel gets the same value.
    if (!need_source && !need_target && !masked && (!need_pattern || pattern.solid()) && t->bpp >= 8) {
        // No input varies from pixel to pixel here, as with black, white or a solid brush, so the
        // ROP is run just once.
        fill_rects(*t, rects, fg_fn(need_pattern ? pattern.at(0, 0) : 0, 0, 0) & keep);
        return TRUE;
    }

    for (const RECTL& r : rects) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            LONG i = y - tr.top;
            LONG sy = need_source ? rows[size_t(i)] : 0;
            // SY counts in the full source: a snapshot of rows 40 to 59 has source_row0 40, so row
            // 45 is its row 5. Target rows whose source row is not in S keep their pixels.
            if (need_source && (sy < 0 || sy >= source_row0 + s->height || sy < source_row0)) continue;
            LONG srow = sy - source_row0;
            if (plain_copy) {
                LONG x0 = r.left, x1 = r.right, sx0 = columns[size_t(x0 - tr.left)];
                // Source columns left of 0 are skipped by moving both starts: with SX0 at -3 and
                // X0 at 10 the copy begins at target 13, source 0. X1 is then cut where the source
                // ends, which may leave nothing to copy.
                if (sx0 < 0) x0 -= sx0, sx0 = 0;
                x1 = std::min(x1, x0 + (s->width - sx0));
                if (x1 > x0)
                    std::memmove(t->row(y) + x0 * bytes_per_pixel, s->row(srow) + sx0 * bytes_per_pixel,
                                 size_t(x1 - x0) * size_t(bytes_per_pixel));
                continue;
            }
            for (LONG x = r.left; x < r.right; ++x) {
                LONG j = x - tr.left;
                uint32_t raw = 0;
                LONG sx = 0;
                if (need_source) {
                    sx = columns[size_t(j)];
                    if (sx < 0 || sx >= s->width) continue;
                    raw = s->get(sx, srow);
                    // Compared before translation, so the key is a value in the source's own
                    // format.
                    if (q.transparent && raw == q.transparent_key) continue;
                }
                Rop3Fn rop = fg_fn;
                if (masked) {
                    // With a source, the mask is read at the source's offset, so it stretches and
                    // mirrors along with it; otherwise at the target's. Positions outside the mask
                    // count as clear.
                    LONG mx = q.mask_point.x + (need_source ? sx - sr.left : j);
                    LONG my = q.mask_point.y + (need_source ? sy - sr.top : i);
                    bool bit = mx >= 0 && my >= 0 && mx < m->width && my < m->height && m->get(mx, my) != 0;
                    if (!bit) rop = bg_fn;
                }
                uint32_t p = need_pattern ? pattern.at(x, y) : 0;
                uint32_t d = need_target ? t->get(x, y) : 0;
                t->put(x, y, rop(p, need_source ? translate(raw) : 0, d) & keep);
            }
        }
    }
    return TRUE;
}

BOOL DrvAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, POINTL*,
               RECTL* target_rect, RECTL* source_rect, POINTL* mask_point, BRUSHOBJ* brush,
               POINTL* brush_origin, ROP4 rop4, ULONG, ULONG blt_flags) {
    if (!target_rect) return fail(ERROR_INVALID_PARAMETER);
    BlitRequest q;
    if (blt_flags & DDI_BLT_TRANSPARENT) {
        // The colour key travels as the brush's colour.
        if (!brush) return fail(ERROR_INVALID_PARAMETER);
        q.transparent = true;
        q.transparent_key = brush->iSolidColor;
    }
    q.target = target;
    q.source = source;
    q.mask = mask;
    q.clip = clip;
    q.xlate = xlate;
    q.target_rect = *target_rect;
    q.source_rect = source_rect;
    if (mask_point) q.mask_point = *mask_point;
    q.brush = brush;
    q.brush_origin = brush_origin;
    q.rop4 = rop4;
    return blit(q);
}

BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
               RECTL* target_rect, POINTL* source_point, POINTL* mask_point, BRUSHOBJ* brush,
               POINTL* brush_origin, ROP4 rop4) {
    if (!target_rect) return fail(ERROR_INVALID_PARAMETER);
    RECTL tr = *target_rect;
    // The mirror flags are dropped: a target of 50 to 20 becomes 20 to 50, and the source
    // rectangle gets the same size, so this entry neither stretches nor mirrors.
    order(tr);
    POINTL at = source_point ? *source_point : POINTL{0, 0};
    RECTL sr{at.x, at.y, at.x + (tr.right - tr.left), at.y + (tr.bottom - tr.top)};
    return DrvAnyBlt(target, source, mask, clip, xlate, nullptr, &tr, &sr, mask_point, brush, brush_origin,
                     rop4, 0, 0);
}

// 0xCC in both ROP bytes is a plain source copy, which reads neither mask nor brush, so both are
// passed as null.
BOOL DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* target_rect,
                 POINTL* source_point) {
    return DrvBitBlt(target, source, nullptr, clip, xlate, target_rect, source_point, nullptr, nullptr,
                     nullptr, 0xCCCC);
}

// The key comes as an argument here, not through the brush as in DrvAnyBlt, and both rectangles
// are required. The ROP stays at the default that BlitRequest gives it.
BOOL DrvTransparentBlt(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* target_rect,
                       RECTL* source_rect, ULONG transparent) {
    if (!target_rect || !source_rect) return fail(ERROR_INVALID_PARAMETER);
    BlitRequest q;
    q.target = target;
    q.source = source;
    q.clip = clip;
    q.xlate = xlate;
    q.target_rect = *target_rect;
    q.source_rect = source_rect;
    q.transparent = true;
    q.transparent_key = transparent;
    return blit(q);
}

} // namespace ddi
