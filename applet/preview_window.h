// The appearance page's live preview: a child window drawing the working scheme's desktop,
// windows, menu and taskbar, where a tap selects the element under it in the page's list.
#pragma once

#include <ce/types.h>

inline constexpr const WCHAR* kPreviewClass = u"LX_AppearancePreview";

// Registers the class under INSTANCE; false when that fails.
bool RegisterPreviewClass(HINSTANCE instance);
void UnregisterPreviewClass(HINSTANCE instance);
// The preview over the rectangle of PAGE's control FRAME_ID.
HWND CreatePreview(HWND page, int frame_id, HINSTANCE instance);
