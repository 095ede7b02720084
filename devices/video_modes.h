// Physical video modes: filtering a device's mode table, keeping a mode in the registry, and the
// client exports that list, sort and describe modes and orientations.
#pragma once

#include <config/video_mode.h>
#include <devices/device_types.h>

#include <ce/registry.h>

// Copies the TABLE records (ended by Size 0) whose OutputType shares a bit with MASK into a new
// LocalAlloc array; returns how many match. 0 and no array for an empty table, no match or no
// OUT. A failed allocation still returns the count, with *OUT null.
DWORD FilterModes(DWORD mask, LXVideoMode** out, const LXVideoMode* table);

// Starts from {28, VGA, 0, 0, 0, 0, 60} and reads each named DWORD value; a null name or a
// missing value leaves its field alone. Always TRUE.
BOOL ReadModeFromRegistry(LXVideoMode* mode, HKEY root, LPCWSTR key, LPCWSTR output_type_value,
                          LPCWSTR width_value, LPCWSTR height_value, LPCWSTR orientation_value,
                          LPCWSTR bpp_value, LPCWSTR refresh_value);
// Writes each named field as a DWORD. Always TRUE.
BOOL WriteModeToRegistry(const LXVideoMode* mode, HKEY root, LPCWSTR key, LPCWSTR output_type_value,
                         LPCWSTR width_value, LPCWSTR height_value, LPCWSTR orientation_value,
                         LPCWSTR bpp_value, LPCWSTR refresh_value);

// Platform rotation codes (0, 1, 2, 4) and degrees; -1 for anything outside the table.
LONG LXRotationCodeToAngle(DWORD code);
LONG LXAngleToRotationCode(LONG angle);

// MODE's size seen at ANGLE: exchanged when ANGLE differs from the mode's Orientation by 90 or 270.
void LXModeResolutionAt(const LXVideoMode& mode, LONG angle, DWORD* width, DWORD* height);

// The two string ids naming ANGLE on a picture of aspect ASPECT (width / height); FALSE for an
// angle that is not 0, 90, 180 or 270.
BOOL LXOrientationStringIds(LONG angle, double aspect, UINT* shape_id, UINT* angle_id);

// Parts of a mode description.
inline constexpr DWORD LX_MODE_TEXT_SIZE = 1;
inline constexpr DWORD LX_MODE_TEXT_COLOURS = 2;
inline constexpr DWORD LX_MODE_TEXT_REFRESH = 4;

CEAPI DWORD LXGetSupportedPhysicalModes(DWORD device_type, DWORD output_mask, LXVideoMode** modes,
                                        DWORD* default_index);
CEAPI BOOL LXGetDefaultPhysicalMode(DWORD device_type, DWORD output_mask, LXVideoMode* mode);
CEAPI BOOL LXGetCurrentPhysicalMode(DWORD device_type, LXVideoMode* mode);
CEAPI DWORD LXGetSupportedLogicalPixels(DWORD device_type, LXLogicalPixels** list, DWORD* default_index);
CEAPI BOOL LXGetDefaultLogicalPixels(DWORD device_type, LXLogicalPixels* pixels);
CEAPI BOOL LXGetPhysicalResolution(DWORD device_type, LONG angle, DWORD* width, DWORD* height);
CEAPI LONG LXGetPhysicalOrientation(DWORD device_type, DWORD* rotation_code, DWORD* supported);
CEAPI BOOL LXIsPocketPCVGAModeSwitchSupported();
CEAPI BOOL LXSortVideoModes(LXVideoMode* modes, DWORD count);
CEAPI BOOL LXGetVideoModeDescription(const LXVideoMode* mode, DWORD parts, LPWSTR buffer, DWORD size);
CEAPI BOOL LXGetOrientationDesription(DWORD device_type, LONG angle, LPWSTR buffer, DWORD size);
