// Wide strings, case mapping and conversion between code pages.
#include "storage_text.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/wstring.h>

#include <cstring>

namespace ce::kernel {
namespace {

// Upper-case letters FIRST, FIRST + STEP, ... up to LAST have their lower case at + DELTA.
struct CaseRange {
    char16_t first;
    char16_t last;
    // A step of 2 suits blocks where upper and lower case alternate: in the range from 0x0100,
    // 0x0100 is upper case and 0x0101 its lower case.
    char16_t step;
    // May be negative: 0x0178 - 121 gives 0x00FF.
    int delta;
};

// One table serves both directions, as fold_lower adds the delta and fold_upper subtracts it. The
// first matching row wins, so a new row must not claim letters that another row already maps.
constexpr CaseRange kCaseRanges[] = {
    {0x0041, 0x005A, 1, 32}, {0x00C0, 0x00D6, 1, 32}, {0x00D8, 0x00DE, 1, 32}, {0x0100, 0x012E, 2, 1},
    {0x0132, 0x0136, 2, 1},  {0x0139, 0x0147, 2, 1},  {0x014A, 0x0176, 2, 1},  {0x0178, 0x0178, 1, -121},
    {0x0179, 0x017D, 2, 1},  {0x0386, 0x0386, 1, 38}, {0x0388, 0x038A, 1, 37}, {0x038C, 0x038C, 1, 64},
    {0x038E, 0x038F, 1, 63}, {0x0391, 0x03A1, 1, 32}, {0x03A3, 0x03AB, 1, 32}, {0x0400, 0x040F, 1, 80},
    {0x0410, 0x042F, 1, 32}, {0x0460, 0x0480, 2, 1},  {0x048A, 0x04BE, 2, 1},  {0x04D0, 0x04FE, 2, 1},
};

// Lower-case letters whose upper case has another lower case as well.
struct CaseExtra {
    char16_t lower;
    char16_t upper;
};
constexpr CaseExtra kUpperExtras[] = {{0x03C2, 0x03A3}}; // final sigma

bool in_range(const CaseRange& r, int c) {
    // The step counts from the first letter: in the row from 0x0139, 0x013B matches and 0x013A
    // does not.
    return c >= r.first && c <= r.last && (c - r.first) % r.step == 0;
}

char16_t fold_lower(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    for (const auto& r : kCaseRanges)
        if (in_range(r, c)) return char16_t(c + r.delta);
    return c;
}

char16_t fold_upper(char16_t c) {
    if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    // The search runs backwards: undo the delta and see whether an upper-case letter of that row
    // results. For 0x00E9, subtracting 32 gives 0x00C9, which lies in the second row.
    for (const auto& r : kCaseRanges)
        if (in_range(r, c - r.delta)) return char16_t(c - r.delta);
    // 0x03C2 minus 32 is 0x03A2, the gap between the two Greek rows, so only this list can map it.
    // Lowering the result gives 0x03C3, not the letter it began with.
    for (const auto& e : kUpperExtras)
        if (e.lower == c) return e.upper;
    return c;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

const char16_t* or_empty(const char16_t* s) {
    return s ? s : u"";
}

template <char16_t (*Map)(char16_t)> LPWSTR map_string(LPWSTR s) {
    // A value with nothing above its low 16 bits is a single character passed in place of a
    // pointer, and the mapped character goes back the same way. Null takes this path too and comes
    // back as null, so it is never dereferenced.
    if ((reinterpret_cast<uintptr_t>(s) >> 16) == 0) {
        auto c = static_cast<char16_t>(reinterpret_cast<uintptr_t>(s) & 0xFFFF);
        return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(Map(c)));
    }
    for (LPWSTR p = s; *p; ++p)
        *p = Map(*p);
    return s;
}

template <char16_t (*Map)(char16_t)> DWORD map_buffer(LPWSTR s, DWORD count) {
    if (!s) return 0;
    // The count alone ends the loop; zeros inside the buffer do not.
    for (DWORD i = 0; i < count; ++i)
        s[i] = Map(s[i]);
    return count;
}

int compare_folded(const char16_t* a, const char16_t* b, size_t limit) {
    for (size_t i = 0; i < limit; ++i) {
        int d = int(fold_lower(a[i])) - int(fold_lower(b[i]));
        // If only one string ends here, the difference is already non-zero. If both end, a[i] is
        // zero, so neither is read past its terminator.
        if (d != 0 || a[i] == 0) return d;
    }
    return 0;
}

constexpr char16_t kReplacement = 0xFFFD;

// Expects a code point up to 0x10FFFF that is not a surrogate, which from_utf8 checks first. Above
// 0xFFFF it writes a pair: 0x1F600 leaves 0xF600, whose upper bits give 0xD83D and whose low ten
// bits give 0xDE00.
void append_code_point(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    }
}

// Lead bytes: how many continuation bytes follow and the smallest code point allowed.
struct Utf8Lead {
    // Selects the bits that mark the sequence length, and value is what they must equal: 0xE2 &
    // 0xF0 is 0xE0, so two bytes follow.
    unsigned char mask;
    unsigned char value;
    int continuation;
    char32_t minimum;
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

bool is_latin1_page(UINT code_page) {
    // Both pages are converted one byte to one character of the same value, 0 to 255.
    return code_page == CP_ACP || code_page == CP_OEMCP;
}

} // namespace

std::u16string from_utf8(std::string_view text, bool* invalid) {
    std::u16string out;
    // Enough for any input, since no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    bool bad = false;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += char16_t(byte);
            ++i;
            continue;
        }
        // Stays null for a stray continuation byte (0x80 to 0xBF) and for 0xF8 and above.
        const Utf8Lead* lead = nullptr;
        for (const auto& l : kUtf8Leads)
            if ((byte & l.mask) == l.value) lead = &l;
        char32_t cp = 0;
        // The last continuation byte must lie inside the text before any of them is read.
        bool ok = lead && i + lead->continuation < text.size();
        if (ok) {
            // Drops the length marker and keeps the payload bits. For 0xE2 0x82 0xAC the value
            // goes from 0x2 to 0x82 to 0x20AC.
            cp = byte & (0x7F >> (lead->continuation + 1));
            for (int k = 1; k <= lead->continuation && ok; ++k) {
                auto next = static_cast<unsigned char>(text[i + k]);
                ok = (next & 0xC0) == 0x80;
                cp = (cp << 6) | (next & 0x3F);
            }
            // Refuses values encoded longer than needed, surrogates and anything beyond Unicode.
            // 0xC0 0x80 decodes to 0, below that row's minimum of 0x80.
            ok = ok && cp >= lead->minimum && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok) {
            append_code_point(out, cp);
            i += 1 + lead->continuation;
        } else {
            out += kReplacement;
            bad = true;
            // Only one byte is skipped, so a valid character right after a broken sequence
            // survives. A text ending in 0xE2 0x82 gives two replacement characters.
            ++i;
        }
    }
    if (invalid) *invalid = bad;
    return out;
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins the two halves: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra increment then skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so it is written as the
            // replacement character.
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool equal_nocase(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so different lengths can never be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_lower(a[i]) != fold_lower(b[i])) return false;
    return true;
}

} // namespace ce::kernel

