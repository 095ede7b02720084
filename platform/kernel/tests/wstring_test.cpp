// Wide strings, case mapping, code-page conversion and wsprintfW.
#include "support/narrow.h"

#include <ce/kernel.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using cetest::narrow;

// Pins down the results of the kernel's wide-string calls: formatting, copying, comparing, case
// mapping, number parsing and code-page conversion. Formatting rows pair an expected text with a
// function that makes the call, and one loop runs them all; the other tests call the kernel
// directly or loop over small local tables. The code-page tests also read the last error, so the
// order of calls matters there.
struct FormatCase {
    const char16_t* expected;
    // A lambda without captures converts to this pointer, so each row can pass its own number and
    // types of variadic arguments.
    int (*format)(WCHAR* out);
};

// Precision is a minimum digit count, not a limit: %4.4X pads 0x1F to 001F but prints 0x12345 in
// full. With %5.3d, 7 first becomes 007, then the width adds two blanks. For strings, precision
// does cut: %.2s takes ab from abc.
const FormatCase kFormatCases[] = {
    {u"42", [](WCHAR* o) { return wsprintfW(o, u"%d", 42); }},
    {u"-42", [](WCHAR* o) { return wsprintfW(o, u"%i", -42); }},
    {u"4294967295", [](WCHAR* o) { return wsprintfW(o, u"%u", 0xFFFFFFFFu); }},
    {u"beef BEEF", [](WCHAR* o) { return wsprintfW(o, u"%x %X", 0xBEEF, 0xBEEF); }},
    {u"001F", [](WCHAR* o) { return wsprintfW(o, u"%4.4X", 0x1F); }},
    {u"12345", [](WCHAR* o) { return wsprintfW(o, u"%4.4X", 0x12345); }},
    {u"75%", [](WCHAR* o) { return wsprintfW(o, u"%d%%", 75); }},
    {u"[   42]", [](WCHAR* o) { return wsprintfW(o, u"[%5d]", 42); }},
    {u"[42   ]", [](WCHAR* o) { return wsprintfW(o, u"[%-5d]", 42); }},
    {u"[-0042]", [](WCHAR* o) { return wsprintfW(o, u"[%05d]", -42); }},
    {u"[  007]", [](WCHAR* o) { return wsprintfW(o, u"[%5.3d]", 7); }},
    {u"0xff", [](WCHAR* o) { return wsprintfW(o, u"%#x", 255); }},
    {u"3000000000 -5 abcdef",
     [](WCHAR* o) { return wsprintfW(o, u"%lu %ld %lx", 3000000000u, -5L, 0xABCDEFuL); }},
    {u"-1234567890123", [](WCHAR* o) { return wsprintfW(o, u"%I64d", -1234567890123LL); }},
    {u"wide=narrow", [](WCHAR* o) { return wsprintfW(o, u"%s=%S", u"wide", "narrow"); }},
    {u"narrow", [](WCHAR* o) { return wsprintfW(o, u"%hs", "narrow"); }},
    {u"caf\u00e9", [](WCHAR* o) { return wsprintfW(o, u"%S", "caf\xE9"); }},
    {u"[    ab|ab    |ab]", [](WCHAR* o) { return wsprintfW(o, u"[%6s|%-6s|%.2s]", u"ab", u"ab", u"abc"); }},
    {u"(null)", [](WCHAR* o) { return wsprintfW(o, u"%s", static_cast<LPCWSTR>(nullptr)); }},
    {u"Z z \u00e4", [](WCHAR* o) { return wsprintfW(o, u"%c %C %c", u'Z', 'z', u'\u00e4'); }},
    {u"HLXString.LS.0409.MUI",
     [](WCHAR* o) { return wsprintfW(o, u"%s.%s.%4.4X.MUI", u"HLXString", u"LS", 0x0409); }},
};

TEST(WsPrintf, FormatsEachConversionAsTheDeviceDoes) {
    for (const auto& c : kFormatCases) {
        // wsprintfW is given no buffer size, so this must hold the longest row and its terminator;
        // that row has 21 characters.
        WCHAR out[128];
        int n = c.format(out);
        EXPECT_EQ(std::u16string(out), std::u16string(c.expected)) << narrow(c.expected);
        // The returned count leaves out the terminator.
        EXPECT_EQ(n, lstrlenW(c.expected)) << narrow(c.expected);
    }
}

