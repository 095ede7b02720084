/*
 * Builds the colour dialog's record and supplies the hook that looks through the dialog's children
 * for its define button when it opens.
 */
#include "applet/colour_choice.h"

#include <ce/window.h>
#include <ce/wstring.h>

namespace {
constexpr int kTextChars = 64;
constexpr const WCHAR* kDefine = u"&Define >>";

// Matches by class and caption, both without regard to case; a dialog with another caption for
// this button is left unchanged.
bool is_define_button(HWND child) {
    WCHAR cls[kTextChars] = {}, text[kTextChars] = {};
    GetClassNameW(child, cls, kTextChars);
    GetWindowTextW(child, text, kTextChars);
    return ce_wcsicmp(cls, u"Button") == 0 && ce_wcsicmp(text, kDefine) == 0;
}
} // namespace

CHOOSECOLORW ColourDialogRecord(HWND owner, COLORREF initial, COLORREF* custom) {
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = initial;
    // The dialog works on the caller's array directly, so it must outlive the call.
    choose.lpCustColors = custom;
    choose.Flags = kColourDialogFlags;
    choose.lpfnHook = ShowDefineButtonHook;
    return choose;
}

UINT CALLBACK ShowDefineButtonHook(HWND dialog, UINT message, WPARAM, LPARAM) {
    // Zero leaves other messages to the dialog's own handling.
    if (message != WM_INITDIALOG) return 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!is_define_button(child)) continue;
        ShowWindow(child, SW_SHOW);
        EnableWindow(child, TRUE);
        break;
    }
    return TRUE;
}
