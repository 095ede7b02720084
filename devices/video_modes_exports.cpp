// The client exports over a catalogue object: each makes the device's object, asks it, and
// destroys it; an id outside the catalogue answers 0.
#include "devices/video_modes.h"

#include "config/activation.h"
#include "devices/catalogue.h"
#include "devices/strings.h"
#include "engine/video_driver.h"
#include "util/language_library.h"
#include "util/platform_helpers.h"
#include "util/registry_helpers.h"

#include <ce/escape.h>
#include <ce/gdi.h>
#include <ce/heap.h>
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/wstring.h>

namespace {

constexpr DWORD kInternalDisplay = 1;
constexpr ULONG kVirtualGetRotation = 425032;
// Width over height assumed for every device but the internal display, and for that one too when
// its size can't be read.
constexpr double kOtherDeviceAspect = 2.0;

// A catalogue object for one call, released on leaving.
class Device {
  public:
    explicit Device(DWORD type) : driver_(CreateDisplayDevice(type)) {}
    ~Device() { delete driver_; }
    // A copy would delete the same driver object a second time.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    CLXVideoDriver* operator->() const { return driver_; }
    // Test this before using the arrow, which hands out the pointer even when it is null.
    explicit operator bool() const { return driver_ != nullptr; }

  private:
    CLXVideoDriver* driver_;
};

// The rotation word of the display: current code in the low 4 bits, the set of codes from bit 8.
DWORD QueryRotationWord() {
    // The virtual driver's escape succeeds with 1; the platform's rotation query with 0
    // (DISP_CHANGE_SUCCESSFUL), failing with a negative result.
    bool virtual_driver = LXIsDriverPresent(0);
    int code = virtual_driver ? static_cast<int>(kVirtualGetRotation) : DRVESC_GETSCREENROTATION;
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    // ExtEscape also returns 0 for an escape the driver doesn't know, which the platform branch
    // below accepts, so the word must already read as code 0 with no other codes.
    DWORD word = 0;
    int result = ExtEscape(dc, code, 0, nullptr, sizeof word, reinterpret_cast<LPSTR>(&word));
    if (virtual_driver ? result <= 0 : result < 0) word = 0;
    ReleaseDC(nullptr, dc);
    return word;
}

} // namespace

// The array outlives the device object made here; the caller releases it with LocalFree, as
// LXGetDefaultPhysicalMode does.
CEAPI DWORD LXGetSupportedPhysicalModes(DWORD device_type, DWORD output_mask, LXVideoMode** modes,
                                        DWORD* default_index) {
    Device device(device_type);
    if (!device) return 0;
    return device->GetSupportedPhysicalModes(output_mask, modes, default_index);
}

