// The configurations page: set-up and teardown of the page and its sub-pages, the frame's
// messages, and the dispatch of the controls' notifications.
#include "applet/configurations_page.h"

#include "applet/applet_messages.h"
#include "applet/configurations_state.h"

#include <config/samples.h>
#include <config/running.h>
#include <config/store.h>
#include <config/validation.h>
#include <util/dialog_helpers.h>
#include <util/language_library.h>
#include <util/platform_helpers.h>
#include <util/tab_helpers.h>

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/modules.h>
#include <ce/tab_control.h>
#include <ce/trackbar.h>

namespace {

// Runs the configurations page from set-up to teardown and routes its messages, with one procedure
// serving both the page and its sub-pages. All state sits in the single object LXPage returns; its
// Initialising and Destroying flags keep out messages caused by set-up and teardown themselves.
// Set-up creates the windows, fills lists and texts, then sends the page its first record through
// the same message the frame uses. Other code reaches a control by id alone: the control table
// gives the sub-page, that gives the window, and a missing one yields null or CB_ERR.
LXConfigurationsPage& page() {
    return LXPage();
}

// The shared procedure in the dialog procedure's own form.
BOOL sub_page_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return BOOL(ConfigurationsPageProc(dialog, message, wparam, lparam));
}

// Also used when only one of the two libraries loaded. Clearing the handles makes a repeated call
// do nothing.
void free_libraries() {
    LXConfigurationsPage& p = page();
    if (p.StringLibrary) FreeLibrary(p.StringLibrary);
    if (p.DialogLibrary) FreeLibrary(p.DialogLibrary);
    p.StringLibrary = p.DialogLibrary = nullptr;
}

void set_texts() {
    LXConfigurationsPage& p = page();
    for (const LXLabelEntry& label : LX_LABEL_TABLE) {
        // The holder comes from the label's own entry, since label ids such as 2104 occur on more
        // than one sub-page and LXHolderOf knows only the control table.
        HWND holder = label.SubPage == LX_ON_PAGE ? p.Page : p.SubPages[label.SubPage];
        SetDlgItemTextFromResource(holder, label.Id, p.StringLibrary, label.String);
    }
    for (const LXOptionBoxEntry& box : LX_OPTION_BOX_TABLE)
        SetDlgItemTextFromResource(LXHolderOf(box.Id), box.Id, p.StringLibrary, box.Caption);
    // Only editable combos get a limit: LX_ID_LOGICAL_PIXELS has 3 in the table but is a List, so
    // it is passed over.
    for (const LXControlEntry& control : LX_CONTROL_TABLE)
        if (control.Kind == LXControlKind::EditableCombo && control.Limit)
            LXSendControl(control.Id, CB_LIMITTEXT, WPARAM(control.Limit));
}

// 2124 or 2270 by whether the screen can change its mode on the fly; the Today screen's zoom
// only where the shell has it (a Pocket PC of 4.21 or later).
void show_system_options() {
    bool dynamic = LXDynamicModeChangesAllowed() != 0;
    ShowWindow(LXControl(LX_ID_NO_STYLUS_PAN), dynamic ? SW_HIDE : SW_SHOW);
    ShowWindow(LXControl(LX_ID_KEEP_ON_ROTATE), dynamic ? SW_SHOW : SW_HIDE);
    // The small margin lets a version of 4.21 pass even if rounding left it slightly lower.
    bool today = PWIsPocketPC() && PWGetOSVersion() >= 4.21 - 1e-9;
    // The label is not in the control table, so LXControl would not find it; both windows are
    // fetched from the sub-page directly.
    for (int id : {int(LX_ID_TODAY_ZOOM_LABEL), int(LX_ID_TODAY_ZOOM)})
        ShowWindow(GetDlgItem(page().SubPages[LX_SUB_OPTIONS], id), today ? SW_SHOW : SW_HIDE);
}

void show_sub_page(int index) {
    LXConfigurationsPage& p = page();
    for (int i = 0; i < LX_SUB_PAGES; ++i)
        if (i != index && p.SubPages[i]) ShowWindow(p.SubPages[i], SW_HIDE);
    SelectTabItem(p.SubTabs, index);
}

