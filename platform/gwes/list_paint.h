// Drawing the rows of a list (a list box, a combo box's dropped list) and finding the row at a
// point.
#pragma once

#include "list_model.h"

#include <ce/gdi.h>

namespace gwes {

LONG list_row_height(HDC dc);
// The same for a window drawing in FONT (null: the system font).
LONG list_row_height(HWND window, HFONT font);
void paint_list_rows(HDC dc, const RECT& client, const ListModel& model, LONG row_height);
// The item under Y (client coordinates), or -1.
int list_row_at(const ListModel& model, LONG y, LONG row_height);

} // namespace gwes
