// Raster operations: a ROP3 combines pattern P, source S and destination D bit by bit; bit
// (P << 2 | S << 1 | D) of the code is the result for that combination.
#pragma once

#include <ce/types.h>

#include <array>
#include <cstdint>
#include <utility>

namespace ddi {

using Rop3Fn = uint32_t (*)(uint32_t p, uint32_t s, uint32_t d);

template <unsigned Code> uint32_t rop3(uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    if constexpr ((Code & 0x01) != 0) r |= ~p & ~s & ~d;
    if constexpr ((Code & 0x02) != 0) r |= ~p & ~s & d;
    if constexpr ((Code & 0x04) != 0) r |= ~p & s & ~d;
    if constexpr ((Code & 0x08) != 0) r |= ~p & s & d;
    if constexpr ((Code & 0x10) != 0) r |= p & ~s & ~d;
    if constexpr ((Code & 0x20) != 0) r |= p & ~s & d;
    if constexpr ((Code & 0x40) != 0) r |= p & s & ~d;
    if constexpr ((Code & 0x80) != 0) r |= p & s & d;
    return r;
}

template <size_t... Codes> constexpr std::array<Rop3Fn, 256> rop3_table(std::index_sequence<Codes...>) {
    return {&rop3<unsigned(Codes)>...};
}

// One specialised function per code, chosen once per drawing call.
inline constexpr std::array<Rop3Fn, 256> kRop3 = rop3_table(std::make_index_sequence<256>{});

constexpr bool rop3_uses_source(unsigned code) {
    return (((code >> 2) ^ code) & 0x33) != 0;
}
constexpr bool rop3_uses_pattern(unsigned code) {
    return (((code >> 4) ^ code) & 0x0F) != 0;
}
constexpr bool rop3_uses_target(unsigned code) {
    return (((code >> 1) ^ code) & 0x55) != 0;
}

// A mix's ROP2 (1 .. 16, R2_BLACK .. R2_WHITE, over P and D) as the ROP3 that ignores S; -1 when
// ROP2 is none of those.
constexpr int rop3_of_rop2(ULONG rop2) {
    if (rop2 < 1 || rop2 > 16) return -1;
    unsigned r = rop2 - 1; // bit (P << 1 | D)
    return int((r & 3) * 0x05 | ((r >> 2) & 3) * 0x50);
}

} // namespace ddi
