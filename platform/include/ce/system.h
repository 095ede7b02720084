// System facts (platform, version, language), API-set readiness and reset requests.
#pragma once

#include <ce/types.h>

// SystemParametersInfoW actions answered from the device profile. PARAM is the buffer's size in
// bytes; the text is copied with its terminator.
#define SPI_GETPLATFORMTYPE 257
#define SPI_GETOEMINFO 258
CEAPI BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT win_ini);

#define VER_PLATFORM_WIN32_CE 3
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize; // sizeof(OSVERSIONINFOW), set by the caller
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
typedef OSVERSIONINFOW* LPOSVERSIONINFOW;
static_assert(sizeof(OSVERSIONINFOW) == 276);
CEAPI BOOL GetVersionExW(LPOSVERSIONINFOW info);

CEAPI LANGID GetUserDefaultLangID();
CEAPI LANGID GetSystemDefaultLangID();
CEAPI LCID GetUserDefaultLCID();
CEAPI LCID GetSystemDefaultLCID();

// API sets, ready once the part of the system that offers them has started.
#define SH_WIN32 0
#define SH_CURTHREAD 1
#define SH_CURPROC 2
#define SH_KWIN32 3
#define SH_GDI 16
#define SH_WMGR 17
#define SH_WNET 18
#define SH_COMM 19
#define SH_FILESYS_APIS 20
#define SH_SHELL 21
#define SH_DEVMGR_APIS 22
#define SH_TAPI 23
#define SH_PATCHER 24
#define SH_SERVICES 26
#define NUM_API_SETS 32
CEAPI BOOL IsAPIReady(DWORD api_set);

// I/O control codes of the hardware layer.
inline constexpr DWORD CTL_CODE(DWORD device, DWORD function, DWORD method, DWORD access) {
    return (device << 16) | (access << 14) | (function << 2) | method;
}
inline constexpr DWORD FILE_DEVICE_HAL = 0x101;
inline constexpr DWORD METHOD_BUFFERED = 0;
inline constexpr DWORD FILE_ANY_ACCESS = 0;
inline constexpr DWORD IOCTL_HAL_REBOOT = CTL_CODE(FILE_DEVICE_HAL, 15, METHOD_BUFFERED, FILE_ANY_ACCESS);
static_assert(IOCTL_HAL_REBOOT == 0x0101003C);
CEAPI BOOL KernelIoControl(DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                           LPDWORD returned);

// Power states; POWER_STATE_RESET asks for a soft reset. The result is an error code. A granted
// reset does not return: the device goes down and the calling thread never runs again; a device
// that cannot reset answers ERROR_NOT_SUPPORTED. The same holds for IOCTL_HAL_REBOOT and
// EWX_REBOOT (FALSE there).
#define POWER_STATE_ON 0x00010000u
#define POWER_STATE_OFF 0x00020000u
#define POWER_STATE_CRITICAL 0x00040000u
#define POWER_STATE_BOOT 0x00080000u
#define POWER_STATE_IDLE 0x00100000u
#define POWER_STATE_SUSPEND 0x00200000u
#define POWER_STATE_RESET 0x00800000u
CEAPI DWORD SetSystemPowerState(LPCWSTR state_name, DWORD state, DWORD options);

#define EWX_LOGOFF 0
#define EWX_SHUTDOWN 1
#define EWX_REBOOT 2
#define EWX_FORCE 4
#define EWX_POWEROFF 8
// Only EWX_REBOOT (with EWX_FORCE or not) is offered: it asks for a soft reset (see above).
CEAPI BOOL ExitWindowsEx(UINT flags, DWORD reserved);

#define SystemParametersInfo SystemParametersInfoW
#define GetVersionEx GetVersionExW
typedef OSVERSIONINFOW OSVERSIONINFO;
typedef LPOSVERSIONINFOW LPOSVERSIONINFO;