using namespace ce::kernel;

CEAPI WCHAR ce_towupper(WCHAR c) {
    return fold_upper(c);
}
CEAPI WCHAR ce_towlower(WCHAR c) {
    return fold_lower(c);
}
CEAPI BOOL IsCharUpperW(WCHAR c) {
    // Upper case means that lowering changes the character, so digits and signs are neither upper
    // nor lower.
    return fold_lower(c) != c;
}
CEAPI BOOL IsCharLowerW(WCHAR c) {
    return fold_upper(c) != c;
}

// Needs a non-null string; lstrlenW is the one that takes null and returns 0.
CEAPI size_t ce_wcslen(LPCWSTR s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

CEAPI size_t ce_wcsnlen(LPCWSTR s, size_t max) {
    size_t n = 0;
    // The limit is tested first, so s[max] is never read.
    while (n < max && s[n])
        ++n;
    return n;
}

CEAPI int ce_wcscmp(LPCWSTR a, LPCWSTR b) {
    return ce_wcsncmp(a, b, SIZE_MAX);
}

CEAPI int ce_wcsncmp(LPCWSTR a, LPCWSTR b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Returns the plain difference of two 16-bit values, which cannot overflow an int. Callers
        // may rely only on its sign or on zero.
        int d = int(a[i]) - int(b[i]);
        if (d != 0 || a[i] == 0) return d;
    }
    return 0;
}

CEAPI int ce_wcsicmp(LPCWSTR a, LPCWSTR b) {
    return compare_folded(a, b, SIZE_MAX);
}
CEAPI int ce_wcsnicmp(LPCWSTR a, LPCWSTR b, size_t count) {
    return compare_folded(a, b, count);
}

CEAPI LPWSTR ce_wcschr(LPCWSTR s, WCHAR c) {
    for (;; ++s) {
        // Matching before the end test lets a search for 0 find the terminator itself.
        if (*s == c) return const_cast<LPWSTR>(s);
        if (!*s) return nullptr;
    }
}

CEAPI LPWSTR ce_wcsrchr(LPCWSTR s, WCHAR c) {
    LPCWSTR found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (!*s) return const_cast<LPWSTR>(found);
    }
}

CEAPI LPWSTR ce_wcsstr(LPCWSTR haystack, LPCWSTR needle) {
    size_t n = ce_wcslen(needle);
    for (LPCWSTR p = haystack;; ++p) {
        // The comparison stops at the haystack's terminator, so a long needle near the end does
        // not read past it. An empty needle matches at once and returns the haystack.
        if (ce_wcsncmp(p, needle, n) == 0) return const_cast<LPWSTR>(p);
        if (!*p) return nullptr;
    }
}

