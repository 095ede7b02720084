/*
 * Lists the video modes of several display adapters and translates between a mode record and the
 * registry values the adapters' drivers keep. Drivers with separate values for width, height,
 * depth and refresh share one pair of templates, driven by a table of value names. Voyager, Fly
 * Presenter and Toshiba E740 hold flags or codes instead, so they have functions of their own that
 * look them up in small tables. Each store pairs the read function of one driver with its write
 * function, which lets a caller handle them all alike.
 */
#include "devices/adapter_modes.h"

#include "devices/video_modes.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>

namespace {

constexpr DWORD kMode = sizeof(LXVideoMode);
constexpr DWORD V = LX_OUTPUT_VGA, C = LX_OUTPUT_COMPOSITE, S = LX_OUTPUT_SVIDEO;

// Every adapter mode is upright.
constexpr LXVideoMode m(DWORD output, DWORD width, DWORD height, DWORD bpp, DWORD refresh) {
    // Filled by position, so the order must follow the fields of LXVideoMode; the literal 0 is
    // Orientation.
    return {kMode, output, width, height, 0, bpp, refresh};
}
// Ends each mode list. All its fields are 0, while entries made by m() have a Size of 28, so it
// cannot be taken for a mode. New modes go before it.
constexpr LXVideoMode kEnd{};

constexpr LPCWSTR kVoyagerKey = u"Drivers\\Display\\PCARDVGA";
constexpr LPCWSTR kFlyPresenterKey = u"Drivers\\Display\\FlyPresenter_CF";
constexpr LPCWSTR kToshibaE740Key = u"Drivers\\Display\\ati";

struct FlagEntry {
    DWORD bit;
    DWORD output;
};
// Read in this order: the first bit set decides.
constexpr FlagEntry kVoyagerFlags[] = {{2, C}, {4, S}, {1, V}};

struct ActionEntry {
    DWORD action;
    DWORD output; // 0: television, Composite or S-Video
    DWORD width;
    DWORD height;
    DWORD refresh;
};
// Used both ways: by action when reading, by size and output when writing. It knows 240x320 and
// 360x480 too, which the mode list does not offer.
constexpr ActionEntry kFlyPresenterActions[] = {
    {17, V, 640, 480, 60}, {18, V, 800, 600, 60}, {19, V, 1024, 768, 60}, {26, V, 240, 320, 60},
    {27, V, 360, 480, 60}, {33, 0, 640, 480, 30}, {49, 0, 640, 480, 25},
};
// The action code says nothing of depth, so reading reports this value and writing ignores the
// depth it is given.
constexpr DWORD kFlyPresenterBpp = 16;

// "CurrentMode" codes; writing does not look at the refresh rate.
struct CurrentModeEntry {
    DWORD code;
    DWORD width;
    DWORD height;
    DWORD bpp;
    DWORD refresh;
};
// A code fixes the refresh rate as well, so a rate can change on the way: 800x600 at 8 bits and 60
// Hz is stored as 2 and reads back as 75 Hz.
constexpr CurrentModeEntry kToshibaE740Codes[] = {
    {0, 640, 480, 8, 60},
    {1, 640, 480, 16, 60},
    {2, 800, 600, 8, 75},
};

// The DWORD values a vendor driver keeps its mode in; a null name is neither read nor written.
struct ModeValues {
    LPCWSTR key;
    LPCWSTR width;
    LPCWSTR height;
    LPCWSTR orientation;
    LPCWSTR bpp;
    LPCWSTR refresh;
};
constexpr ModeValues kToshibaE800Values{
    u"Drivers\\Display\\TOSEXVGA", u"width", u"height", nullptr, u"bpp", u"frequency"};
constexpr ModeValues kPresenterToGoCFValues{
    u"Drivers\\Display\\Presenter-to-Go", u"CxScreen", u"CyScreen", nullptr, u"Bpp", u"Refresh"};
constexpr ModeValues kPresenterToGoSDValues{
    u"Drivers\\Display\\Presenter-to-Go\\Status", u"cxScreen", u"cyScreen", nullptr, u"Bpp", u"Refresh"};
constexpr ModeValues kIcuitiValues{
    u"Drivers\\Display\\SSD", u"CxScreen", u"CyScreen", nullptr, u"BPP", u"Freq"};
constexpr ModeValues kIntel2700GValues{
    u"Drivers\\Display\\Lumaxis\\Intel2700G", u"CxScreen", u"CyScreen", u"Orientation", u"Bpp", u"VRefresh"};

// The table is a template argument, so each one yields a plain function that a store can point to.
// The null after the key is the place of the output type's value name, which these drivers do not
// have.
template <const ModeValues& Values> BOOL read_values(LXVideoMode* mode) {
    return ReadModeFromRegistry(mode, HKEY_LOCAL_MACHINE, Values.key, nullptr, Values.width, Values.height,
                                Values.orientation, Values.bpp, Values.refresh);
}
template <const ModeValues& Values> BOOL write_values(const LXVideoMode* mode) {
    return WriteModeToRegistry(mode, HKEY_LOCAL_MACHINE, Values.key, nullptr, Values.width, Values.height,
                               Values.orientation, Values.bpp, Values.refresh);
}

BOOL write_dword(LPCWSTR key, LPCWSTR name, DWORD value) {
    return RegSetValue(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof value);
}

} // namespace

