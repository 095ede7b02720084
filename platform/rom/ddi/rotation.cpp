/*
 * Translates between angles and DMDO codes through one table, and keeps the chosen angle in the
 * registry. Reading checks the stored number against the same table, so stored_angle returns only
 * angles that have a code; store_angle writes what it is given.
 */
#include "rotation.h"

#include <ce/ddi.h>
#include <ce/kernel.h>

namespace ddi {
namespace {

constexpr const WCHAR* kRotationKey = u"System\\GDI\\Rotation";
constexpr const WCHAR* kAngleValue = u"Angle";

struct RotationRow {
    int degrees;
    ULONG code;
};
constexpr RotationRow kRotations[] = {{0, DMDO_0}, {90, DMDO_90}, {180, DMDO_180}, {270, DMDO_270}};

} // namespace

LONG code_of_angle(int degrees) {
    for (const RotationRow& r : kRotations)
        if (r.degrees == degrees) return LONG(r.code);
    return -1;
}

int angle_of_code(ULONG code) {
    for (const RotationRow& r : kRotations)
        if (r.code == code) return r.degrees;
    return -1;
}

int stored_angle() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRotationKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    // size goes in as the room in value; longer data makes the query fail, and the angle is then
    // 0.
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG e = RegQueryValueExW(key, kAngleValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A DWORD of 45 has no row in kRotations, so it reads as 0 too.
    if (e != ERROR_SUCCESS || type != REG_DWORD || code_of_angle(int(value)) < 0) return 0;
    return int(value);
}

// Failure is not reported to the caller.
void store_angle(int degrees) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRotationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    DWORD value = DWORD(degrees);
    // Kept at once: a turned screen is a setting the person chose.
    if (RegSetValueExW(key, kAngleValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value)) == ERROR_SUCCESS)
        RegFlushKey(key);
    RegCloseKey(key);
}

} // namespace ddi