CEAPI LONG ce_wtol(LPCWSTR s) {
    if (!s) return 0;
    while (*s == u' ' || *s == u'\t' || *s == u'\n' || *s == u'\r' || *s == u'\v' || *s == u'\f')
        ++s;
    bool negative = *s == u'-';
    if (*s == u'-' || *s == u'+') ++s;
    // Unsigned arithmetic makes long input wrap instead of overflowing a signed type: "4294967297"
    // gives 1. It also lets "-2147483648" come out exactly.
    uint32_t value = 0;
    for (; *s >= u'0' && *s <= u'9'; ++s)
        value = value * 10 + uint32_t(*s - u'0');
    return static_cast<LONG>(negative ? 0u - value : value);
}

CEAPI int lstrlenW(LPCWSTR s) {
    return s ? static_cast<int>(ce_wcslen(s)) : 0;
}

CEAPI LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
    if (!dst) return nullptr;
    src = or_empty(src);
    size_t i = 0;
    // The test comes after the copy, so the terminator is copied too.
    do
        dst[i] = src[i];
    while (src[i++]);
    return dst;
}

CEAPI LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int count) {
    if (!dst) return nullptr;
    // With no room even for a terminator, dst is left untouched.
    if (count <= 0) return dst;
    src = or_empty(src);
    int i = 0;
    // The count includes the terminator: 4 with "Windows" gives "Win".
    for (; i < count - 1 && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

CEAPI LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
    if (!dst) return nullptr;
    lstrcpyW(dst + ce_wcslen(dst), src);
    return dst;
}

CEAPI int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    return sign(compare_folded(or_empty(a), or_empty(b), SIZE_MAX));
}

CEAPI int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    a = or_empty(a);
    b = or_empty(b);
    // Case matters only when the strings are otherwise equal. They then have the same length, so
    // the loop below can watch the end of a alone. The first difference decides, lower case first:
    // "a" sorts before "A".
    if (int primary = compare_folded(a, b, SIZE_MAX)) return sign(primary);
    for (size_t i = 0; a[i]; ++i)
        if (a[i] != b[i]) return fold_lower(a[i]) == a[i] ? -1 : 1;
    return 0;
}

CEAPI LPWSTR CharUpperW(LPWSTR s) {
    return map_string<fold_upper>(s);
}
CEAPI LPWSTR CharLowerW(LPWSTR s) {
    return map_string<fold_lower>(s);
}
CEAPI DWORD CharUpperBuffW(LPWSTR s, DWORD count) {
    return map_buffer<fold_upper>(s, count);
}
CEAPI DWORD CharLowerBuffW(LPWSTR s, DWORD count) {
    return map_buffer<fold_lower>(s, count);
}

CEAPI int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR src, int src_bytes, LPWSTR dst,
                              int dst_chars) {
    if (!src || src_bytes == 0 || src_bytes < -1 || dst_chars < 0 || (dst_chars > 0 && !dst) ||
        (!is_latin1_page(code_page) && code_page != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is converted and counted as well: "abc" returns 4. With an explicit 3
    // it returns 3 and adds no terminator.
    size_t length = src_bytes == -1 ? std::strlen(src) + 1 : size_t(src_bytes);
    std::u16string wide;
    if (code_page == CP_UTF8) {
        bool invalid = false;
        wide = from_utf8(std::string_view(src, length), &invalid);
        // Without the flag, bad bytes stay in the result as replacement characters and the call
        // succeeds.
        if (invalid && (flags & MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        wide.resize(length);
        for (size_t i = 0; i < length; ++i)
            wide[i] = static_cast<unsigned char>(src[i]);
    }
    int needed = static_cast<int>(wide.size());
    // A capacity of 0 asks for the size only. A buffer that is too small fails with nothing
    // written to it, not with a partial copy.
    if (dst_chars == 0) return needed;
    if (needed > dst_chars) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, wide.data(), wide.size() * sizeof(char16_t));
    return needed;
}

CEAPI int WideCharToMultiByte(UINT code_page, DWORD, LPCWSTR src, int src_chars, LPSTR dst, int dst_bytes,
                              LPCSTR default_char, LPBOOL used_default) {
    bool utf8 = code_page == CP_UTF8;
    // UTF-8 is refused together with a default character or its flag, which are used only for the
    // single-byte pages.
    if (!src || src_chars == 0 || src_chars < -1 || dst_bytes < 0 || (dst_bytes > 0 && !dst) ||
        (!is_latin1_page(code_page) && !utf8) || (utf8 && (default_char || used_default))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = src_chars == -1 ? ce_wcslen(src) + 1 : size_t(src_chars);
    std::string narrow;
    bool defaulted = false;
    if (utf8) {
        narrow = to_utf8(std::u16string_view(src, length));
    } else {
        narrow.resize(length);
        for (size_t i = 0; i < length; ++i) {
            bool fits = src[i] <= 0xFF;
            // Only the first byte of default_char is used, keeping one output byte for each input
            // unit.
            narrow[i] = fits ? char(src[i]) : (default_char ? *default_char : '?');
            defaulted = defaulted || !fits;
        }
    }
    // Set before the size checks, so a size query reports substitutions too.
    if (used_default) *used_default = defaulted;
    int needed = static_cast<int>(narrow.size());
    if (dst_bytes == 0) return needed;
    if (needed > dst_bytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, narrow.data(), narrow.size());
    return needed;
}