bool initialise(HWND dialog) {
    LXConfigurationsPage& p = page();
    // Set first, as LXHolderOf needs it to find the page's own controls.
    p.Page = dialog;
    p.StringLibrary = LoadLibraryForLanguageAndAspectRatio(u"HLXString.dll");
    p.DialogLibrary = LoadLibraryForLanguageAndAspectRatio(u"HLXDialog.dll");
    if (!p.StringLibrary || !p.DialogLibrary) {
        free_libraries();
        return false;
    }
    RECT client;
    GetClientRect(dialog, &client);
    HDC screen = GetDC(nullptr);
    int dpi_x = GetDeviceCaps(screen, LOGPIXELSX), dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Margins are given for 96 dpi and scaled: the left edge is 9 pixels at 96 dpi and 18 at 192.
    p.SubTabs = PWCreateTabControl(9 * dpi_x / 96, 40 * dpi_y / 96, client.right - 14 * dpi_x / 96,
                                   client.bottom - 42 * dpi_y / 96, dialog, nullptr);
    for (int i = 0; i < LX_SUB_PAGES; ++i)
        p.SubPages[i] =
            AddTabDialogItemFromResource(p.SubTabs, i, p.DialogLibrary, LX_SUB_PAGE_TABLE[i].Template,
                                         sub_page_proc, p.StringLibrary, LX_SUB_PAGE_TABLE[i].Caption, -1);
    // The sub-pages must exist by now. Filling a list whose window is missing fails silently,
    // because LXSendControl just returns CB_ERR.
    LXFillChooser();
    LXFillFixedLists();
    set_texts();
    show_system_options();
    show_sub_page(0);
    LXConfiguration current{};
    LXGetCurrentConfiguration(LX_DISPLAY_GWES, &current);
    // The message is handled before SendMessageW returns, so a pointer to the local record is
    // enough. Initialising is still set, so commands the controls send during this load are
    // ignored.
    SendMessageW(dialog, LXM_SETSTATE, WPARAM(&current), 0);
    return true;
}

// Destroys the windows before freeing the libraries their templates and strings came from, and
// clears each handle so that a later set-up starts afresh.
void tear_down() {
    LXConfigurationsPage& p = page();
    p.PhysicalModes.reset();
    p.ExternalModes.reset();
    p.PhysicalModeCount = p.ExternalModeCount = 0;
    for (HWND& sub : p.SubPages) {
        if (sub) DestroyWindow(sub);
        sub = nullptr;
    }
    if (p.SubTabs) DestroyWindow(p.SubTabs);
    p.SubTabs = nullptr;
    free_libraries();
    p.Page = nullptr;
}

// Refilling loses the chooser's selection; loading the unchanged working record finds it again and
// keeps the user's current settings.
void reload() {
    LXFillChooser();
    LXLoadRecord(page().WorkingConfiguration);
}

// A dialog procedure's return value only says whether the message was handled. The result the
// sender sees has to be stored in DWL_MSGRESULT.
BOOL answer(HWND dialog, LRESULT result) {
    SetWindowLongPtrW(dialog, DWL_MSGRESULT, LONG_PTR(result));
    return TRUE;
}

// The null test matters before set-up and after teardown, when the stored page handle is null too.
bool is_page(HWND dialog) {
    return dialog && dialog == page().Page;
}

} // namespace

// Created on the first call and shared by everything here, so only one page can be open at a time.
LXConfigurationsPage& LXPage() {
    static LXConfigurationsPage state;
    return state;
}

// Returns a pointer into the constant table, not to be freed, or null for an id not listed there,
// such as LX_ID_TODAY_ZOOM_LABEL.
const LXControlEntry* LXFindControl(int id) {
    for (const LXControlEntry& control : LX_CONTROL_TABLE)
        if (control.Id == id) return &control;
    return nullptr;
}

HWND LXHolderOf(int id) {
    const LXControlEntry* control = LXFindControl(id);
    if (!control) return nullptr;
    return control->SubPage == LX_ON_PAGE ? page().Page : page().SubPages[control->SubPage];
}

HWND LXControl(int id) {
    HWND holder = LXHolderOf(id);
    return holder ? GetDlgItem(holder, id) : nullptr;
}

// CB_ERR is negative, so callers that test an index or count for being positive treat a missing
// control like an empty list.
LRESULT LXSendControl(int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND control = LXControl(id);
    return control ? SendMessageW(control, message, wparam, lparam) : CB_ERR;
}

