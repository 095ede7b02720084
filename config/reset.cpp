#include "config/reset.h"
#include "util/language_strings.h"
#include "util/library.h"

#include "util/platform_helpers.h"

#include <ce/kernel.h>

namespace {

// The reset message: text and caption in the string library.
constexpr UINT kResetTextId = 24868;
constexpr UINT kResetCaptionId = 24584;
constexpr LPCWSTR kStringLibrary = u"HLXString.dll";
// Devices of this maker ignore every software reset, so none is tried there.
constexpr LPCWSTR kNoSoftResetOEM = u"NEC";
constexpr DWORD kOEMChars = 256;

// The system's reset requests, looked up by name since a system may lack any of them; the first
// one present is used.
struct ResetRequest {
    LPCWSTR name;
    void (*call)(FARPROC function);
};
using ExitWindowsExFn = BOOL(UINT, DWORD);
using SetSystemPowerStateFn = DWORD(LPCWSTR, DWORD, DWORD);
using KernelIoControlFn = BOOL(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD);
constexpr ResetRequest kResetRequests[] = {
    {u"ExitWindowsEx", [](FARPROC f) { reinterpret_cast<ExitWindowsExFn*>(f)(EWX_REBOOT, 0); }},
    {u"SetSystemPowerState",
     [](FARPROC f) { reinterpret_cast<SetSystemPowerStateFn*>(f)(nullptr, POWER_STATE_RESET, 0); }},
    {u"KernelIoControl",
     [](FARPROC f) {
         reinterpret_cast<KernelIoControlFn*>(f)(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
     }},
};

void request_reset() {
    LXLibrary coredll(u"coredll.dll");
    for (const ResetRequest& request : kResetRequests) {
        if (FARPROC function = coredll.function<void()>(request.name)) {
            request.call(function);
            return;
        }
    }
}

bool resets_by_software() {
    WCHAR oem[kOEMChars] = {};
    PWGetOEMInfo(oem, kOEMChars);
    return lstrcmpiW(oem, kNoSoftResetOEM) != 0;
}

// Asks the user to reset by hand, seen only where the reset did not happen at once. Without the
// string library there is no text, and so no message.
int show_reset_message() {
    LXLibrary strings = LXLibrary::for_language(kStringLibrary);
    if (!strings.handle()) return 0;
    return MessageBoxFromResource(nullptr, strings.handle(), kResetTextId, kResetCaptionId, 0);
}

} // namespace

void LXRequestReset() {
    bool software_reset = resets_by_software();
    // Everything written so far must survive the reset.
    RegFlushKey(HKEY_LOCAL_MACHINE);
    if (software_reset) request_reset();
}

CEAPI int LXResetDevice() {
    LXRequestReset();
    return show_reset_message();
}