TEST(WsPrintf, WritesAtMost1024CharactersWithTheTerminator) {
    std::u16string long_text(2000, u'x');
    // The marker fill shows which slots were written: 1023 characters land in 0 to 1022, the
    // terminator in 1023, and slot 1024 must keep its marker.
    std::u16string out(1100, u'#');
    int n = wsprintfW(out.data(), u"%s", long_text.c_str());
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(out[1022], u'x');
    EXPECT_EQ(out[1023], u'\0');
    EXPECT_EQ(out[1024], u'#') << "nothing is written past the limit";
}

TEST(WideStrings, LstrcpynCopiesAtMostCountMinusOneAndTerminates) {
    struct Case {
        int count;
        const char16_t* expected;
    };
    // The count includes the terminator: 4 keeps three characters, 7 just fits all six, and 1
    // leaves only the terminator.
    const Case cases[] = {{4, u"abc"}, {7, u"abcdef"}, {20, u"abcdef"}, {1, u""}};
    for (const auto& c : cases) {
        WCHAR buffer[24];
        for (auto& ch : buffer)
            ch = u'#';
        EXPECT_EQ(lstrcpynW(buffer, u"abcdef", c.count), buffer);
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.expected)) << c.count;
        // Index of the first slot after the terminator. For count 20 it is 7, so this also proves
        // that the rest of the buffer is not padded with zeros.
        size_t written = std::char_traits<char16_t>::length(c.expected) + 1;
        EXPECT_EQ(buffer[written], u'#') << "wrote past the terminator with count " << c.count;
    }
    WCHAR untouched[2] = {u'#', u'#'};
    // A count of 0 leaves no room even for a terminator, so the buffer is no string afterwards and
    // only its first slot is compared.
    lstrcpynW(untouched, u"abc", 0);
    EXPECT_EQ(untouched[0], u'#');
}

TEST(WideStrings, CopyConcatenateAndLength) {
    WCHAR buffer[16];
    lstrcpyW(buffer, u"Lum");
    EXPECT_EQ(lstrcatW(buffer, u"axis"), buffer);
    EXPECT_EQ(std::u16string(buffer), u"Lumaxis");
    EXPECT_EQ(lstrlenW(buffer), 7);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(ce_wcslen(buffer), 7u);
    EXPECT_EQ(ce_wcsstr(buffer, u"ax"), buffer + 3);
    const WCHAR path[] = u"\\Windows\\DDI.DLL";
    EXPECT_EQ(ce_wcsrchr(path, u'\\'), path + 8);
    EXPECT_EQ(ce_wcschr(path, u'x'), nullptr);
}

TEST(WideStrings, ComparisonsOrderWordsLikeTheDevice) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int cmp;  // lstrcmpW
        int cmpi; // lstrcmpiW
    };
    // Letters decide before case does: apple precedes Banana although 'a' (0x61) is above 'B'
    // (0x42). Case only breaks ties, lower before upper. The results are matched exactly, so a
    // difference must come back as -1 or 1, not just with the right sign.
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},
        {u"abc", u"ABC", -1, 0},
        {u"ABC", u"abc", 1, 0},
        {u"apple", u"Banana", -1, -1},
        {u"b", u"A", 1, 1},
        {u"abc", u"abcd", -1, -1},
        {u"\u00c4rger", u"\u00e4rger", 1, 0},
        {u"", u"a", -1, -1},
        {u"Zebra", u"apple", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lstrcmpW(c.a, c.b), c.cmp) << narrow(c.a) << " / " << narrow(c.b);
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.cmpi) << narrow(c.a) << " / " << narrow(c.b);
    }
    EXPECT_GT(ce_wcscmp(u"a", u"B"), 0) << "the ce_ functions compare code units";
    EXPECT_EQ(ce_wcsicmp(u"Windows", u"WINDOWS"), 0);
    // Twelve characters cover HLXVideo.dll exactly, so the .bak that follows is not compared.
    EXPECT_EQ(ce_wcsnicmp(u"HLXVideo.dll", u"hlxvideo.DLL.bak", 12), 0);
}

