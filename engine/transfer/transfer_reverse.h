// Row reversal of 8- and 16-bit pixels in the instruction sets past SSE2. SSE2 has no byte
// shuffle, so its reversal (LXReverseRow) spends several shifts and word shuffles per register;
// SSSE3's pshufb turns 16 bytes in one step and AVX2's vpshufb 32. The set is chosen once per
// process from what the processor reports; the rest of the build stays SSE2.
#pragma once

#include <ce/ddi.h>

#include <cstddef>

// ROWS rows of COUNT elements, each stored in reverse order: row J from SOURCE + J * SOURCE_STEP,
// its last element first, ending just before END + J * END_STEP. The rows lie apart in memory,
// which the hardware does not foresee: where it pays, the source lines two rows ahead are
// fetched meanwhile (the next row's would arrive too late, measured).
using LXReverseRowsRoutine = void (*)(const BYTE* source, ptrdiff_t source_step, LONG count, LONG rows,
                                      BYTE* end, ptrdiff_t end_step);

enum class LXReverseSet { Sse2, Ssse3, Avx2 };
constexpr LXReverseSet kLXReverseSets[] = {LXReverseSet::Sse2, LXReverseSet::Ssse3, LXReverseSet::Avx2};

// The routine of SET for ELEMENT (BYTE or WORD), or nullptr when this processor lacks SET.
template <class Element> LXReverseRowsRoutine LXReverseRowsIn(LXReverseSet set);

// The fastest routine for ELEMENT (BYTE or WORD) this processor runs, chosen on the first call.
// Double words are bound by memory rather than by shuffles and stay with LXReverseRow.
template <class Element> LXReverseRowsRoutine LXFastestReverseRows();

// The routines of each set; the SSSE3 and AVX2 ones run only where the processor has the set.
template <class Element>
void LXReverseRowsSse2(const BYTE* source, ptrdiff_t source_step, LONG count, LONG rows, BYTE* end,
                       ptrdiff_t end_step);
template <class Element>
__attribute__((target("ssse3"))) void LXReverseRowsSsse3(const BYTE* source, ptrdiff_t source_step,
                                                         LONG count, LONG rows, BYTE* end,
                                                         ptrdiff_t end_step);
template <class Element>
__attribute__((target("avx2"))) void LXReverseRowsAvx2(const BYTE* source, ptrdiff_t source_step, LONG count,
                                                       LONG rows, BYTE* end, ptrdiff_t end_step);

// The byte order pshufb takes to reverse the elements of one 16-byte lane, twice over for the
// two lanes of a 32-byte register.
template <class Element> struct LXReverseMask;
template <> struct LXReverseMask<BYTE> {
    alignas(32) static constexpr BYTE kBytes[32] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                                    15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
};
template <> struct LXReverseMask<WORD> {
    alignas(32) static constexpr BYTE kBytes[32] = {14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,
                                                    14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1};
};
