// The work area, kept by the window manager and read and set through SystemParametersInfo.
#pragma once

#include <ce/types.h>

namespace gwes {

// The work area (the whole screen until it is set).
RECT work_area();
// Sets it; null: the whole screen. False with ERROR_INVALID_PARAMETER for an empty rectangle.
bool set_work_area(const RECT* area);

// SystemParametersInfo's SPI_GETWORKAREA and SPI_SETWORKAREA (DATA a RECT), once GWES runs its
// window manager. Setting it with SPIF_SENDCHANGE in WIN_INI tells the top-level windows with
// WM_SETTINGCHANGE.
BOOL work_area_action(UINT action, PVOID data, UINT win_ini);

} // namespace gwes
