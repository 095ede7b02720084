/*
 * Selects, sorts and describes display modes, moves them to and from the registry, and works out
 * what a rotation does to their size and name. The functions keep no state between calls and draw
 * on the constant tables at the top. Reading and writing share one field table, so a mode written
 * under a set of names is read back through the same names. Mode tables have no length and end at
 * an entry whose Size is 0.
 */
#include "devices/video_modes.h"

#include "util/registry_helpers.h"

#include <ce/heap.h>
#include <ce/kernel.h>
#include <ce/wstring.h>

#include <algorithm>
#include <iterator>
#include <tuple>

namespace {

struct RotationEntry {
    DWORD code;
    LONG angle;
};
constexpr RotationEntry kRotations[] = {{0, 0}, {1, 90}, {2, 180}, {4, 270}};

struct ColourEntry {
    DWORD bpp;
    const char16_t* text;
};
constexpr ColourEntry kColours[] = {{1, u"Mono"}, {2, u"Gray"}, {4, u"16"},  {8, u"256"},
                                    {16, u"64K"}, {24, u"16M"}, {32, u"16M"}};
constexpr const char16_t* kUnknownColours = u"UNK";

// Television refresh rates get their standard's name instead of a number.
struct TelevisionEntry {
    DWORD refresh;
    const char16_t* text;
};
constexpr TelevisionEntry kTelevision[] = {{25, u"PAL"}, {30, u"NTSC"}};

// The mode's fields in the order the registry names are passed.
using ModeField = DWORD LXVideoMode::*;
// Both registry functions index this table and their list of names with the same number, so the
// two orders must change together.
constexpr ModeField kNamedFields[] = {&LXVideoMode::OutputType,  &LXVideoMode::Width, &LXVideoMode::Height,
                                      &LXVideoMode::Orientation, &LXVideoMode::Bpp,   &LXVideoMode::Refresh};

// Holds the longest text: 25 characters for two eleven-character numbers around " x ", 6 for ",
// Mono" and 17 for ", @ -2147483648Hz" make 48, plus the terminator.
constexpr DWORD kDescriptionChars = 64;

} // namespace

// Counts the matches first, then allocates exactly that many and copies them in table order. The
// caller owns the array and releases it with LocalFree.
DWORD FilterModes(DWORD mask, LXVideoMode** out, const LXVideoMode* table) {
    if (!out || !table) return 0;
    DWORD count = 0;
    for (const LXVideoMode* m = table; m->Size != 0; ++m)
        if (m->OutputType & mask) ++count;
    // No match leaves *out as the caller set it, so callers preset it to null.
    if (count == 0) return 0;
    auto* modes = static_cast<LXVideoMode*>(LocalAlloc(LMEM_FIXED, count * sizeof(LXVideoMode)));
    *out = modes;
    if (!modes) return count; // the caller tests the array before use
    // The copy moves its own pointer; *out keeps the start of the array.
    for (const LXVideoMode* m = table; m->Size != 0; ++m)
        if (m->OutputType & mask) *modes++ = *m;
    return count;
}

// Fills in the defaults and then overwrites those fields that have a name and a stored value. It
// returns TRUE even if nothing was found.
BOOL ReadModeFromRegistry(LXVideoMode* mode, HKEY root, LPCWSTR key, LPCWSTR output_type_value,
                          LPCWSTR width_value, LPCWSTR height_value, LPCWSTR orientation_value,
                          LPCWSTR bpp_value, LPCWSTR refresh_value) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *mode = {sizeof(LXVideoMode), LX_OUTPUT_VGA, 0, 0, 0, 0, 60};
    const LPCWSTR names[] = {output_type_value, width_value, height_value,
                             orientation_value, bpp_value,   refresh_value};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (!names[i]) continue;
        DWORD value;
        // The value is not initialised, so it is used only after a successful read.
        if (RegGetValue(root, key, names[i], nullptr, &value, sizeof value)) mode->*kNamedFields[i] = value;
    }
    return TRUE;
}

BOOL WriteModeToRegistry(const LXVideoMode* mode, HKEY root, LPCWSTR key, LPCWSTR output_type_value,
                         LPCWSTR width_value, LPCWSTR height_value, LPCWSTR orientation_value,
                         LPCWSTR bpp_value, LPCWSTR refresh_value) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const LPCWSTR names[] = {output_type_value, width_value, height_value,
                             orientation_value, bpp_value,   refresh_value};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (!names[i]) continue;
        DWORD value = mode->*kNamedFields[i];
        RegSetValue(root, key, names[i], REG_DWORD, &value, sizeof value);
    }
    return TRUE;
}