TEST(WideStrings, CaseMappingInPlaceAndOnOneCharacter) {
    WCHAR text[] = u"Stra\u00dfe \u00e0\u00e9\u00ff \u0161 \u03c9 \u0436 1!";
    EXPECT_EQ(CharUpperW(text), text);
    EXPECT_EQ(std::u16string(text), u"STRA\u00dfE \u00c0\u00c9\u0178 \u0160 \u03a9 \u0416 1!");
    CharLowerW(text);
    EXPECT_EQ(std::u16string(text), u"stra\u00dfe \u00e0\u00e9\u00ff \u0161 \u03c9 \u0436 1!");

    // These calls also take a single character in place of the pointer and return it the same way,
    // so the result must be narrowed, not dereferenced.
    auto as_char = [](LPWSTR result) { return WCHAR(reinterpret_cast<uintptr_t>(result)); };
    EXPECT_EQ(as_char(CharUpperW(reinterpret_cast<LPWSTR>(uintptr_t(u'\u00e4')))), u'\u00c4');
    EXPECT_EQ(as_char(CharLowerW(reinterpret_cast<LPWSTR>(uintptr_t(u'Q')))), u'q');
    EXPECT_EQ(ce_towupper(u'\u0131'), u'\u0131') << "dotless i has no pair here";
    EXPECT_TRUE(IsCharUpperW(u'\u0139'));
    EXPECT_TRUE(IsCharLowerW(u'\u013a'));
}

TEST(WideStrings, WtolReadsASignedDecimalPrefix) {
    struct Case {
        const char16_t* text;
        LONG value;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first non-digit. Text
    // without digits gives 0, the same as a real zero.
    const Case cases[] = {{u"320", 320}, {u"  -45x", -45}, {u"+7", 7}, {u"abc", 0}, {u"150%", 150}};
    for (const auto& c : cases)
        EXPECT_EQ(ce_wtol(c.text), c.value) << narrow(c.text);
}

TEST(CodePages, Utf8AndLatin1RoundTrip) {
    const char utf8[] = "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80";
    const char16_t wide[] = u"h\u00e9llo \u20ac \U0001F600";
    // With length -1 the terminator is converted and counted, and a null output of size 0 only
    // asks for the size. The emoji takes two units, which makes 11 in all.
    int needed = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    EXPECT_EQ(needed, int(std::size(wide)));
    WCHAR out[32];
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, 32), needed);
    EXPECT_EQ(std::u16string(out), std::u16string(wide));

    char back[32];
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, 32, nullptr, nullptr), int(sizeof(utf8)));
    EXPECT_STREQ(back, utf8);

    // Cleared so that the code read below can only come from the failing call, which offers 3
    // units where 11 are needed.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    // An explicit length adds no terminator, so the comparison must name its four units.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "caf\xE9", 4, out, 32), 4);
    EXPECT_EQ(std::u16string(out, 4), u"caf\u00e9");
    BOOL used_default = FALSE;
    // The euro sign has no byte in this code page, so it becomes '?' and sets the flag.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00e9\u20ac", 2, back, 32, nullptr, &used_default), 2);
    EXPECT_EQ(std::string(back, 2), "\xE9?");
    EXPECT_TRUE(used_default);
}

TEST(CodePages, InvalidUtf8IsReplacedOrRefused) {
    // \xC3 announces a two-byte character, but '(' cannot continue it. Only the lead byte is
    // replaced and '(' survives, so four bytes give four units.
    const char bad[] = "a\xC3(b";
    WCHAR out[8];
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, bad, 4, out, 8), 4);
    EXPECT_EQ(std::u16string(out, 4), u"a\uFFFD(b");
    // Each of the five bytes is replaced on its own, not each malformed sequence as a whole.
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC0\xAF\xED\xA0\x80", 5, out, 8), 5)
        << "an overlong slash and an encoded surrogate are no characters";
    EXPECT_EQ(std::u16string(out, 5), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, 4, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    // No clearing is needed before this call: the error left by the previous one differs from the
    // one expected here.
    EXPECT_EQ(MultiByteToWideChar(1253, 0, bad, 4, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", 1, nullptr, 0, "?", nullptr), 0)
        << "UTF-8 takes no default character";
}

} // namespace