CEAPI BOOL LXGetDefaultPhysicalMode(DWORD device_type, DWORD output_mask, LXVideoMode* mode) {
    if (!mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Stays null when the device id is unknown, since the listing then returns 0 without writing
    // it.
    LXVideoMode* modes = nullptr;
    DWORD index = 0;
    DWORD count = LXGetSupportedPhysicalModes(device_type, output_mask, &modes, &index);
    // The count alone proves nothing: FilterModes still returns it when its allocation fails and
    // the array is null. The index is checked as well before it picks an entry.
    BOOL found = modes && count > 0 && index < count;
    if (found) *mode = modes[index];
    if (modes) LocalFree(modes);
    return found;
}

CEAPI BOOL LXGetCurrentPhysicalMode(DWORD device_type, LXVideoMode* mode) {
    Device device(device_type);
    if (!device) return FALSE;
    return device->GetCurrentPhysicalMode(mode);
}

CEAPI DWORD LXGetSupportedLogicalPixels(DWORD device_type, LXLogicalPixels** list, DWORD* default_index) {
    Device device(device_type);
    if (!device) return 0;
    return device->GetSupportedLogicalPixels(list, default_index);
}

// Works like LXGetDefaultPhysicalMode: fetch the list, copy out the entry at the default index,
// then free the list.
CEAPI BOOL LXGetDefaultLogicalPixels(DWORD device_type, LXLogicalPixels* pixels) {
    if (!pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LXLogicalPixels* list = nullptr;
    DWORD index = 0;
    DWORD count = LXGetSupportedLogicalPixels(device_type, &list, &index);
    BOOL found = list && count > 0 && index < count;
    if (found) *pixels = list[index];
    if (list) LocalFree(list);
    return found;
}

CEAPI BOOL LXGetPhysicalResolution(DWORD device_type, LONG angle, DWORD* width, DWORD* height) {
    if (!width && !height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LXVideoMode mode{};
    // The record starts zeroed, so a device that reports success without filling it in is caught
    // by its Size of 0.
    if (!LXGetCurrentPhysicalMode(device_type, &mode) || mode.Size != sizeof(LXVideoMode)) return FALSE;
    // A 240 by 320 mode with Orientation 0, asked for at 90, gives 320 by 240.
    LXModeResolutionAt(mode, angle, width, height);
    return TRUE;
}

// DEVICE_TYPE only has to exist; the rotation itself is read from the screen's device context. A
// word of 0x701 gives code 1 and the supported set 7, which is codes 1, 2 and 4. An unknown device
// returns 0 and leaves both outputs alone.
CEAPI LONG LXGetPhysicalOrientation(DWORD device_type, DWORD* rotation_code, DWORD* supported) {
    Device device(device_type);
    if (!device) return 0;
    DWORD word = QueryRotationWord();
    DWORD code = word & 0xF;
    if (rotation_code) *rotation_code = code;
    if (supported) *supported = word >> 8;
    return LXRotationCodeToAngle(code);
}

CEAPI BOOL LXIsPocketPCVGAModeSwitchSupported() {
    if (!PWIsPocketPC()) return FALSE;
    double version = PWGetOSVersion();
    // The range is half open: 4.0 and 4.2 pass, 4.21 does not.
    if (version < 4.0 || version >= 4.21) return FALSE;
    // Filled but not looked at; only the success of the read counts.
    BYTE data[256];
    return RegGetValue(HKEY_CURRENT_USER, u"ControlPanel\\DisplayMode", u"VGAMode", nullptr, data,
                       sizeof data);
}

CEAPI BOOL LXGetOrientationDesription(DWORD device_type, LONG angle, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The temporary object only checks the id and is destroyed before the library loads.
    if (!Device(device_type)) return FALSE;
    HMODULE library = LoadLibraryForLanguageAndAspectRatio(u"HLXString.dll");
    if (!library) return FALSE;
    double aspect = kOtherDeviceAspect;
    if (device_type == kInternalDisplay) {
        DWORD width = 0, height = 0;
        // Asked at angle 0 because ANGLE goes to LXOrientationStringIds separately. A 240 by 320
        // panel gives 0.75.
        if (LXGetPhysicalResolution(kInternalDisplay, 0, &width, &height) && height != 0)
            aspect = static_cast<double>(width) / height;
    }
    UINT shape_id = 0, angle_id = 0;
    BOOL known = LXOrientationStringIds(angle, aspect, &shape_id, &angle_id);
    if (known) {
        int room = static_cast<int>(size);
        int used = LXLoadString(shape_id, buffer, room);
        // Needs space for the blank and the terminating zero. With SIZE 10, a shape name of 8
        // characters still gets its blank, while one of 9 ends the text there. The result is TRUE
        // even when the angle is cut off.
        if (used + 1 < room) {
            lstrcpynW(buffer + used, u" ", room - used);
            ++used;
            LXLoadString(angle_id, buffer + used, room - used);
        }
    }
    // An unknown angle also comes through here, with the buffer untouched, so the library is
    // released on both paths.
    FreeLibrary(library);
    return known;
}
