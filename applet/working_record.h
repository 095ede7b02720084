// The rules the configurations page applies when a field of its working record changes: widths
// kept even, a quarter turn exchanging the sides, the zoom codes' 0, the size lists offered and
// what the editable fields accept while typing.
#pragma once

#include <config/configuration.h>

#include <ce/types.h>

#include <string>
#include <vector>

// WIDTH rounded up to the next even number.
inline DWORD LXEvenWidth(DWORD width) {
    return width + (width & 1);
}
// Turning from FROM to TO degrees by a quarter turn (their difference not a multiple of 180).
inline bool LXIsQuarterTurn(DWORD from, DWORD to) {
    return (LONG(from) - LONG(to)) % 180 != 0;
}
// A zoom or percentage committed as 0 means 100.
inline LONG LXHundredForZero(LONG value) {
    return value ? value : 100;
}

// Sets RECORD's Orientation to ANGLE, exchanging Width and Height on a quarter turn (the new
// width made even); true when the width had to be rounded.
bool LXTurnWorkingRecord(LXConfiguration& record, DWORD angle);

// The sizes offered for a side of BASE pixels: BASE x 1.0, x 1.5, x 2.0 ... truncated, ending with
// the first of 2001 or more.
std::vector<DWORD> LXSizeCandidates(DWORD base);

// TEXT with every character but the digits removed, and where CARET (a position in TEXT) stands
// in it afterwards.
struct LXDigitsOnly {
    std::u16string text;
    size_t caret = 0;
};
LXDigitsOnly LXKeepDigits(const std::u16string& text, size_t caret);

// The number at the start of a field's text ("%d": a written-back "75%" reads 75); 0 for none.
LONG LXReadTypedNumber(LPCWSTR text);
