// What the fake game library answers: a value of its own for each call, so that a test sees
// which answers came from it.
#pragma once

#include <ce/gx.h>

namespace fake_gx {

inline constexpr int kOpenDisplay = 11, kCloseDisplay = 12, kEndDraw = 14, kOpenInput = 15, kCloseInput = 16,
                     kResume = 20, kSetViewport = 21, kDramBuffer = 22;
inline void* const kFrame = reinterpret_cast<void*>(uintptr_t(0x1000));
inline constexpr GXDisplayProperties kProperties{1, 2, 3, 4, 5, 6};
inline constexpr SHORT kUpKey = 7;

} // namespace fake_gx
