/*
 * Translates pixel values between formats by way of a common 0xRRGGBB colour. A ColorFormat gives
 * one side's meaning, taken from the engine's palette or from the depth's natural format. The
 * Translator constructor picks one of four member functions, and each pixel then goes straight
 * through it: raw values, a table, a test against the mono background, or a full conversion.
 */
#include "color.h"

#include "driver.h"

#include <cehost/hardware.h>
#include <cehost/panel.h>

#include <algorithm>

namespace ddi {
namespace {

constexpr size_t kMaxEntries = 256;

// Widens the bits of CHANNEL_MASK in VALUE to 8 bits.
uint32_t channel(uint32_t value, uint32_t channel_mask) {
    // An absent channel reads as 0; counting the trailing zeros of 0 would also be undefined.
    if (channel_mask == 0) return 0;
    int shift = __builtin_ctz(channel_mask);
    uint32_t bits = channel_mask >> shift;
    uint32_t v = (value & channel_mask) >> shift;
    int width = 32 - __builtin_clz(bits);
    if (width >= 8) return v >> (width - 8);
    // Repeat the top bits so that a full channel becomes 255.
    uint32_t out = 0;
    for (int have = 0; have < 8; have += width)
        out = (out << width) | v;
    // The loop wrote whole copies of the channel, so the total is 8 rounded up to a multiple of
    // width. For 5 bits that is 10: 16 becomes 528, and shifted right by 2 gives 132; 31 becomes
    // 1023 and then 255.
    int total = ((8 + width - 1) / width) * width;
    return (out >> (total - 8)) & 0xFF;
}

uint32_t pack(uint32_t c8, uint32_t channel_mask) {
    if (channel_mask == 0) return 0;
    int shift = __builtin_ctz(channel_mask);
    uint32_t bits = channel_mask >> shift;
    int width = 32 - __builtin_clz(bits);
    // Cuts off low bits without rounding. This undoes channel() for narrow channels: 132 in 5 bits
    // gives 16 again.
    uint32_t v = width >= 8 ? c8 << (width - 8) : c8 >> (8 - width);
    return (v << shift) & channel_mask;
}

ColorFormat indexed(const ULONG* entries, size_t count) {
    ColorFormat f;
    f.type = PAL_INDEXED;
    f.entries.assign(entries, entries + count);
    return f;
}

ColorFormat bitfields(ULONG r, ULONG g, ULONG b) {
    ColorFormat f;
    f.type = PAL_BITFIELDS;
    f.entries = {r, g, b};
    return f;
}

} // namespace

uint32_t ColorFormat::to_rgb(uint32_t pixel) const {
    switch (type) {
    case PAL_INDEXED:
        // An index beyond the palette reads as black.
        return pixel < entries.size() ? rgb_of_colorref(entries[pixel]) : 0;
    case PAL_BITFIELDS:
        return channel(pixel, entries[0]) << 16 | channel(pixel, entries[1]) << 8 |
               channel(pixel, entries[2]);
    case PAL_RGB:
        return rgb_of_colorref(pixel);
    default:
        return pixel & 0xFFFFFF;
    }
}

uint32_t ColorFormat::from_rgb(uint32_t rgb) const {
    switch (type) {
    case PAL_INDEXED: {
        uint32_t best = 0;
        // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075. As only a
        // smaller distance replaces the best, the lowest index wins a tie.
        int best_distance = 1 << 30;
        for (size_t i = 0; i < entries.size(); ++i) {
            uint32_t e = rgb_of_colorref(entries[i]);
            int dr = int(e >> 16) - int(rgb >> 16 & 0xFF), dg = int(e >> 8 & 0xFF) - int(rgb >> 8 & 0xFF),
                db = int(e & 0xFF) - int(rgb & 0xFF);
            int distance = dr * dr + dg * dg + db * db;
            if (distance < best_distance) {
                best_distance = distance;
                best = uint32_t(i);
                if (distance == 0) break;
            }
        }
        return best;
    }
    case PAL_BITFIELDS:
        return pack(rgb >> 16 & 0xFF, entries[0]) | pack(rgb >> 8 & 0xFF, entries[1]) |
               pack(rgb & 0xFF, entries[2]);
    case PAL_RGB:
        return colorref_of_rgb(rgb);
    default:
        return rgb & 0xFFFFFF;
    }
}

ColorFormat natural_format(int bpp) {
    if (bpp == 16) return bitfields(0xF800, 0x07E0, 0x001F);
    if (bpp > 16) return ColorFormat{};
    std::array<uint32_t, 256> rgb =
        bpp == cehost::panel_glass().bpp ? cehost::panel_palette() : cehw::default_palette(bpp);
    // BPP must be 8 or less here, as 1 << bpp entries are read from a 256-entry array.
    std::vector<ULONG> entries(size_t(1) << bpp);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = colorref_of_rgb(rgb[i]);
    return indexed(entries.data(), entries.size());
}

ColorFormat format_of_side(XLATEOBJ* xlate, ULONG side, int bpp) {
    if (!xlate) return natural_format(bpp);
    USHORT type = side == XO_SRCPALETTE ? xlate->iSrcType : xlate->iDstType;
    auto query = engine().XLATEOBJ_cGetPalette;
    if (type == PAL_RGB || type == PAL_BGR) {
        ColorFormat f;
        f.type = type;
        return f;
    }
    if (!query || (type != PAL_INDEXED && type != PAL_BITFIELDS)) return natural_format(bpp);
    // Called with no buffer, the query returns the number of entries; bit fields are always three
    // masks.
    ULONG count = type == PAL_BITFIELDS ? 3 : std::min<ULONG>(query(xlate, side, 0, nullptr), kMaxEntries);
    if (count == 0) return natural_format(bpp);
    // Zeroed so that a mask the engine does not supply stays 0, which channel() and pack() treat
    // as an absent channel.
    std::vector<ULONG> entries(count, 0);
    ULONG got = query(xlate, side, count, entries.data());
    if (got == 0) return natural_format(bpp);
    if (type == PAL_BITFIELDS) return bitfields(entries[0], entries[1], entries[2]);
    return indexed(entries.data(), std::min<size_t>(got, count));
}

// OUT is written only on success, so after false it still holds what the caller put there.
bool describe(USHORT type, ULONG entries, const ULONG* palette, ColorFormat& out) {
    switch (type) {
    case PAL_INDEXED:
        if (!palette || entries == 0) return false;
        out = indexed(palette, std::min<size_t>(entries, kMaxEntries));
        return true;
    case PAL_BITFIELDS:
        if (!palette || entries < 3) return false;
        out = bitfields(palette[0], palette[1], palette[2]);
        return true;
    case PAL_RGB:
    case PAL_BGR:
        out = ColorFormat{};
        out.type = type;
        return true;
    default:
        return false;
    }
}

Translator::Translator(XLATEOBJ* xlate, int source_bpp, int target_bpp) {
    // Shifting a 32-bit value by 32 is undefined, so that depth gets its mask directly; 16 gives
    // 0xFFFF.
    target_mask_ = target_bpp >= 32 ? 0xFFFFFFFFu : (1u << target_bpp) - 1;
    bool trivial = !xlate || (xlate->flXlate & XO_TRIVIAL) != 0;
    // Tested before the table, so a translation with both flags yields 0 or 1 through to_mono().
    if (!trivial && (xlate->flXlate & XO_TO_MONO) != 0 && xlate->pulXlate) {
        translate_ = &Translator::to_mono;
        mono_background_ = xlate->pulXlate[0];
        return;
    }
    if (!trivial && (xlate->flXlate & XO_TABLE) != 0 && xlate->pulXlate && xlate->cEntries > 0) {
        translate_ = &Translator::lookup;
        // Copied, so lookup() does not go back to the XLATEOBJ. The cEntries test above keeps the
        // table from being empty, which lookup() relies on.
        table_.assign(xlate->pulXlate, xlate->pulXlate + xlate->cEntries);
        return;
    }
    if (trivial && source_bpp == target_bpp) return; // raw values mean the same on both sides
    // Between formats: through the colours both sides stand for. A trivial translation between
    // depths converts between their natural formats.
    from_ = format_of_side(trivial ? nullptr : xlate, XO_SRCPALETTE, source_bpp);
    to_ = format_of_side(trivial ? nullptr : xlate, XO_DESTPALETTE, target_bpp);
    // Equal formats keep raw(), so identity() stays true and blit() may still move whole runs.
    if (from_.type == to_.type && from_.entries == to_.entries) return;
    translate_ = &Translator::convert;
    if (source_bpp <= 8) {
        // An indexed source has few values: translate each once.
        table_.resize(size_t(1) << source_bpp);
        for (uint32_t v = 0; v < table_.size(); ++v)
            table_[v] = to_.from_rgb(from_.to_rgb(v));
        translate_ = &Translator::lookup;
    }
}

uint32_t Translator::raw(uint32_t source) const {
    return source & target_mask_;
}

uint32_t Translator::lookup(uint32_t source) const {
    // Values past the end take the last entry instead of reading beyond the table.
    return table_[std::min<size_t>(source, table_.size() - 1)] & target_mask_;
}

uint32_t Translator::to_mono(uint32_t source) const {
    return source == mono_background_ ? 1u : 0u;
}

uint32_t Translator::convert(uint32_t source) const {
    // Remembers the last pixel, since a nearest-colour search is costly and neighbouring pixels
    // often repeat. This changes state inside a const method, so one Translator must not be shared
    // between threads.
    if (!cached_ || cached_in_ != source) {
        cached_in_ = source;
        cached_out_ = to_.from_rgb(from_.to_rgb(source)) & target_mask_;
        cached_ = true;
    }
    return cached_out_;
}

} // namespace ddi
