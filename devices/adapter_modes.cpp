#include "devices/adapter_modes.h"

#include "devices/video_modes.h"
#include "util/registry_helpers.h"

#include <ce/kernel.h>

namespace {

constexpr DWORD kMode = sizeof(LXVideoMode);
constexpr DWORD V = LX_OUTPUT_VGA, C = LX_OUTPUT_COMPOSITE, S = LX_OUTPUT_SVIDEO;

constexpr LPCWSTR kVoyagerKey = u"Drivers\\Display\\PCARDVGA";
constexpr LPCWSTR kFlyPresenterKey = u"Drivers\\Display\\FlyPresenter_CF";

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
constexpr ActionEntry kFlyPresenterActions[] = {
    {17, V, 640, 480, 60}, {18, V, 800, 600, 60}, {19, V, 1024, 768, 60}, {26, V, 240, 320, 60},
    {27, V, 360, 480, 60}, {33, 0, 640, 480, 30}, {49, 0, 640, 480, 25},
};
constexpr DWORD kFlyPresenterBpp = 16;

BOOL write_dword(LPCWSTR key, LPCWSTR name, DWORD value) {
    return RegSetValue(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof value);
}

} // namespace

// clang-format off
const LXVideoMode kVoyagerModes[] = {
    {kMode, V, 640, 480, 0, 8, 60}, {kMode, V, 640, 480, 0, 8, 72}, {kMode, V, 640, 480, 0, 8, 85},
    {kMode, V, 640, 480, 0, 16, 60}, {kMode, V, 640, 480, 0, 16, 72}, {kMode, V, 640, 480, 0, 16, 85},
    {kMode, V, 800, 600, 0, 8, 60}, {kMode, V, 800, 600, 0, 8, 72}, {kMode, V, 800, 600, 0, 16, 60},
    {kMode, V, 1024, 768, 0, 8, 60},
    {kMode, C, 640, 480, 0, 8, 30}, {kMode, C, 640, 480, 0, 16, 30},
    {kMode, C, 696, 436, 0, 8, 30}, {kMode, C, 696, 436, 0, 16, 30},
    {kMode, C, 640, 480, 0, 8, 25}, {kMode, C, 640, 480, 0, 16, 25},
    {kMode, C, 800, 572, 0, 8, 25}, {kMode, C, 800, 572, 0, 16, 25},
    {kMode, S, 640, 480, 0, 8, 30}, {kMode, S, 640, 480, 0, 16, 30},
    {kMode, S, 696, 436, 0, 8, 30}, {kMode, S, 696, 436, 0, 16, 30},
    {kMode, S, 640, 480, 0, 8, 25}, {kMode, S, 640, 480, 0, 16, 25},
    {kMode, S, 800, 572, 0, 8, 25}, {kMode, S, 800, 572, 0, 16, 25},
    {0, 0, 0, 0, 0, 0, 0},
};
// clang-format on

DWORD LXVoyagerOutputFromFlags(DWORD flags) {
    for (const auto& f : kVoyagerFlags)
        if (flags & f.bit) return f.output;
    return V;
}

DWORD LXVoyagerFlagsFromOutput(DWORD output_type) {
    for (const auto& f : kVoyagerFlags)
        if (f.output == output_type) return f.bit;
    return 0;
}

BOOL LXReadVoyagerMode(LXVideoMode* mode) {
    // "DriverFlags" holds flags, not an output type, so it is read apart.
    if (!ReadModeFromRegistry(mode, HKEY_LOCAL_MACHINE, kVoyagerKey, nullptr, u"CxScreen", u"CyScreen",
                              nullptr, u"Bpp", u"VRefresh"))
        return FALSE;
    DWORD flags = 0;
    if (RegGetValue(HKEY_LOCAL_MACHINE, kVoyagerKey, u"DriverFlags", nullptr, &flags, sizeof flags))
        mode->OutputType = LXVoyagerOutputFromFlags(flags);
    return TRUE;
}

BOOL LXWriteVoyagerMode(const LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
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
        if (a.action != action) continue;
        *mode = {kMode, a.output, a.width, a.height, 0, kFlyPresenterBpp, a.refresh};
        return TRUE;
    }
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
    return write_dword(kFlyPresenterKey, u"CxScreen", mode->Width) &&
           write_dword(kFlyPresenterKey, u"CyScreen", mode->Height) &&
           write_dword(kFlyPresenterKey, u"Action", chosen->action);
}
