// Row reversal by vpshufb: one shuffle per 32 bytes. vpshufb reverses within each 16-byte lane,
// so the two halves of a register are loaded into each other's lane (vinserti128 from memory
// costs a load, not a second shuffle).
#include "engine/transfer/transfer_reverse.h"

#include <immintrin.h>

#include <cstring>

namespace {

// Two registers a step.
constexpr ptrdiff_t kStep = 64;

__attribute__((target("avx2"), always_inline)) inline void put(BYTE* to, const BYTE* from, __m256i mask) {
    __m256i v = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)));
    v = _mm256_inserti128_si256(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_shuffle_epi8(v, mask));
}

__attribute__((target("avx2"), always_inline)) inline void put16(BYTE* to, const BYTE* from, __m128i mask) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), mask));
}

// As the SSSE3 form, with 32-byte registers and boundaries, and without fetching ahead: the
// fetches cost more than they save (measured at both panel sizes). A row shorter than a register
// is one 16-byte register and its overlapping neighbour, or single elements.
template <class Element>
__attribute__((target("avx2"), always_inline)) inline void reverse_row(const BYTE* source, LONG count,
                                                                       BYTE* end, __m256i mask) {
    constexpr ptrdiff_t kSize = sizeof(Element);
    constexpr LONG kPerRegister = 32 / kSize;
    if (count < kPerRegister) {
        const __m128i half = _mm256_castsi256_si128(mask);
        if (count * kSize >= 16) {
            put16(end - 16, source, half);
            put16(end - count * kSize, source + count * kSize - 16, half);
        } else {
            for (LONG i = 0; i < count; ++i)
                std::memcpy(end - (i + 1) * kSize, source + i * kSize, kSize);
        }
        return;
    }
    put(end - 32, source, mask);
    const UINT_PTR misaligned = reinterpret_cast<UINT_PTR>(end) % 32;
    const ptrdiff_t first = misaligned != 0 && misaligned % kSize == 0 ? ptrdiff_t(misaligned) : 32;
    source += first;
    end -= first;
    count -= LONG(first / kSize);

    LONG r = 0;
    const LONG registers = count / kPerRegister;
    for (; r + 2 <= registers; r += 2, source += kStep, end -= kStep) {
        put(end - 32, source, mask);
        put(end - 64, source + 32, mask);
    }
    if (r < registers) {
        put(end - 32, source, mask);
        source += 32;
        end -= 32;
    }
    // The register ending with the last element, overlapping its neighbour.
    if (const LONG rest = count % kPerRegister; rest != 0)
        put(end - rest * kSize, source - (32 - rest * kSize), mask);
}

} // namespace

template <class Element>
__attribute__((target("avx2"))) void LXReverseRowsAvx2(const BYTE* source, ptrdiff_t source_step, LONG count,
                                                       LONG rows, BYTE* end, ptrdiff_t end_step) {
    const __m256i mask = _mm256_load_si256(reinterpret_cast<const __m256i*>(LXReverseMask<Element>::kBytes));
    for (LONG j = 0; j < rows; ++j, source += source_step, end += end_step)
        reverse_row<Element>(source, count, end, mask);
}

template void LXReverseRowsAvx2<BYTE>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
template void LXReverseRowsAvx2<WORD>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