// clang-format off
const LXVideoMode kToshibaE740Modes[] = {
    m(V, 640, 480, 8, 60), m(V, 640, 480, 16, 60), m(V, 640, 480, 8, 75),
    kEnd,
};
const LXVideoMode kToshibaE800Modes[] = {
    m(V, 640, 480, 16, 60), m(V, 800, 600, 16, 60),
    kEnd,
};
const LXVideoMode kVoyagerModes[] = {
    m(V, 640, 480, 8, 60), m(V, 640, 480, 8, 72), m(V, 640, 480, 8, 85),
    m(V, 640, 480, 16, 60), m(V, 640, 480, 16, 72), m(V, 640, 480, 16, 85),
    m(V, 800, 600, 8, 60), m(V, 800, 600, 8, 72), m(V, 800, 600, 16, 60),
    m(V, 1024, 768, 8, 60),
    m(C, 640, 480, 8, 30), m(C, 640, 480, 16, 30), m(C, 696, 436, 8, 30), m(C, 696, 436, 16, 30),
    m(C, 640, 480, 8, 25), m(C, 640, 480, 16, 25), m(C, 800, 572, 8, 25), m(C, 800, 572, 16, 25),
    m(S, 640, 480, 8, 30), m(S, 640, 480, 16, 30), m(S, 696, 436, 8, 30), m(S, 696, 436, 16, 30),
    m(S, 640, 480, 8, 25), m(S, 640, 480, 16, 25), m(S, 800, 572, 8, 25), m(S, 800, 572, 16, 25),
    kEnd,
};
const LXVideoMode kPresenterToGoModes[] = {
    m(V, 640, 480, 8, 60), m(V, 640, 480, 16, 60), m(V, 640, 480, 8, 72), m(V, 640, 480, 16, 72),
    m(V, 640, 480, 8, 75), m(V, 640, 480, 16, 75), m(V, 640, 480, 8, 85), m(V, 640, 480, 16, 85),
    m(V, 640, 503, 8, 30), m(V, 640, 503, 16, 30),
    m(V, 720, 768, 8, 60), m(V, 720, 768, 16, 60),
    m(V, 768, 602, 8, 25), m(V, 768, 602, 16, 25),
    m(V, 800, 600, 8, 60), m(V, 800, 600, 8, 72), m(V, 800, 600, 16, 60), m(V, 800, 600, 16, 72),
    m(V, 800, 600, 8, 75), m(V, 800, 600, 16, 75), m(V, 800, 600, 8, 85), m(V, 800, 600, 16, 85),
    m(V, 1024, 768, 8, 60), m(V, 1024, 768, 16, 60), m(V, 1024, 768, 8, 72), m(V, 1024, 768, 8, 75),
    m(V, 1024, 768, 16, 72), m(V, 1024, 768, 16, 75), m(V, 1024, 768, 8, 85), m(V, 1024, 768, 16, 85),
    m(V, 1152, 864, 8, 75), m(V, 1152, 864, 16, 75),
    m(V, 1280, 1024, 8, 60), m(V, 1280, 1024, 8, 75), m(V, 1280, 1024, 8, 85),
    kEnd,
};
const LXVideoMode kFlyPresenterModes[] = {
    m(V, 640, 480, 16, 60), m(V, 800, 600, 16, 60), m(V, 1024, 768, 16, 60),
    m(C, 640, 480, 16, 30), m(C, 640, 480, 16, 25),
    m(S, 640, 480, 16, 30), m(S, 640, 480, 16, 25),
    kEnd,
};
const LXVideoMode kIcuitiModes[] = {
    m(V, 640, 480, 16, 60),
    kEnd,
};
const LXVideoMode kIntel2700GModes[] = {
    m(V, 320, 240, 16, 60), m(V, 640, 480, 16, 60), m(V, 800, 600, 16, 60), m(V, 1024, 768, 16, 60),
    m(V, 1280, 1024, 16, 60),
    kEnd,
};
// clang-format on

const LXModeStore kToshibaE740Store{LXReadToshibaE740Mode, LXWriteToshibaE740Mode};
const LXModeStore kToshibaE800Store{read_values<kToshibaE800Values>, write_values<kToshibaE800Values>};
const LXModeStore kVoyagerStore{LXReadVoyagerMode, LXWriteVoyagerMode};
const LXModeStore kPresenterToGoCFStore{read_values<kPresenterToGoCFValues>,
                                        write_values<kPresenterToGoCFValues>};
const LXModeStore kPresenterToGoSDStore{read_values<kPresenterToGoSDValues>,
                                        write_values<kPresenterToGoSDValues>};
const LXModeStore kFlyPresenterStore{LXReadFlyPresenterMode, LXWriteFlyPresenterMode};
const LXModeStore kIcuitiStore{read_values<kIcuitiValues>, write_values<kIcuitiValues>};
const LXModeStore kIntel2700GStore{read_values<kIntel2700GValues>, write_values<kIntel2700GValues>};

