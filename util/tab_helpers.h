// Tab controls of property pages: the Pocket PC's tab control (tabs at the bottom), pages made
// from dialog templates with their captions from resource strings, and a page shown over the
// tab control's display area when its tab is selected.
#pragma once

#include <ce/dialog.h>
#include <ce/types.h>

// The page of TEMPLATE_ID (a child dialog template of DIALOG_MODULE) made a child of TAB and
// added as tab INDEX, its caption string STRING_ID of STRING_MODULE (0: no text) and image IMAGE
// (-1: none); the page, or null when it could not be made.
CEAPI HWND AddTabDialogItemFromResource(HWND tab, int index, HMODULE dialog_module, UINT template_id,
                                        DLGPROC proc, HMODULE string_module, UINT string_id, int image);
// Selects tab INDEX and shows its page over the display area; 0 when there is no such tab.
CEAPI BOOL SelectTabItem(HWND tab, int index);
// A "SysTabControl32" child of PARENT; on a Pocket PC with its tabs at the bottom.
CEAPI HWND PWCreateTabControl(int x, int y, int width, int height, HWND parent, HINSTANCE instance);
