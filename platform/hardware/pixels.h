// How pixels are packed in memory, shared by the panel hardware and the display drivers that draw
// into it: 1, 2 and 4-bit pixels from the most significant bit of each byte down, 8, 16 and 32-bit
// pixels as one byte, word or double word, 24-bit pixels as three bytes, least significant first.
#pragma once

#include <ce/types.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace cehw {

template <int Bpp> struct Packing {
    static_assert(Bpp == 1 || Bpp == 2 || Bpp == 4 || Bpp == 8 || Bpp == 16 || Bpp == 24 || Bpp == 32);
    static constexpr uint32_t kMask = Bpp == 32 ? 0xFFFFFFFFu : (1u << Bpp) - 1;

    static uint32_t get(const BYTE* row, LONG x) {
        if constexpr (Bpp < 8) {
            constexpr int per_byte = 8 / Bpp;
            int shift = 8 - Bpp - int(x % per_byte) * Bpp;
            return (row[x / per_byte] >> shift) & kMask;
        } else if constexpr (Bpp == 8) {
            return row[x];
        } else if constexpr (Bpp == 16) {
            uint16_t v;
            std::memcpy(&v, row + x * 2, 2);
            return v;
        } else if constexpr (Bpp == 24) {
            const BYTE* p = row + x * 3;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        } else {
            uint32_t v;
            std::memcpy(&v, row + x * 4, 4);
            return v;
        }
    }

    static void put(BYTE* row, LONG x, uint32_t value) {
        if constexpr (Bpp < 8) {
            constexpr int per_byte = 8 / Bpp;
            int shift = 8 - Bpp - int(x % per_byte) * Bpp;
            BYTE& b = row[x / per_byte];
            b = BYTE((b & ~(kMask << shift)) | ((value & kMask) << shift));
        } else if constexpr (Bpp == 8) {
            row[x] = BYTE(value);
        } else if constexpr (Bpp == 16) {
            uint16_t v = uint16_t(value);
            std::memcpy(row + x * 2, &v, 2);
        } else if constexpr (Bpp == 24) {
            BYTE* p = row + x * 3;
            p[0] = BYTE(value);
            p[1] = BYTE(value >> 8);
            p[2] = BYTE(value >> 16);
        } else {
            std::memcpy(row + x * 4, &value, 4);
        }
    }
};

using GetPixel = uint32_t (*)(const BYTE* row, LONG x);
using PutPixel = void (*)(BYTE* row, LONG x, uint32_t value);

struct PixelAccess {
    int bpp;
    GetPixel get;
    PutPixel put;
};

template <int Bpp> constexpr PixelAccess access_row() {
    return {Bpp, &Packing<Bpp>::get, &Packing<Bpp>::put};
}

inline constexpr PixelAccess kPixelAccess[] = {
    access_row<1>(),  access_row<2>(),  access_row<4>(),  access_row<8>(),
    access_row<16>(), access_row<24>(), access_row<32>(),
};

// The access row of a depth, or null for a depth memory cannot hold.
inline const PixelAccess* pixel_access(int bpp) {
    for (const PixelAccess& row : kPixelAccess)
        if (row.bpp == bpp) return &row;
    return nullptr;
}

// Bytes of one row: no padding, as the panel and the product's surfaces lay them out.
inline constexpr LONG row_bytes(LONG width, int bpp) {
    return LONG((int64_t(width) * bpp + 7) / 8);
}

// Bytes of a whole screen, in 64 bits: a 32-bit size wraps for sizes no hardware has, and the
// memory behind a screen is refused beyond kMostScreenBytes rather than wrapped.
inline constexpr uint64_t screen_bytes(LONG width, LONG height, int bpp) {
    return (uint64_t(width) * uint64_t(bpp) + 7) / 8 * uint64_t(height);
}
inline constexpr uint64_t kMostScreenBytes = uint64_t(256) << 20;

// RGB565 to 0xRRGGBB and back, each channel widened by repeating its top bits.
inline constexpr uint32_t rgb_of_565(uint32_t v) {
    uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
inline constexpr uint32_t rgb_to_565(uint32_t rgb) {
    return ((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F);
}

// The palette a panel of BPP (8 or less) starts with, as 0xRRGGBB: grey ramps for 1, 2 and 4 bits,
// 3-3-2 colour for 8 bits.
inline std::array<uint32_t, 256> default_palette(int bpp) {
    std::array<uint32_t, 256> palette{};
    if (bpp == 8) {
        for (uint32_t v = 0; v < 256; ++v) {
            uint32_t r = (v >> 5) * 255 / 7, g = ((v >> 2) & 7) * 255 / 7, b = (v & 3) * 255 / 3;
            palette[v] = r << 16 | g << 8 | b;
        }
    } else if (bpp == 1 || bpp == 2 || bpp == 4) {
        uint32_t levels = 1u << bpp;
        for (uint32_t v = 0; v < levels; ++v) {
            uint32_t grey = v * 255 / (levels - 1);
            palette[v] = grey << 16 | grey << 8 | grey;
        }
    }
    return palette;
}

// What a person sees of one pixel VALUE of a screen of BPP, through its PALETTE at 8 bits or less.
inline uint32_t seen_rgb(int bpp, uint32_t value, const std::array<uint32_t, 256>& palette) {
    switch (bpp) {
    case 16:
        return rgb_of_565(value);
    case 24:
    case 32:
        return value & 0xFFFFFF;
    default:
        return palette[value & 0xFF];
    }
}

} // namespace cehw
