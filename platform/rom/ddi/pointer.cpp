// The pointer: the panel has no cursor plane, so the driver declines every shape and the system
// draws the pointer itself.
#include "entries.h"

namespace ddi {
namespace {

constexpr ULONG kPointerDeclined = 1;

} // namespace

ULONG DrvSetPointerShape(SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, LONG, LONG, LONG, LONG, RECTL*, FLONG) {
    return kPointerDeclined;
}

// Nothing to move: no shape was ever taken.
void DrvMovePointer(SURFOBJ*, LONG, LONG, RECTL*) {}

} // namespace ddi
