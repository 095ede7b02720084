// Rotation: platform codes against angles, and the angle the device keeps in the registry.
#pragma once

#include <ce/types.h>

namespace ddi {

// 0, 90, 180, 270 degrees are the codes 0, 1, 2, 4; other angles and codes give -1.
LONG code_of_angle(int degrees);
int angle_of_code(ULONG code);

// HKLM "System\GDI\Rotation" "Angle"; 0 when it is missing or no angle.
int stored_angle();
void store_angle(int degrees);

} // namespace ddi
