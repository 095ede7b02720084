/*
 * Does the set arithmetic on regions kept as bands of disjoint rectangles. combine treats every
 * operation alike: the edges of both regions are gathered, sorted and made unique, each cell
 * between them is tested against both regions, and the kept cells are merged back into rectangles.
 * The constructor and intersected keep the same order and disjointness without that pass. An empty
 * region has no rectangles, and an empty rectangle is never stored.
 */
#include "region.h"

#include <algorithm>

namespace gwes {
namespace {

constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;

bool inside(const Region& r, LONG x, LONG y) {
    return r.contains(x, y);
}

bool keep(Region::Op op, bool in_a, bool in_b) {
    switch (op) {
    case Region::Op::And:
        return in_a && in_b;
    case Region::Op::Or:
        return in_a || in_b;
    case Region::Op::Xor:
        return in_a != in_b;
    case Region::Op::Diff:
        return in_a && !in_b;
    }
    return false;
}

void add_edges(const Region& r, std::vector<LONG>& xs, std::vector<LONG>& ys) {
    for (const RECTL& rect : r.rects()) {
        xs.push_back(rect.left);
        xs.push_back(rect.right);
        ys.push_back(rect.top);
        ys.push_back(rect.bottom);
    }
}

void sort_unique(std::vector<LONG>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

} // namespace

bool rect_empty(const RECTL& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECTL rect_intersect(const RECTL& a, const RECTL& b) {
    // Rectangles that only touch do not meet: right 10 against left 10 leaves no width.
    RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    if (rect_empty(r)) return RECTL{};
    return r;
}

bool rect_contains(const RECTL& outer, const RECTL& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECTL rect_normalized(LONG left, LONG top, LONG right, LONG bottom) {
    return RECTL{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

Region::Region(const RECTL& rect) {
    if (!rect_empty(rect)) rects_.push_back(rect);
}

bool Region::contains(LONG x, LONG y) const {
    for (const RECTL& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Cuts the plane along every edge of both regions, keeps the cells the operation keeps, joins
// neighbouring cells of a band into rectangles, then joins bands whose rectangles are the same.
Region Region::combine(const Region& a, const Region& b, Op op) {
    std::vector<LONG> xs, ys;
    add_edges(a, xs, ys);
    add_edges(b, xs, ys);
    sort_unique(xs);
    sort_unique(ys);
    Region out;
    std::vector<RECTL> previous_band;
    // With no rectangles on either side ys is empty; j + 1 < size then ends the loop at once,
    // where size - 1 would wrap round.
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        std::vector<RECTL> band;
        LONG top = ys[j], bottom = ys[j + 1];
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            LONG left = xs[i], right = xs[i + 1];
            // No edge of either region runs through a cell, so its top left corner answers for all
            // of it.
            if (!keep(op, inside(a, left, top), inside(b, left, top))) continue;
            if (!band.empty() && band.back().right == left)
                band.back().right = right;
            else
                band.push_back(RECTL{left, top, right, bottom});
        }
        // Bands join only when their columns match and they touch. The new bottom goes into both
        // out and previous_band, or a third equal band would no longer seem to touch.
        bool same =
            !band.empty() && band.size() == previous_band.size() &&
            std::equal(band.begin(), band.end(), previous_band.begin(), [&](const RECTL& n, const RECTL& p) {
                return n.left == p.left && n.right == p.right && p.bottom == top;
            });
        if (same) {
            for (size_t k = 0; k < band.size(); ++k)
                out.rects_[out.rects_.size() - band.size() + k].bottom = bottom;
            for (RECTL& p : previous_band)
                p.bottom = bottom;
            continue;
        }
        // (0, 0)-(10, 10) Or (5, 5)-(15, 15) arrives here three times: x 0-10 for y 0-5, x 0-15
        // for y 5-10, x 5-15 for y 10-15.
        out.rects_.insert(out.rects_.end(), band.begin(), band.end());
        previous_band = std::move(band);
    }
    return out;
}

Region Region::intersected(const RECTL& rect) const {
    Region out;
    // Clipping neither reorders rectangles nor makes them overlap, so the survivors are appended
    // as they come.
    for (const RECTL& r : rects_) {
        RECTL cut = rect_intersect(r, rect);
        if (!rect_empty(cut)) out.rects_.push_back(cut);
    }
    return out;
}

RECTL Region::bounds() const {
    if (rects_.empty()) return RECTL{};
    RECTL b = rects_.front();
    // Left and right edges vary from band to band, so the first and last rectangles alone would
    // not do.
    for (const RECTL& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

int Region::complexity() const {
    if (rects_.empty()) return kNullRegion;
    return rects_.size() == 1 ? kSimpleRegion : kComplexRegion;
}

} // namespace gwes
