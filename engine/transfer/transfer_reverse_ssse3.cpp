// Row reversal by pshufb: one shuffle per 16 bytes.
#include "engine/transfer/transfer_reverse.h"

#include <tmmintrin.h>
#include <xmmintrin.h>

#include <cstring>

namespace {

// Source lines fetched once per 64 bytes, for words only: for bytes the fetches cost more than
// they save (measured).
constexpr ptrdiff_t kLine = 64;
template <class Element> [[gnu::always_inline]] inline void fetch(const BYTE* line) {
    if constexpr (sizeof(Element) == 2) _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
}

__attribute__((target("ssse3"), always_inline)) inline void put(BYTE* to, const BYTE* from, __m128i mask) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), mask));
}

// Fewer elements than a register holds go one by one. Otherwise the first register is stored as
// it falls, the following ones from the next 16-byte boundary below END down (when the
// destination lies on the element grid, so that one exists), and the last one overlapping its
// neighbour: overlapping stores write the same bytes again, which costs less than single
// elements.
template <class Element>
__attribute__((target("ssse3"), always_inline)) inline void
reverse_row(const BYTE* source, LONG count, BYTE* end, ptrdiff_t ahead, __m128i mask) {
    constexpr ptrdiff_t kSize = sizeof(Element);
    constexpr LONG kPerRegister = 16 / kSize;
    if (count < kPerRegister) {
        for (LONG i = 0; i < count; ++i)
            std::memcpy(end - (i + 1) * kSize, source + i * kSize, kSize);
        return;
    }
    fetch<Element>(source + ahead);
    put(end - 16, source, mask);
    const UINT_PTR misaligned = reinterpret_cast<UINT_PTR>(end) % 16;
    const ptrdiff_t first = misaligned != 0 && misaligned % kSize == 0 ? ptrdiff_t(misaligned) : 16;
    source += first;
    end -= first;
    count -= LONG(first / kSize);

    LONG r = 0;
    const LONG registers = count / kPerRegister;
    for (; r + 4 <= registers; r += 4, source += kLine, end -= kLine) {
        fetch<Element>(source + ahead);
        put(end - 16, source, mask);
        put(end - 32, source + 16, mask);
        put(end - 48, source + 32, mask);
        put(end - 64, source + 48, mask);
    }
    fetch<Element>(source + ahead);
    for (; r < registers; ++r, source += 16, end -= 16)
        put(end - 16, source, mask);
    // The register ending with the last element: its lowest bytes land REST elements below END.
    if (const LONG rest = count % kPerRegister; rest != 0)
        put(end - rest * kSize, source - (16 - rest * kSize), mask);
}

} // namespace

template <class Element>
__attribute__((target("ssse3"))) void LXReverseRowsSsse3(const BYTE* source, ptrdiff_t source_step,
                                                         LONG count, LONG rows, BYTE* end,
                                                         ptrdiff_t end_step) {
    const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(LXReverseMask<Element>::kBytes));
    for (LONG j = 0; j < rows; ++j, source += source_step, end += end_step)
        reverse_row<Element>(source, count, end, j + 2 < rows ? 2 * source_step : 0, mask);
}

template void LXReverseRowsSsse3<BYTE>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
template void LXReverseRowsSsse3<WORD>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
