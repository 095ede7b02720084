// The settings window's pages in tab order: caption string, dialog template and procedure.
#pragma once

#include <ce/dialog.h>
#include <ce/types.h>

#include <span>

namespace applet {

struct PageRow {
    UINT caption;      // string id in HLXString.dll
    UINT dialog;       // template id in HLXDialog.dll
    DLGPROC procedure; // null when this build has no such page
};

// Tab 0 the configurations, 1 the appearance, 2 the global options, 3 the about page.
std::span<const PageRow> page_table();

} // namespace applet