// NONE is returned when nothing is selected, letting the caller choose a value to stand for that.
LPARAM LXSelectedData(int id, LPARAM none) {
    LRESULT index = LXSendControl(id, CB_GETCURSEL);
    return index >= 0 ? LPARAM(LXSendControl(id, CB_GETITEMDATA, WPARAM(index))) : none;
}

std::u16string LXControlText(int id) {
    HWND control = LXControl(id);
    if (!control) return {};
    int length = GetWindowTextLengthW(control);
    // One extra character leaves room for the terminator, which the resize below takes off again.
    std::u16string text(size_t(length) + 1, u'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(size_t(length));
    return text;
}

// A written value is no choice from the list: the selection goes first.
void LXSetControlText(int id, const std::u16string& text) {
    LXWritingFields writing;
    // Clearing the selection also empties the edit field, so doing it after writing would wipe the
    // new text.
    LXSendControl(id, CB_SETCURSEL, WPARAM(-1));
    SetWindowTextW(LXControl(id), text.c_str());
}

INT_PTR CALLBACK ConfigurationsPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LXConfigurationsPage& p = page();
    switch (message) {
    case WM_INITDIALOG: {
        // Creating the sub-pages brings their own WM_INITDIALOG here while the flag is set, and
        // set-up must not start again for them.
        if (p.Initialising) return TRUE;
        p.Initialising = true;
        initialise(dialog);
        p.Initialising = false;
        return TRUE;
    }
    case WM_DESTROY:
        // Sub-pages destroyed during teardown send this message here too and are turned away.
        if (p.Destroying || !is_page(dialog)) return FALSE;
        p.Destroying = true;
        tear_down();
        p.Destroying = false;
        return FALSE;
    case LXM_GETSTATE:
        if (!is_page(dialog) || !wparam) return FALSE;
        *reinterpret_cast<LXConfiguration*>(wparam) = p.WorkingConfiguration;
        return answer(dialog, 1);
    case LXM_SETSTATE:
        if (!is_page(dialog) || !wparam) return FALSE;
        // The record is copied, so the sender's need only last for the call.
        LXLoadRecord(*reinterpret_cast<const LXConfiguration*>(wparam));
        return answer(dialog, 1);
    case LXM_APPLIED:
        if (!is_page(dialog)) return FALSE;
        LXStoreAppliedName();
        return answer(dialog, 1);
    case LXM_RELOAD:
        if (!is_page(dialog)) return FALSE;
        reload();
        return answer(dialog, 1);
    case LXM_CREATESAMPLES:
        if (!is_page(dialog)) return FALSE;
        LXCreateSampleConfigurations(FALSE);
        reload();
        return answer(dialog, 1);
    case WM_COMMAND:
        // There is no is_page test here, because most controls sit on sub-pages and their commands
        // arrive with the sub-page as the dialog.
        if (p.Initialising || p.Destroying || !p.Page) return FALSE;
        return LXPageCommand(dialog, LOWORD(wparam), HIWORD(wparam)) ? TRUE : FALSE;
    case WM_HSCROLL:
        if (p.Initialising || p.Destroying || !p.Page) return FALSE;
        // The trackbar notifies its sub-page throughout a drag; acting only on TB_ENDTRACK handles
        // the speed once, when the movement is over.
        if (reinterpret_cast<HWND>(lparam) == LXControl(LX_ID_TOUCH_PAD_SPEED) &&
            LOWORD(wparam) == TB_ENDTRACK) {
            LXTrackbarEnded();
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NMHDR*>(lparam);
        // The notification codes are negative while the header's code is unsigned, hence the cast.
        if (!is_page(dialog) || !header || header->hwndFrom != p.SubTabs ||
            header->code != UINT(TCN_SELCHANGE))
            return FALSE;
        // TCN_SELCHANGE comes after the tab has changed, so the current selection is already the
        // new one.
        show_sub_page(int(SendMessageW(p.SubTabs, TCM_GETCURSEL, 0, 0)));
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (!is_page(dialog) || !item || item->CtlType != ODT_BUTTON) return FALSE;
        LXDrawButton(*item);
        return TRUE;
    }
    }
    return FALSE;
}
