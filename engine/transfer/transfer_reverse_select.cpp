// The row reversal each processor runs best, and the SSE2 form as a routine beside the others.
#include "engine/transfer/transfer_reverse.h"
#include "engine/transfer/transfer_transpose.h"

// LXReverseRow row by row, each fetching the lines two rows ahead.
template <class Element>
void LXReverseRowsSse2(const BYTE* source, ptrdiff_t source_step, LONG count, LONG rows, BYTE* end,
                       ptrdiff_t end_step) {
    for (LONG j = 0; j < rows; ++j, source += source_step, end += end_step) {
        const bool later = j + 2 < rows;
        LXReverseRow<Element>(source, count, end, later ? 2 * source_step : 0, later ? 2 * end_step : 0);
    }
}

namespace {

// __builtin_cpu_supports takes only a literal name.
bool has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
bool has_ssse3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}
bool has_sse2() {
    return true; // the build's own set
}

template <class Element> struct SetRoutine {
    LXReverseSet Set;
    bool (*Available)();
    LXReverseRowsRoutine Routine;
};

// From the fastest down (measured: AVX2, then SSSE3, then SSE2).
template <class Element>
constexpr SetRoutine<Element> kSetRoutines[] = {
    {LXReverseSet::Avx2, has_avx2, LXReverseRowsAvx2<Element>},
    {LXReverseSet::Ssse3, has_ssse3, LXReverseRowsSsse3<Element>},
    {LXReverseSet::Sse2, has_sse2, LXReverseRowsSse2<Element>},
};

} // namespace

template <class Element> LXReverseRowsRoutine LXReverseRowsIn(LXReverseSet set) {
    for (const SetRoutine<Element>& row : kSetRoutines<Element>)
        if (row.Set == set) return row.Available() ? row.Routine : nullptr;
    return nullptr;
}

template <class Element> LXReverseRowsRoutine LXFastestReverseRows() {
    static const LXReverseRowsRoutine chosen = [] {
        for (const SetRoutine<Element>& row : kSetRoutines<Element>)
            if (row.Available()) return row.Routine;
        return LXReverseRowsRoutine(nullptr); // not reached: SSE2 is always there
    }();
    return chosen;
}

template void LXReverseRowsSse2<BYTE>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
template void LXReverseRowsSse2<WORD>(const BYTE*, ptrdiff_t, LONG, LONG, BYTE*, ptrdiff_t);
template LXReverseRowsRoutine LXReverseRowsIn<BYTE>(LXReverseSet);
template LXReverseRowsRoutine LXReverseRowsIn<WORD>(LXReverseSet);
template LXReverseRowsRoutine LXFastestReverseRows<BYTE>();
template LXReverseRowsRoutine LXFastestReverseRows<WORD>();
