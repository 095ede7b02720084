#include "keys.h"

#include <ce/keybd.h>

namespace gx {
namespace {

// The action buttons under the panel, left to right; the arrows sit in the middle of them.
constexpr SHORT kButtonA = 0xC1, kButtonB = 0xC2, kButtonC = 0xC3;
constexpr LONG kRow = 330;

GXKeyEntry key(UINT vk, LONG x) {
    return {SHORT(vk), POINT{x, kRow}};
}

} // namespace

GXKeyList default_keys(int options) {
    GXKeyList keys{};
    keys.A = key(kButtonA, 20);
    keys.B = key(kButtonB, 60);
    keys.C = key(kButtonC, 180);
    keys.Start = key(VK_RETURN, 120);
    if (options == GX_LANDSCAPEKEYS) {
        // Turned a quarter to the left, the arrow that pointed up points left.
        keys.Up = key(VK_RIGHT, 140);
        keys.Down = key(VK_LEFT, 100);
        keys.Left = key(VK_UP, 120);
        keys.Right = key(VK_DOWN, 120);
    } else {
        keys.Up = key(VK_UP, 120);
        keys.Down = key(VK_DOWN, 120);
        keys.Left = key(VK_LEFT, 100);
        keys.Right = key(VK_RIGHT, 140);
    }
    return keys;
}

} // namespace gx
