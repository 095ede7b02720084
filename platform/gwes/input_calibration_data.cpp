// The stored touch calibration: five raw pairs as text under the touch driver's key.
#include <ce/errors.h>
#include <ce/registry.h>
#include <cehost/input.h>

#include <cstdio>
#include <string>

namespace cehost {
namespace {

// Holds the longest text write_calibration_data can make: five pairs of 23 characters and four
// spaces, 119 in all.
constexpr DWORD kTextChars = 128;

} // namespace

// DATA changes only when the whole text parses. A missing key, another value type, a text too long
// for the buffer or a malformed pair gives false and leaves it as it was.
bool read_calibration_data(CalibrationData& data) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TOUCH_REGISTRY_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    WCHAR text[kTextChars] = {};
    // One character is held back so that the zeroed buffer stays terminated even if the stored
    // string is not.
    DWORD type = 0, bytes = sizeof text - sizeof(WCHAR);
    LONG result =
        RegQueryValueExW(key, TOUCH_CALIBRATION_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return false;
    std::string narrow;
    for (const WCHAR* c = text; *c; ++c)
        narrow.push_back(*c < 0x80 ? char(*c) : '?');
    CalibrationData read{};
    const char* at = narrow.c_str();
    for (RawPoint& p : read.points) {
        long x = 0, y = 0;
        int used = 0;
        // %n is not counted in the result, so 2 means both numbers were read. For "150,3900
        // 165,3889" the first pass sets used to 8, where the next pair starts.
        if (std::sscanf(at, " %ld,%ld%n", &x, &y, &used) != 2) return false;
        p = {LONG(x), LONG(y)};
        at += used;
    }
    while (*at == ' ')
        ++at;
    if (*at) return false;
    data = read;
    return true;
}

bool write_calibration_data(const CalibrationData& data) {
    std::string narrow;
    for (const RawPoint& p : data.points) {
        if (!narrow.empty()) narrow += ' ';
        narrow += std::to_string(p.x) + ',' + std::to_string(p.y);
    }
    std::u16string text(narrow.begin(), narrow.end());
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, TOUCH_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size includes the terminating zero, which REG_SZ data carries.
    LONG result =
        RegSetValueExW(key, TOUCH_CALIBRATION_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

} // namespace cehost
