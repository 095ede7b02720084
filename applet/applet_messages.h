// The private messages between the settings window and its pages.
#pragma once

#include <ce/types.h>

constexpr UINT LXM_GETSTATE = 34736;
constexpr UINT LXM_SETSTATE = 34737;
constexpr UINT LXM_APPLIED = 34746;
constexpr UINT LXM_RELOAD = 34747;
constexpr UINT LXM_CREATESAMPLES = 34748;
