#include "config/schemes.h"

#include "config/activation.h"
#include "config/apply.h"
#include "config/reset.h"
#include "config/scheme_samples.h"
#include "config/registry_places.h"
#include "config/store.h"
#include "util/platform_helpers.h"
#include "util/registry_helpers.h"

#include <ce/window.h>
#include <ce/wstring.h>

#include <string.h>

namespace {

constexpr LPCWSTR kSchemesKey = u"ControlPanel\\Appearance\\Schemes";
constexpr LPCWSTR kSchemeFontsKey = LX_KEY_SCHEME_FONTS;
constexpr LPCWSTR kAppearanceKey = u"ControlPanel\\Appearance";
constexpr LPCWSTR kCurrentValue = u"Current";
constexpr LPCWSTR kGweKey = LX_KEY_GWE;
constexpr LPCWSTR kSysColorValue = u"SysColor";
constexpr LPCWSTR kDefaultColorsValue = LX_VALUE_DEFAULT_COLORS;
constexpr LPCWSTR kDefaultFontsValue = LX_VALUE_DEFAULT_FONTS;
// The three font keys, in the order of LXScheme's fonts.
constexpr LPCWSTR kFontKeys[LX_SCHEME_FONTS] = {u"SYSTEM\\GDI\\SYSFNT", u"SYSTEM\\GWE\\Menu\\PopFnt",
                                                u"SYSTEM\\GWE\\Menu\\BarFnt"};
// A "Schemes" value: this header, then the colours.
constexpr WORD kSchemeHeader[2] = {0xFFFF, 0};
constexpr DWORD kSchemeNameChars = 128;
constexpr LPCWSTR kStandardSample = u"Windows Standard";

// A Pocket PC's colours when the registry names none.
constexpr COLORREF kPocketPCColors[LX_SCHEME_COLORS] = {
    0xC0C0C0, 0x000000, 0x990000, 0x808080, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
    0x990000, 0xC0C0C0, 0xFFFFFF, 0x990000, 0xFFFFFF, 0xC0CCD9, 0x808080, 0x808080, 0x000000, 0xFFFFFF,
    0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xCCFFFF, 0xFFFFFF, 0x000000, 0xF69A4F, 0xC0C0C0};

struct SchemeValue {
    WORD header[2];
    COLORREF colors[LX_SCHEME_COLORS];
};
static_assert(sizeof(SchemeValue) == 120);

struct FontField {
    LPCWSTR name;
    DWORD LXSchemeFont::*field;
};
constexpr FontField kFontNumbers[] = {{u"Ht", &LXSchemeFont::Ht},
                                      {u"It", &LXSchemeFont::It},
                                      {u"Wt", &LXSchemeFont::Wt},
                                      {u"CS", &LXSchemeFont::CS},
                                      {u"HtInPts", &LXSchemeFont::HtInPts}};

DWORD color_bytes() {
    return static_cast<DWORD>(PWGetSystemColorCount()) * sizeof(COLORREF);
}

bool same_colors(const LXScheme& a, const LXScheme& b) {
    return memcmp(a.Colors, b.Colors, color_bytes()) == 0;
}

bool same_fonts(const LXScheme& a, const LXScheme& b) {
    return memcmp(a.Fonts, b.Fonts, sizeof a.Fonts) == 0;
}

const COLORREF* built_in_colors() {
    return PWIsPocketPC() ? kPocketPCColors : LXFindSampleScheme(kStandardSample)->colors;
}

// A scheme's "Schemes" value into COLORS; a short value leaves the rest of COLORS as it was.
bool read_scheme_colors(LPCWSTR name, COLORREF* colors) {
    SchemeValue value{};
    memcpy(value.colors, colors, sizeof value.colors);
    if (!RegGetValue(HKEY_CURRENT_USER, kSchemesKey, name, nullptr, &value, sizeof value)) return false;
    memcpy(colors, value.colors, color_bytes());
    return true;
}

void read_font(LPCWSTR key, LXSchemeFont& font) {
    RegGetValue(HKEY_LOCAL_MACHINE, key, u"Nm", nullptr, font.Nm, sizeof font.Nm);
    // An unterminated name is cut to fit, so that it is always a string.
    font.Nm[LX_FONT_NAME_CHARS - 1] = 0;
    int length = lstrlenW(font.Nm);
    memset(font.Nm + length, 0, (LX_FONT_NAME_CHARS - length) * sizeof(WCHAR));
    for (const FontField& number : kFontNumbers)
        RegGetValue(HKEY_LOCAL_MACHINE, key, number.name, nullptr, &(font.*number.field), sizeof(DWORD));
}

bool write_font(LPCWSTR key, const LXSchemeFont& font) {
    DWORD name_bytes = (static_cast<DWORD>(lstrlenW(font.Nm)) + 1) * sizeof(WCHAR);
    bool written = RegSetValue(HKEY_LOCAL_MACHINE, key, u"Nm", REG_SZ, font.Nm, name_bytes);
    for (const FontField& number : kFontNumbers)
        written = RegSetValue(HKEY_LOCAL_MACHINE, key, number.name, REG_DWORD, &(font.*number.field),
                              sizeof(DWORD)) &&
                  written;
    return written;
}

// Colours take effect at the next start on a Pocket PC, at once elsewhere.
bool set_colors(const LXScheme& scheme) {
    if (PWIsPocketPC())
        return RegSetValue(HKEY_LOCAL_MACHINE, kGweKey, kSysColorValue, REG_BINARY, scheme.Colors,
                           color_bytes());
    int count = PWGetSystemColorCount();
    int indices[LX_SCHEME_COLORS];
    for (int i = 0; i < count; ++i)
        indices[i] = i | SYS_COLOR_INDEX_FLAG;
    return SetSysColors(count, indices, scheme.Colors);
}

// A reset that a scheme alone needs must not end a running virtual screen, whose next start would
// otherwise be the device's own driver. A stored disable configuration (factory settings) is
// left to start the device's driver.
void keep_virtual_screen() {
    LXConfiguration stored{};
    if (LXIsDriverPresent(LX_DISPLAY_GWES) &&
        LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &stored) &&
        !(stored.Options & LX_OPTION_DISABLED))
        LXActivateDrivers(FALSE);
}

} // namespace

