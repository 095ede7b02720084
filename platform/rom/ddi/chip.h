// The VGA output of the panel's graphics chip: powered through one escape, a surface reserved in
// its memory through another, and scanned out from the device bitmap made of that memory.
#pragma once

#include "driver.h"

#include <optional>

namespace ddi {

// Whether the panel has the chip; only then are its escapes answered.
bool has_chip();

// The escapes DRVESC_CHIP_*; nothing for another code. PDEV is the one the escape came on.
std::optional<ULONG> chip_escape(Pdev* pdev, ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out);

// A device bitmap of SIZE at 16 bits over the output's reserved memory, or null when SIZE is not
// the reserved one (the caller then makes an ordinary bitmap).
DeviceSurface* chip_bitmap(Pdev* pdev, SIZEL size, ULONG format);
// Forgets BITMAP if it is the output's; true when it was (its record is then freed, not its memory).
bool forget_chip_bitmap(DeviceSurface* bitmap);

} // namespace ddi
