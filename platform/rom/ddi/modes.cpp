// The panel's modes: its picture at every rotation it can take, the current one first.
#include "driver.h"
#include "entries.h"
#include "modes.h"
#include "rotation.h"

#include <cehost/panel.h>
#include <cehost/profile.h>

#include <cstring>

namespace ddi {

WORD devmode_size() {
    return cehost::current_profile().system.major >= 4 ? DEVMODEW_SIZE_4 : DEVMODEW_SIZE_3;
}

std::vector<DEVMODEW> panel_modes() {
    const Driver& d = driver();
    const cehost::PanelGlass& g = cehost::panel_glass();
    // The current rotation goes in first and is skipped in the loop, so it is not listed twice.
    // find_mode relies on this order when several modes have the same size.
    std::vector<int> angles{d.rotation};
    for (int angle : d.traits.rotations)
        if (angle != d.rotation) angles.push_back(angle);
    std::vector<DEVMODEW> modes;
    WORD size = devmode_size();
    for (int angle : angles) {
        // A quarter turn swaps the sides: a panel of 240 by 320 is offered as 320 by 240 at 90 and
        // 270 degrees.
        bool turned = angle == 90 || angle == 270;
        DEVMODEW m{};
        const char16_t name[] = u"DDI";
        std::memcpy(m.dmDeviceName, name, sizeof(name));
        m.dmSpecVersion = 0x0400;
        m.dmSize = size;
        m.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_LOGPIXELS;
        m.dmLogPixels = 96;
        m.dmBitsPerPel = DWORD(g.bpp);
        m.dmPelsWidth = DWORD(turned ? g.height : g.width);
        m.dmPelsHeight = DWORD(turned ? g.width : g.height);
        m.dmDisplayFrequency = 60;
        if (size >= DEVMODEW_SIZE_4) {
            m.dmFields |= DM_DISPLAYORIENTATION;
            m.dmDisplayOrientation = DWORD(code_of_angle(angle));
        }
        modes.push_back(m);
        // Systems without the orientation field cannot tell the rotated modes apart.
        if (size < DEVMODEW_SIZE_4) break;
    }
    return modes;
}

// With a null buffer this returns the bytes needed for all modes, otherwise the bytes written. A
// short buffer gets as many whole records as fit: with four modes of 192 bytes and 400 bytes of
// room, two are copied and 384 is returned.
ULONG DrvGetModes(HANDLE, ULONG size, DEVMODEW* out) {
    Locked lock;
    if (driver().traits.fail_get_modes || !cehost::panel_glass().pixels) {
        SetLastError(ERROR_NOT_READY);
        return 0;
    }
    std::vector<DEVMODEW> modes = panel_modes();
    ULONG each = devmode_size();
    ULONG needed = ULONG(modes.size()) * each;
    if (!out) return needed;
    ULONG fit = std::min<ULONG>(size / each, ULONG(modes.size()));
    if (fit == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Records are spaced by the system's record size, not by sizeof(DEVMODEW), so the copy steps
    // through bytes.
    auto* bytes = reinterpret_cast<BYTE*>(out);
    for (ULONG i = 0; i < fit; ++i)
        std::memcpy(bytes + i * each, &modes[i], each);
    return fit * each;
}

} // namespace ddi
