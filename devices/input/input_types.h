// What the input interposers and the driver object exchange: the touch interposer's registration
// and the messages the touch callback posts to the input thread.
#pragma once

#include <ce/types.h>

// Sent once per enable by the touch interposer and kept whole in the driver object.
struct LXTouchRegistration {
    DWORD Size; // at least 16
    HMODULE Module;
    BOOL (*SystemTouchCallback)(DWORD flags, LONG x, LONG y); // delivers a sample to GWES
    // The interposer's TouchPanelSetCalibration; all five zero re-applies the saved calibration.
    BOOL(*Recalibrate)
    (LONG count, const LONG* screen_x, const LONG* screen_y, const LONG* raw_x, const LONG* raw_y);
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(LXTouchRegistration) == 16);
#endif

// Thread messages of the input thread: wParam the sample flags, lParam virtual y << 16 | x.
inline constexpr UINT LXM_CONTROLTOUCH = 1835;
inline constexpr UINT LXM_EDGETOUCH = 1836;