LONG LXRotationCodeToAngle(DWORD code) {
    for (const auto& r : kRotations)
        if (r.code == code) return r.angle;
    return -1;
}

LONG LXAngleToRotationCode(LONG angle) {
    for (const auto& r : kRotations)
        if (r.angle == angle) return static_cast<LONG>(r.code);
    return -1;
}

void LXModeResolutionAt(const LXVideoMode& mode, LONG angle, DWORD* width, DWORD* height) {
    // The remainder of a negative number is negative in C++, hence the added 360. Angle 0 on a
    // mode at 90 gives -90, then 270, and the sides swap.
    LONG turn = ((angle - static_cast<LONG>(mode.Orientation)) % 360 + 360) % 360;
    bool swap = turn == 90 || turn == 270;
    if (width) *width = swap ? mode.Height : mode.Width;
    if (height) *height = swap ? mode.Width : mode.Height;
}

CEAPI BOOL LXSortVideoModes(LXVideoMode* modes, DWORD count) {
    if (modes && count > 1)
        std::sort(modes, modes + count, [](const LXVideoMode& a, const LXVideoMode& b) {
            // Size and OutputType take no part, so modes that differ only in those may end up in
            // either order.
            return std::tie(a.Orientation, a.Width, a.Height, a.Bpp, a.Refresh) <
                   std::tie(b.Orientation, b.Width, b.Height, b.Bpp, b.Refresh);
        });
    return TRUE;
}

CEAPI BOOL LXGetVideoModeDescription(const LXVideoMode* mode, DWORD parts, LPWSTR buffer, DWORD size) {
    WCHAR text[kDescriptionChars] = {};
    if (mode) {
        // Adds the comma only after earlier text, so a description without the size does not start
        // with one.
        auto separate = [&] {
            if (text[0]) lstrcatW(text, u", ");
        };
        if (parts & LX_MODE_TEXT_SIZE) wsprintfW(text, u"%d x %d", mode->Width, mode->Height);
        if (parts & LX_MODE_TEXT_COLOURS) {
            separate();
            const char16_t* colours = kUnknownColours;
            for (const auto& c : kColours)
                if (c.bpp == mode->Bpp) colours = c.text;
            lstrcatW(text, colours);
        }
        // Tested before the separator is added, so a mode with no refresh rate does not end in a
        // comma.
        if ((parts & LX_MODE_TEXT_REFRESH) && mode->Refresh != 0) {
            separate();
            const char16_t* standard = nullptr;
            if (!(mode->OutputType & LX_OUTPUT_VGA))
                for (const auto& t : kTelevision)
                    if (t.refresh == mode->Refresh) standard = t.text;
            if (standard)
                lstrcatW(text, standard);
            else
                wsprintfW(text + lstrlenW(text), u"@ %dHz", mode->Refresh);
        }
    }
    // lstrcpynW counts the terminator in the size and cuts what does not fit. A null mode gives an
    // empty text.
    if (buffer && size > 0) lstrcpynW(buffer, text, static_cast<int>(size));
    return TRUE;
}

BOOL LXOrientationStringIds(LONG angle, double aspect, UINT* shape_id, UINT* angle_id) {
    constexpr UINT kTaller = 41013, kWider = 41014;
    struct AngleEntry {
        LONG angle;
        bool upright; // 0 and 180 keep the panel's own shape
        UINT id;
    };
    constexpr AngleEntry kAngles[] = {
        {0, true, 41015}, {90, false, 41016}, {270, false, 41017}, {180, true, 41018}};
    for (const auto& a : kAngles) {
        if (a.angle != angle) continue;
        // Exactly 1.0 is not narrow, so a square panel counts as wide.
        bool narrow = aspect < 1.0;
        // At 0.75 and 90 degrees upright is false and narrow is true; they differ, so the result
        // is the wider shape.
        if (shape_id) *shape_id = (a.upright == narrow) ? kTaller : kWider;
        if (angle_id) *angle_id = a.id;
        return TRUE;
    }
    return FALSE;
}
