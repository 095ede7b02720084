/*
 * Reads three fonts from the registry into a table and hands out copies of them. Each one starts
 * as the built-in system font, and only the values found in its key replace fields of it. Loading
 * runs with GDI's lock already held and also updates the stock SYSTEM_FONT, while system_font
 * makes sure the boot state exists and then takes the lock itself.
 */
#include "system_fonts.h"

#include "font_raster.h"
#include "gdi_state.h"
#include "window_manager.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/registry.h>

#include <algorithm>
#include <array>

namespace gwes {
namespace {

// Where each font lives, in the order of SystemFont.
constexpr const char16_t* kFontKeys[] = {
    u"SYSTEM\\GDI\\SYSFNT",
    u"SYSTEM\\GWE\\Menu\\PopFnt",
    u"SYSTEM\\GWE\\Menu\\BarFnt",
};
constexpr size_t kFontCount = std::size(kFontKeys);
// Heights given in points become pixels at the screen's logical density.
constexpr LONG kLogicalDpi = 96;
constexpr LONG kPointsPerInch = 72;

std::array<LOGFONTW, kFontCount>& fonts() {
    static auto* f = new std::array<LOGFONTW, kFontCount>;
    return *f;
}

// VALUE changes only on success, so a missing entry or one of another type leaves the caller's
// default standing.
bool read_dword(HKEY key, const char16_t* name, DWORD& value) {
    DWORD type = 0, bytes = sizeof value, read = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    value = read;
    return true;
}

LOGFONTW read_font(const char16_t* path) {
    LOGFONTW font = system_logfont();
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return font;
    WCHAR name[LF_FACESIZE] = {};
    // One character is held back from the query, so the name ends in a null even if the stored
    // string has none.
    DWORD type = 0, bytes = sizeof name - sizeof(WCHAR);
    if (RegQueryValueExW(key, u"Nm", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes) ==
            ERROR_SUCCESS &&
        type == REG_SZ && name[0]) {
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), WCHAR(0));
        std::copy_n(name, LF_FACESIZE - 1, font.lfFaceName);
    }
    DWORD value = 0, in_points = 0;
    read_dword(key, u"HtInPts", in_points);
    if (read_dword(key, u"Ht", value) && value) {
        LONG height = LONG(value);
        // Adding half the divisor rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11,
        // where plain division gives 10. The negative sign asks for character height instead of
        // cell height.
        if (in_points) height = -((height * kLogicalDpi + kPointsPerInch / 2) / kPointsPerInch);
        font.lfHeight = height;
    }
    // Zero is a real answer here and for the character set, whereas a height or weight of zero is
    // ignored.
    if (read_dword(key, u"It", value)) font.lfItalic = value ? 1 : 0;
    if (read_dword(key, u"Wt", value) && value) font.lfWeight = LONG(value);
    if (read_dword(key, u"CS", value)) font.lfCharSet = BYTE(value);
    RegCloseKey(key);
    return font;
}

} // namespace

// Under GDI's lock.
void load_system_fonts() {
    for (size_t i = 0; i < kFontCount; ++i)
        fonts()[i] = read_font(kFontKeys[i]);
    GdiState& s = gdi();
    // The stock font object is changed in place, so its handle stays the same.
    if (auto stock = s.objects.find_as<Font>(s.stock[SYSTEM_FONT], Kind::Font))
        stock->logfont = fonts()[size_t(SystemFont::System)];
}

LOGFONTW system_font(SystemFont which) {
    ensure_boot_state();
    GdiLock lock;
    return fonts()[size_t(which)];
}

} // namespace gwes

CEAPI BOOL GetSystemFontW(int which, LOGFONTW* font) {
    if (!font || which < SYSFONT_SYSTEM || which > SYSFONT_MENU_BAR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *font = gwes::system_font(gwes::SystemFont(which));
    return TRUE;
}