DWORD LXVoyagerOutputFromFlags(DWORD flags) {
    // The table's order settles combined flags: 3 has bits 1 and 2 set and gives Composite,
    // because 2 is tested before 1. With none of the three bits set the output is VGA.
    for (const auto& f : kVoyagerFlags)
        if (flags & f.bit) return f.output;
    return V;
}

DWORD LXVoyagerFlagsFromOutput(DWORD output_type) {
    for (const auto& f : kVoyagerFlags)
        if (f.output == output_type) return f.bit;
    // An output type outside the table has no flag.
    return 0;
}

BOOL LXReadVoyagerMode(LXVideoMode* mode) {
    // "DriverFlags" holds flags, not an output type, so it is read apart.
    if (!ReadModeFromRegistry(mode, HKEY_LOCAL_MACHINE, kVoyagerKey, nullptr, u"CxScreen", u"CyScreen",
                              nullptr, u"Bpp", u"VRefresh"))
        return FALSE;
    DWORD flags = 0;
    // A missing "DriverFlags" is not a failure; the mode keeps the output type the first read left
    // in it.
    if (RegGetValue(HKEY_LOCAL_MACHINE, kVoyagerKey, u"DriverFlags", nullptr, &flags, sizeof flags))
        mode->OutputType = LXVoyagerOutputFromFlags(flags);
    return TRUE;
}

BOOL LXWriteVoyagerMode(const LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The flag replaces the output type in a copy, since the caller's mode is const and must keep
    // its LX_OUTPUT_* value. S-Video, 0x2000, is thus written to "DriverFlags" as 4.
    LXVideoMode coded = *mode;
    coded.OutputType = LXVoyagerFlagsFromOutput(mode->OutputType);
    return WriteModeToRegistry(&coded, HKEY_LOCAL_MACHINE, kVoyagerKey, u"DriverFlags", u"CxScreen",
                               u"CyScreen", nullptr, u"Bpp", u"VRefresh");
}

BOOL LXReadFlyPresenterMode(LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD action = 0;
    if (!RegGetValue(HKEY_LOCAL_MACHINE, kFlyPresenterKey, u"Action", nullptr, &action, sizeof action))
        return FALSE;
    for (const auto& a : kFlyPresenterActions) {
        // Action 33 gives 640x480 at 30 Hz with an output type of 0, as the code does not tell
        // Composite from S-Video.
        if (a.action != action) continue;
        *mode = {kMode, a.output, a.width, a.height, 0, kFlyPresenterBpp, a.refresh};
        return TRUE;
    }
    // An action outside the table leaves the caller's mode untouched.
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

BOOL LXWriteFlyPresenterMode(const LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ActionEntry* chosen = nullptr;
    for (const auto& a : kFlyPresenterActions) {
        if (a.width != mode->Width || a.height != mode->Height) continue;
        // Every output type but VGA counts as television, including the 0 that reading gives, so a
        // mode read from action 33 is written back as 33. For VGA the refresh rate is not
        // compared: 640x480 at 75 Hz still picks 17. Television at 640x480 and 25 Hz passes over
        // 33 and picks 49, while at 800x600 it finds no row and fails.
        bool vga = mode->OutputType == V;
        if (vga && a.output == V) chosen = &a;
        // Television: 30 Hz is NTSC's code, anything else PAL's.
        if (!vga && a.output == 0 && (a.refresh == 30) == (mode->Refresh == 30)) chosen = &a;
        if (chosen) break;
    }
    if (!chosen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The action goes last and only after both sides were stored. Reading looks at the action
    // alone, so a failure on the way leaves the mode that is read back unchanged.
    return write_dword(kFlyPresenterKey, u"CxScreen", mode->Width) &&
           write_dword(kFlyPresenterKey, u"CyScreen", mode->Height) &&
           write_dword(kFlyPresenterKey, u"Action", chosen->action);
}

BOOL LXReadToshibaE740Mode(LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD code = 0;
    if (!RegGetValue(HKEY_LOCAL_MACHINE, kToshibaE740Key, u"CurrentMode", nullptr, &code, sizeof code))
        return FALSE;
    *mode = {kMode, V, 0, 0, 0, 0, 0};
    // A code outside the table still succeeds, with a VGA mode whose sides, depth and refresh are
    // 0, unlike the Fly Presenter reader, which fails.
    for (const auto& c : kToshibaE740Codes)
        if (c.code == code) *mode = m(V, c.width, c.height, c.bpp, c.refresh);
    return TRUE;
}

BOOL LXWriteToshibaE740Mode(const LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Size and depth must both match: 640x480 at 16 bits is stored as 1, while 1024x768 has no
    // code and fails with nothing written.
    for (const auto& c : kToshibaE740Codes)
        if (c.width == mode->Width && c.height == mode->Height && c.bpp == mode->Bpp)
            return write_dword(kToshibaE740Key, u"CurrentMode", c.code);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
