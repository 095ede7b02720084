/*
 * Turns a record's sides, lists the sizes offered for one side and cleans or reads typed numbers,
 * keeping no state between calls.
 */
#include "applet/working_record.h"

#include <ce/wstring.h>

#include <utility>

bool LXTurnWorkingRecord(LXConfiguration& record, DWORD angle) {
    bool rounded = false;
    // Needs the old Orientation, so it must come before the assignment below. From 0 to 90, 480 x
    // 641 becomes 642 x 480 and the result is true.
    if (LXIsQuarterTurn(record.Orientation, angle)) {
        std::swap(record.Width, record.Height);
        rounded = (record.Width & 1) != 0;
        record.Width = LXEvenWidth(record.Width);
    }
    record.Orientation = angle;
    return rounded;
}

std::vector<DWORD> LXSizeCandidates(DWORD base) {
    constexpr DWORD kLast = 2001;
    std::vector<DWORD> sizes;
    // Multiples of 0 would never reach kLast and the loop would not end.
    if (base == 0) return sizes;
    // In halves: base x 2/2, 3/2, 4/2 ...
    for (DWORD halves = 2;; ++halves) {
        DWORD size = DWORD(uint64_t(base) * halves / 2);
        sizes.push_back(size);
        if (size >= kLast) break;
    }
    return sizes;
}

LXDigitsOnly LXKeepDigits(const std::u16string& text, size_t caret) {
    LXDigitsOnly out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') continue;
        out.text.push_back(text[i]);
        if (i < caret) ++out.caret; // the digits before the caret stay before it
    }
    return out;
}

LONG LXReadTypedNumber(LPCWSTR text) {
    return text ? ce_wtol(text) : 0;
}
