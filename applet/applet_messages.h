// The private messages between the settings applet's frame and its pages.
#pragma once

#include <ce/types.h>

// wParam: the record buffer (page 0 the configuration, page 1 the scheme); result 1 on success.
inline constexpr UINT LXM_GETSTATE = 34736;
// wParam: the record to load into the page's working record and controls.
inline constexpr UINT LXM_SETSTATE = 34737;
// The settings were applied: each page stores its extras.
inline constexpr UINT LXM_APPLIED = 34746;
// Refill the page's list of stored items and reload its controls.
inline constexpr UINT LXM_RELOAD = 34747;
// Create the sample items (configurations or schemes), then reload.
inline constexpr UINT LXM_CREATESAMPLES = 34748;
