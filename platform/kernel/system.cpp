// System facts from the device profile, API-set readiness and the software's reset requests.
#include "../gwes/window_work_area.h"
#include "sched.h"
#include "storage_text.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/system.h>
#include <ce/window.h>
#include <cehost/device.h>
#include <cehost/profile.h>
#include <cehost/system.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// The atomic |= and &= in set_api_ready keep two threads that change different bits from losing
// each other's update.
std::atomic<uint32_t> g_api_sets{0}; // bit N: API set N is ready
// Stays raised until clear_reset_request lowers it; reading it through reset_requested does not
// consume the request.
std::atomic<bool> g_reset_requested{false};

// The masks are built as 1u << id, so with 32 sets the highest shift is 31; a shift by 32 would be
// undefined.
static_assert(NUM_API_SETS <= 32, "one bit per API set");

// This maker's devices ignore software resets: the request is refused and the caller runs on.
constexpr char kNoSoftResetOEM[] = "NEC";

bool can_soft_reset() {
    return !ce::kernel::equal_nocase(ce::kernel::from_utf8(cehost::current_profile().system.oem_info),
                                     ce::kernel::from_utf8(kNoSoftResetOEM));
}

// A granted request does not return: the device goes down, and the thread that asked never runs
// again. False, with ERROR_NOT_SUPPORTED, when the device cannot reset.
bool request_reset() {
    // Checked before the flag is raised, so a refused request leaves nothing pending.
    if (!can_soft_reset()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    // Raised before the call below, because a caller that is ended there could not raise it
    // afterwards.
    g_reset_requested = true;
    cehost::DeviceState state = cehost::device().state();
    ce::kernel::end_caller_for_reset(state == cehost::DeviceState::Running ||
                                     state == cehost::DeviceState::Off);
    // Reached only if the call above returns; the caller then reports success.
    return true;
}

// SystemParametersInfoW actions that read a text of the profile.
struct ProfileText {
    // A pointer to member lets one lookup and one copy in SystemParametersInfoW serve each text,
    // so a further text needs just a row in the table.
    UINT action;
    std::string cehost::SystemProfile::*text;
};
constexpr ProfileText kProfileTexts[] = {
    {SPI_GETPLATFORMTYPE, &cehost::SystemProfile::platform_type},
    {SPI_GETOEMINFO, &cehost::SystemProfile::oem_info},
};

// KernelIoControl codes; each handler answers as the call's result.
struct IoControl {
    DWORD code;
    BOOL (*handle)(LPVOID in, DWORD in_size, LPVOID out, DWORD out_size, LPDWORD returned);
};
constexpr IoControl kIoControls[] = {
    {IOCTL_HAL_REBOOT,
     [](LPVOID, DWORD, LPVOID, DWORD, LPDWORD returned) -> BOOL {
         // Written before the request, since a granted one may not come back to do it.
         if (returned) *returned = 0;
         return request_reset() ? TRUE : FALSE;
     }},
};

} // namespace

// For the profile texts, PARAM is the buffer size in bytes and has to cover the terminator: "abc"
// needs (3 + 1) * 2 = 8, so 7 is refused.
CEAPI BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT win_ini) {
    if (action == SPI_GETWORKAREA || action == SPI_SETWORKAREA)
        return gwes::work_area_action(action, data, win_ini);
    const auto* entry = std::find_if(std::begin(kProfileTexts), std::end(kProfileTexts),
                                     [&](const ProfileText& t) { return t.action == action; });
    // Has to come before ENTRY is dereferenced; an unknown action and a null buffer share one
    // error.
    if (entry == std::end(kProfileTexts) || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string text = ce::kernel::from_utf8(cehost::current_profile().system.*entry->text);
    size_t bytes = (text.size() + 1) * sizeof(WCHAR);
    // A short buffer is left untouched rather than given a cut-off text.
    if (param < bytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(data, text.c_str(), bytes);
    return TRUE;
}

CEAPI BOOL GetVersionExW(LPOSVERSIONINFOW info) {
    // The size must match exactly, and a refused structure is not written to.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto& system = cehost::current_profile().system;
    info->dwMajorVersion = system.major;
    info->dwMinorVersion = system.minor;
    info->dwBuildNumber = system.build;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    std::fill(std::begin(info->szCSDVersion), std::end(info->szCSDVersion), 0);
    return TRUE;
}

CEAPI LANGID GetUserDefaultLangID() {
    return cehost::current_profile().system.language;
}
CEAPI LANGID GetSystemDefaultLangID() {
    return cehost::current_profile().system.language;
}
// The default sort order (0) in the high word.
CEAPI LCID GetUserDefaultLCID() {
    // The 16-bit language widens with a zero high word: 0x0409 becomes 0x00000409.
    return GetUserDefaultLangID();
}
CEAPI LCID GetSystemDefaultLCID() {
    return GetSystemDefaultLangID();
}

CEAPI BOOL IsAPIReady(DWORD api_set) {
    // The range test comes first, so an id of 32 or more answers FALSE without reaching the shift.
    return api_set < NUM_API_SETS && (g_api_sets.load() & (1u << api_set)) ? TRUE : FALSE;
}

CEAPI BOOL KernelIoControl(DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                           LPDWORD returned) {
    // The handler sets its own last error; an unknown code falls through and leaves RETURNED
    // unwritten.
    for (const auto& control : kIoControls)
        if (control.code == code) return control.handle(in, in_size, out, out_size, returned);
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

CEAPI DWORD SetSystemPowerState(LPCWSTR, DWORD state, DWORD) {
    // A bit test, so reset wins even when combined with other state bits; request_reset has
    // already set the last error on refusal.
    if (state & POWER_STATE_RESET) return request_reset() ? ERROR_SUCCESS : ERROR_NOT_SUPPORTED;
    if (state == POWER_STATE_ON) return ERROR_SUCCESS; // it is on
    SetLastError(ERROR_NOT_SUPPORTED);
    return ERROR_NOT_SUPPORTED;
}

CEAPI BOOL ExitWindowsEx(UINT flags, DWORD) {
    // EWX_FORCE is masked off, so a reboot passes with or without it and other requests are
    // refused.
    if ((flags & ~EWX_FORCE) != EWX_REBOOT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return request_reset() ? TRUE : FALSE;
}

namespace cehost {

void set_api_ready(DWORD id, bool ready) {
    // Ids without a bit are ignored, which also keeps the shifts below in range.
    if (id >= NUM_API_SETS) return;
    if (ready)
        g_api_sets |= 1u << id;
    else
        g_api_sets &= ~(1u << id);
}

void clear_api_sets() {
    g_api_sets = 0;
}

bool reset_requested() {
    return g_reset_requested;
}
void clear_reset_request() {
    g_reset_requested = false;
}

} // namespace cehost
