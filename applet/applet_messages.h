// The private messages between the settings applet's frame and its pages.
#pragma once

#include <ce/types.h>

inline constexpr UINT LXM_GETSTATE = 34736;
inline constexpr UINT LXM_SETSTATE = 34737;
inline constexpr UINT LXM_APPLIED = 34746;
inline constexpr UINT LXM_RELOAD = 34747;
inline constexpr UINT LXM_CREATESAMPLES = 34748;
