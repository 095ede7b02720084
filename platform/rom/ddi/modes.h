// The modes the panel offers.
#pragma once

#include <ce/ddi.h>

#include <vector>

namespace ddi {

// 188 bytes before system version 4.0, 192 from it.
WORD devmode_size();
// One mode per rotation the panel can take, the driver's current rotation first.
std::vector<DEVMODEW> panel_modes();

} // namespace ddi