CEAPI BOOL LXGetCurrentScheme(LXScheme* scheme) {
    if (!scheme) return FALSE;
    memset(scheme, 0, sizeof *scheme);
    // What a short value lacks the system takes from its built-in table, and so does this.
    memcpy(scheme->Colors, built_in_colors(), sizeof scheme->Colors);
    if (!RegGetValue(HKEY_LOCAL_MACHINE, kGweKey, kSysColorValue, nullptr, scheme->Colors,
                     sizeof scheme->Colors)) {
        WCHAR current[kSchemeNameChars] = {};
        if (RegGetValue(HKEY_CURRENT_USER, kAppearanceKey, kCurrentValue, nullptr, current,
                        sizeof current - sizeof(WCHAR)))
            read_scheme_colors(current, scheme->Colors);
    }
    for (int i = 0; i < LX_SCHEME_FONTS; ++i)
        read_font(kFontKeys[i], scheme->Fonts[i]);
    return TRUE;
}

CEAPI BOOL LXGetDefaultScheme(LXScheme* scheme) {
    if (!scheme) return FALSE;
    LXScheme current{};
    LXGetCurrentScheme(&current);
    // A short stored value keeps the current colours or fonts for what it lacks.
    *scheme = current;
    if (!RegGetValue(HKEY_LOCAL_MACHINE, kGweKey, kDefaultColorsValue, nullptr, scheme->Colors,
                     sizeof scheme->Colors)) {
        memcpy(scheme->Colors, current.Colors, sizeof scheme->Colors);
        RegSetValue(HKEY_LOCAL_MACHINE, kGweKey, kDefaultColorsValue, REG_BINARY, current.Colors,
                    color_bytes());
    }
    if (!RegGetValue(HKEY_LOCAL_MACHINE, kGweKey, kDefaultFontsValue, nullptr, scheme->Fonts,
                     sizeof scheme->Fonts)) {
        memcpy(scheme->Fonts, current.Fonts, sizeof scheme->Fonts);
        RegSetValue(HKEY_LOCAL_MACHINE, kGweKey, kDefaultFontsValue, REG_BINARY, current.Fonts,
                    sizeof current.Fonts);
    }
    return TRUE;
}

CEAPI BOOL LXReadScheme(LPCWSTR name, LXScheme* scheme) {
    if (!scheme) return FALSE;
    LXGetDefaultScheme(scheme);
    if (!name) return TRUE;
    if (!read_scheme_colors(name, scheme->Colors)) return FALSE;
    // Schemes of the system's own applet have no fonts and keep the default ones.
    RegGetValue(HKEY_CURRENT_USER, kSchemeFontsKey, name, nullptr, scheme->Fonts, sizeof scheme->Fonts);
    return TRUE;
}

CEAPI BOOL LXSaveScheme(LPCWSTR name, const LXScheme* scheme) {
    if (!name || !scheme) return FALSE;
    SchemeValue value{{kSchemeHeader[0], kSchemeHeader[1]}, {}};
    memcpy(value.colors, scheme->Colors, sizeof value.colors);
    if (!RegSetValue(HKEY_CURRENT_USER, kSchemesKey, name, REG_BINARY, &value,
                     sizeof value.header + color_bytes()))
        return FALSE;
    return RegSetValue(HKEY_CURRENT_USER, kSchemeFontsKey, name, REG_BINARY, scheme->Fonts,
                       sizeof scheme->Fonts);
}

CEAPI BOOL LXDeleteScheme(LPCWSTR name) {
    if (!name || !RegDeleteVal(HKEY_CURRENT_USER, kSchemesKey, name)) return FALSE;
    return RegDeleteVal(HKEY_CURRENT_USER, kSchemeFontsKey, name);
}

CEAPI BOOL LXSchemeExist(LPCWSTR name) {
    LXScheme scratch;
    return LXReadScheme(name, &scratch);
}

CEAPI BOOL LXIsResetRequiredForSchemeChange(const LXScheme* scheme) {
    if (!scheme) return FALSE;
    LXScheme current{};
    LXGetCurrentScheme(&current);
    if (!same_fonts(*scheme, current)) return TRUE;
    // A Pocket PC loads its colours only at start-up.
    return PWIsPocketPC() && !same_colors(*scheme, current);
}

CEAPI BOOL LXSetScheme(const LXScheme* scheme, DWORD flags, BOOL reset_allowed, BOOL* reset_required) {
    LXScheme defaults{};
    if (!scheme) {
        LXGetDefaultScheme(&defaults);
        scheme = &defaults;
    }
    BOOL reset = FALSE;
    if (!LXShowWarnings(LX_DISPLAY_GWES, nullptr, scheme, flags, nullptr, &reset)) return FALSE;
    bool set = set_colors(*scheme);
    for (int i = 0; i < LX_SCHEME_FONTS; ++i)
        set = write_font(kFontKeys[i], scheme->Fonts[i]) && set;
    if (reset_required) *reset_required = reset;
    // A change the system refused in part is not reset into.
    if (!set) return FALSE;
    if (reset) keep_virtual_screen();
    if (reset_allowed && reset) LXSafeResetDevice();
    PostMessageW(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    return TRUE;
}
