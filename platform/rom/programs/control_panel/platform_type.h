// Whether the device is a Pocket PC: its platform type says so.
#pragma once

#include <ce/system.h>
#include <ce/wstring.h>

namespace ctlpnl {

inline bool is_pocket_pc() {
    WCHAR type[64] = {};
    if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof type, type, 0)) return false;
    return lstrcmpiW(type, u"PocketPC") == 0;
}

} // namespace ctlpnl
