// Appearance schemes: the system colours and the three system fonts as one record, stored beside
// the platform's own schemes, the default frozen at its first reading, and set as the system's.
#pragma once

#include <ce/types.h>

#include <stddef.h>

inline constexpr int LX_SCHEME_COLORS = 29; // room for the most colours a system has
inline constexpr int LX_SCHEME_FONTS = 3;   // system font, pop-up menu font, menu bar font
inline constexpr int LX_FONT_NAME_CHARS = 32;

// One system font; each field is named after the registry value that holds it.
struct LXSchemeFont {
    WCHAR Nm[LX_FONT_NAME_CHARS]; // face name, zero-filled after its terminator
    DWORD Ht;
    DWORD It;
    DWORD Wt;
    DWORD CS;
    DWORD HtInPts;
};
static_assert(sizeof(LXSchemeFont) == 84);

struct LXScheme {
    COLORREF Colors[LX_SCHEME_COLORS]; // by system-colour index; only the system's count is used
    LXSchemeFont Fonts[LX_SCHEME_FONTS];
};
static_assert(sizeof(LXScheme) == 368);
static_assert(offsetof(LXScheme, Fonts) == 116);

// NAME null reads the default. 0 for a null record or a missing name.
CEAPI BOOL LXReadScheme(LPCWSTR name, LXScheme* scheme);
// 1 if both the colours and the fonts were written.
CEAPI BOOL LXSaveScheme(LPCWSTR name, const LXScheme* scheme);
// 1 if both values were deleted; the fonts only once the colours were.
CEAPI BOOL LXDeleteScheme(LPCWSTR name);
CEAPI BOOL LXSchemeExist(LPCWSTR name);
// The appearance current the first time anyone asked, frozen from then on.
CEAPI BOOL LXGetDefaultScheme(LXScheme* scheme);
// The appearance the system starts with now.
CEAPI BOOL LXGetCurrentScheme(LXScheme* scheme);
CEAPI BOOL LXIsResetRequiredForSchemeChange(const LXScheme* scheme);
// SCHEME null sets the default. 0 if a warning was declined or the system refused the change.
CEAPI BOOL LXSetScheme(const LXScheme* scheme, DWORD flags, BOOL reset_allowed, BOOL* reset_required);
// Saves the sample schemes with the default fonts; with OVERWRITE 0 a stored name is kept. Always 1.
CEAPI BOOL LXCreateSampleSchemes(BOOL overwrite);
