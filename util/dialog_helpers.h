// Resource strings into dialogs and their combo boxes, combo boxes filled from registry value
// names, the delete question, the value prompt, and the Pocket PC dialog set-up.
#pragma once

#include <ce/registry.h>
#include <ce/types.h>

CEAPI BOOL SetWindowTextFromResource(HWND window, HMODULE module, UINT string_id);
CEAPI BOOL SetDlgItemTextFromResource(HWND dialog, int item, HMODULE module, UINT string_id);
// Adds the string (for id 0 the item data as "%d") and gives it DATA; always 1.
CEAPI BOOL AddStringFromResource(HWND dialog, int combo, HMODULE module, UINT string_id, LPARAM data);

// The value names of ROOT\KEY into the combo box: appended, or (SORTED) inserted in order among
// the items from FIRST on. The number of names added.
CEAPI int LoadComboFromRegValues(HWND dialog, int combo, HKEY root, LPCWSTR key, BOOL sorted, int first);
// Selects the item of exactly TEXT, or without TEXT the first with item data DATA; 1 when one was
// selected, else the selection is cleared and the result is 0.
CEAPI BOOL SelectComboItem(HWND dialog, int combo, LPCWSTR text, LPARAM data);
// Asks (string FORMAT_ID with the item's text, under CAPTION_ID) and deletes the selected item
// unless it is one of the first two; 1 when deleted. NAME (may be null) receives the text.
CEAPI BOOL DeleteSelectedComboItemWithWarning(HWND dialog, int combo, HMODULE module, UINT format_id,
                                              UINT caption_id, LPWSTR name, int name_length);

// The modal prompt of TEMPLATE_ID for a value: 1 with the trimmed, non-empty value in VALUE
// (LENGTH + 1 characters), 0 when cancelled (or empty without error strings).
CEAPI BOOL PromptForValueFromResource(HWND owner, HMODULE dialog_module, HMODULE string_module,
                                      UINT template_id, int edit_id, int prompt_id, UINT caption_id,
                                      UINT prompt_text_id, UINT ok_id, UINT cancel_id, UINT error_caption_id,
                                      UINT error_text_id, LPWSTR value, int length);

// The Pocket PC's dialog set-up (full screen, input panel down, a Done button with DONE_BUTTON);
// elsewhere PWInitDialog does nothing and PWInitDialogFullScreen centres the dialog in its
// parent.
CEAPI BOOL PWInitDialog(HWND dialog, BOOL done_button);
CEAPI BOOL PWInitDialogFullScreen(HWND dialog, BOOL done_button);
