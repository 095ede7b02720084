/*
 * Answers questions about the device's platform and version, and forwards input-panel requests to
 * coredll. The text queries share one path: the Get functions hand the caller's buffer to
 * system_text, while the Check functions read into a local buffer and compare. The panel functions
 * go through call_input_panel, which resolves the export by name before calling it. No answer is
 * cached, so the functions can be called in any order.
 */
#include "util/platform_helpers.h"

#include <ce/kernel.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr DWORD kCheckChars = 256;
constexpr int kColorsBefore4 = 27;
constexpr int kColorsFrom4 = 29;
constexpr int kSystemFonts = 3;

// SIZE counts characters but the system call is given bytes: 256 characters go in as 512. A null
// or empty buffer fails before the call.
BOOL system_text(UINT action, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0) return FALSE;
    return SystemParametersInfoW(action, size * sizeof(WCHAR), buffer, 0);
}

// Compares the whole text and minds case; a failed query counts as no match.
BOOL text_equals(UINT action, LPCWSTR text) {
    WCHAR buffer[kCheckChars] = {};
    if (!text || !system_text(action, buffer, kCheckChars)) return FALSE;
    return lstrcmpW(buffer, text) == 0;
}

// Looks the input-panel function NAME up in coredll at every call, as systems without a panel
// lack it; a found function keeps its library reference.
template <class Function> Function* input_panel_function(LPCWSTR name) {
    HMODULE coredll = LoadLibraryW(u"coredll.dll");
    if (!coredll) return nullptr;
    auto* function = reinterpret_cast<Function*>(GetProcAddressW(coredll, name));
    // Only a miss gives the reference back, since the caller uses the returned pointer after this
    // function has ended.
    if (!function) FreeLibrary(coredll);
    return function;
}

// FALSE can mean a missing export as well as a call that itself returned FALSE.
template <class Function, class... Args> BOOL call_input_panel(LPCWSTR name, Args... args) {
    Function* function = input_panel_function<Function>(name);
    return function ? function(args...) : FALSE;
}

} // namespace

CEAPI BOOL PWIsPocketPC() {
    return PWCheckPlatformType(u"PocketPC") || PWCheckPlatformType(u"Palm PC2");
}

CEAPI double PWGetOSVersion() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info)) return 0;
    // Read back from "%d.%d" text, so minor 20 is 4.2 and minor 21 is 4.21.
    char text[32];
    // Two ints of at most 11 characters, the dot and the terminator need 24 bytes, so the text is
    // never cut.
    std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(info.dwMajorVersion),
                  static_cast<int>(info.dwMinorVersion));
    return std::strtod(text, nullptr);
}

CEAPI BOOL PWGetPlatformType(LPWSTR buffer, DWORD size) {
    return system_text(SPI_GETPLATFORMTYPE, buffer, size);
}
CEAPI BOOL PWCheckPlatformType(LPCWSTR text) {
    return text_equals(SPI_GETPLATFORMTYPE, text);
}
CEAPI BOOL PWGetOEMInfo(LPWSTR buffer, DWORD size) {
    return system_text(SPI_GETOEMINFO, buffer, size);
}
CEAPI BOOL PWCheckOEMInfo(LPCWSTR text) {
    return text_equals(SPI_GETOEMINFO, text);
}

CEAPI int PWGetSystemColorCount() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // When the version query fails, the result is 29, as for major version 4 and later.
    if (GetVersionExW(&info) && info.dwMajorVersion < 4) return kColorsBefore4;
    return kColorsFrom4;
}

CEAPI int PWGetSystemFontCount() {
    return kSystemFonts;
}

CEAPI BOOL PWShowInputPanel(BOOL show) {
    return call_input_panel<BOOL(DWORD)>(u"SipShowIM", static_cast<DWORD>(show ? SIPF_ON : SIPF_OFF));
}
CEAPI BOOL PWSipGetInfo(SIPINFO* info) {
    return call_input_panel<BOOL(SIPINFO*)>(u"SipGetInfo", info);
}
CEAPI BOOL PWSipSetInfo(SIPINFO* info) {
    return call_input_panel<BOOL(SIPINFO*)>(u"SipSetInfo", info);
}
CEAPI BOOL PWSipSetDefaultRect(RECT* rect) {
    return call_input_panel<BOOL(RECT*)>(u"SipSetDefaultRect", rect);
}
CEAPI BOOL PWSipEnumIM(IMENUMPROC callback) {
    return call_input_panel<BOOL(IMENUMPROC)>(u"SipEnumIM", callback);
}
