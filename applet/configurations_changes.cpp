// What the configurations page does when a control changes: the field's rule, the warnings that
// may refuse it, the chooser, save as and delete, and the owner-drawn buttons.
#include "applet/applet_instance.h"
#include "applet/closest_mode.h"
#include "applet/configuration_names.h"
#include "applet/configurations_state.h"
#include "applet/module_hold.h"
#include "applet/working_record.h"

#include <config/running.h>
#include <config/validation.h>
#include <config/apply.h>
#include <config/registry_places.h>
#include <config/store.h>
#include <util/dialog_helpers.h>
#include <util/icon_helpers.h>
#include <util/language_strings.h>
#include <util/platform_helpers.h>
#include <util/registry_helpers.h>

#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/modules.h>
#include <ce/trackbar.h>
#include <ce/wstring.h>

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kCaption = 24577;
constexpr UINT kTopmostExclamation = MB_ICONEXCLAMATION | MB_TOPMOST;

LXConfigurationsPage& page() {
    return LXPage();
}

// Takes UPDATED as the working record: a record that changed is no longer the disable
// configuration. The controls are reloaded either way, which writes typed values back.
void apply_change(LXConfiguration updated) {
    if (!LXSameConfiguration(updated, page().WorkingConfiguration)) updated.Options &= ~LX_OPTION_DISABLED;
    LXLoadRecord(updated);
}

void tell_width_rounded() {
    MessageBoxFromResource(page().Page, page().StringLibrary, 24869, kCaption, MB_OK | kTopmostExclamation);
}

// The value an editable combo commits: the selected item's data, else the typed number; an empty
// field takes its first item.
LONG committed_value(int id) {
    // A selected row wins over the text, as its data holds the exact value; typed() clears the
    // selection once the text differs from the row.
    if (LXSendControl(id, CB_GETCURSEL) >= 0) return LONG(LXSelectedData(id, 0));
    std::u16string text = LXControlText(id);
    if (!text.empty()) return LXReadTypedNumber(text.c_str());
    // Marks the selection below as the page's own write, so that its notifications are not taken
    // for the user's.
    LXWritingFields writing;
    LXSendControl(id, CB_SETCURSEL, 0);
    return LONG(LXSelectedData(id, 0));
}

// Copies the working record, puts the field's new value into the copy and hands it to
// apply_change(). Each zoom field sets both axes.
void commit_field(int id) {
    LXConfiguration c = page().WorkingConfiguration;
    LONG value = committed_value(id);
    bool rounded = false;
    switch (id) {
    case LX_ID_WIDTH:
    case LX_ID_HEIGHT:
        (id == LX_ID_WIDTH ? c.Width : c.Height) = DWORD(value);
        // Width is checked whichever of the two fields was committed, so an odd width already in
        // the record is also evened when only the height changes.
        rounded = (c.Width & 1) != 0;
        c.Width = LXEvenWidth(c.Width);
        break;
    case LX_ID_ZOOM:
        c.ZoomX = c.ZoomY = LXHundredForZero(value);
        break;
    case LX_ID_EXT_ZOOM:
        c.ExtZoomX = c.ExtZoomY = LXHundredForZero(value);
        break;
    case LX_ID_DARKEN:
        c.Darken = DWORD(value);
        break;
    case LX_ID_EXT_DARKEN:
        c.ExtDarken = DWORD(value);
        break;
    case LX_ID_SCROLL_BAR_ZOOM:
        c.ScrollBarZoom = DWORD(LXHundredForZero(value));
        break;
    case LX_ID_TODAY_ZOOM:
        c.TodayScreenZoom = DWORD(LXHundredForZero(value));
        break;
    default:
        // An id without a rule changes nothing and skips the reload.
        return;
    }
    apply_change(c);
    PWShowInputPanel(FALSE);
    // Said last, when the controls already show the rounded width.
    if (rounded) tell_width_rounded();
}

// Typing: everything but digits goes at once, the caret staying where it was. What is typed is
// no longer a choice from the list, so the selection goes too.
void typed(int id) {
    // While the page itself writes its fields, a change of text is not typing.
    if (page().Writing) return;
    std::u16string text = LXControlText(id);
    // The list writing its chosen item into the field is not typing.
    LRESULT chosen = LXSendControl(id, CB_GETCURSEL);
    // Equal length is required before the text is fetched, which also ensures that the buffer of
    // size() + 1 characters holds the item and its terminator.
    if (chosen >= 0 && LXSendControl(id, CB_GETLBTEXTLEN, WPARAM(chosen)) == LRESULT(text.size())) {
        std::u16string item(text.size() + 1, u'\0');
        LXSendControl(id, CB_GETLBTEXT, WPARAM(chosen), LPARAM(item.data()));
        item.resize(text.size());
        if (item == text) return;
    }
    DWORD from = 0, to = 0;
    LXSendControl(id, CB_GETEDITSEL, WPARAM(&from), LPARAM(&to));
    // The end of the selection serves as the caret, and the helper returns where it belongs in the
    // shortened text.
    LXDigitsOnly kept = LXKeepDigits(text, to);
    // Nothing to do when the text is digits only and no row is selected. With a row still selected
    // the text is written again even if unchanged, because the selection has to go.
    if (kept.text == text && chosen < 0) return;
    LXSetControlText(id, kept.text);
    LXSendControl(id, CB_SETEDITSEL, 0, MAKELONG(WORD(kept.caret), WORD(kept.caret)));
}

// Raises the input panel for the fields listed as typed on it, unless the combo's list is open,
// which the panel could cover.
void focused(int id) {
    bool typed_on_panel = std::find(std::begin(LX_TYPED_ON_INPUT_PANEL), std::end(LX_TYPED_ON_INPUT_PANEL),
                                    id) != std::end(LX_TYPED_ON_INPUT_PANEL);
    if (typed_on_panel && !LXSendControl(id, CB_GETDROPPEDSTATE)) PWShowInputPanel(TRUE);
}

// Handles the notifications of a combo that can also be typed into. Leaving the field commits at
// once; a choice from the list and the arrival of focus are posted back to the holder under
// private codes, and come in again through LXPageCommand().
void editable_combo(HWND holder, int id, WORD code) {
    switch (code) {
    case CBN_KILLFOCUS:
        commit_field(id);
        break;
    case CBN_SELCHANGE:
        if (!page().Writing)
            PostMessageW(holder, WM_COMMAND, WPARAM(DWORD(MAKELONG(id, LX_NOTIFY_COMMIT))),
                         LPARAM(LXControl(id)));
        break;
    case LX_NOTIFY_COMMIT:
        commit_field(id);
        break;
    case CBN_SETFOCUS:
        // Delayed like the commit above, so that focused() sees the combo's settled state when it
        // asks whether the list is open.
        PostMessageW(holder, WM_COMMAND, WPARAM(DWORD(MAKELONG(id, LX_NOTIFY_FOCUSED))),
                     LPARAM(LXControl(id)));
        break;
    case LX_NOTIFY_FOCUSED:
        focused(id);
        break;
    case CBN_DROPDOWN:
        PWShowInputPanel(FALSE);
        break;
    case CBN_EDITCHANGE:
        typed(id);
        break;
    }
}

void turned(DWORD angle) {
    LXConfiguration c = page().WorkingConfiguration;
    bool rounded = LXTurnWorkingRecord(c, angle);
    apply_change(c);
    if (rounded) tell_width_rounded();
}

// Takes one value for both axes and offers it to the warnings before it reaches the working
// record.
void logical_pixels_chosen() {
    LXConfiguration c = page().WorkingConfiguration;
    c.LogicalPixelsX = c.LogicalPixelsY =
        DWORD(LXSelectedData(LX_ID_LOGICAL_PIXELS, LPARAM(c.LogicalPixelsX)));
    if (!LXShowWarnings(LX_DISPLAY_GWES, &c, nullptr, LX_WARN_DPI, page().Page, nullptr)) {
        // A refused value exists only in the local copy, so the list is set back from the working
        // record, marked as the page's own write.
        LXWritingFields writing;
        SelectComboItem(LXHolderOf(LX_ID_LOGICAL_PIXELS), LX_ID_LOGICAL_PIXELS, nullptr,
                        LPARAM(page().WorkingConfiguration.LogicalPixelsX));
        return;
    }
    apply_change(c);
}

// The external mode chosen (or none): taken into the record, and the desktop offered its size.
void external_mode_chosen(LXConfiguration& c) {
    LXConfigurationsPage& p = page();
    LPARAM index = LXSelectedData(LX_ID_EXT_MODE, -1);
    // The item's data is an index into ExternalModes. A negative or too large one gives an empty
    // mode, which stands for no external mode.
    c.ExtPhysicalMode =
        index >= 0 && DWORD(index) < p.ExternalModeCount ? p.ExternalModes[size_t(index)] : LXVideoMode{};
    const LXVideoMode& mode = c.ExtPhysicalMode;
    // The question comes up only for a real mode whose size differs from the desktop's. A 1024 x
    // 768 mode against an 800 x 480 desktop asks; yes copies both sizes, no keeps the desktop and
    // still takes the mode.
    if (index >= 0 && (mode.Width != c.Width || mode.Height != c.Height) &&
        MessageBoxFromResource(p.Page, p.StringLibrary, 45065, 24583, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        c.Width = mode.Width;
        c.Height = mode.Height;
    }
    LXEnableExternalView();
}

int screen_bpp() {
    HDC screen = GetDC(nullptr);
    int bpp = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bpp;
}

// The output type chosen: its modes offered, and the one closest to the desktop's size chosen.
void external_output_chosen(LXConfiguration& c) {
    LXConfigurationsPage& p = page();
    c.ExtPhysicalMode.OutputType = DWORD(LXSelectedData(LX_ID_EXT_OUTPUT, 0));
    LXFillExternalModes(c.ExtDisplayDevice, c.ExtPhysicalMode.OutputType);
    std::vector<LXVideoMode> offered;
    int count = int(LXSendControl(LX_ID_EXT_MODE, CB_GETCOUNT));
    // Gathered in the list's order, so the index LXClosestMode() returns is also the row to
    // select. The row's data has to be looked up because it indexes the full array, of which the
    // list may show a part.
    for (int i = 0; i < count; ++i)
        offered.push_back(p.ExternalModes[size_t(LXSendControl(LX_ID_EXT_MODE, CB_GETITEMDATA, WPARAM(i)))]);
    int best = LXClosestMode(offered.data(), DWORD(offered.size()), c.Width, c.Height, DWORD(screen_bpp()));
    // With no modes offered best is -1, which clears the selection; external_mode_chosen() then
    // reads the list as it does after a user's choice.
    LXSendControl(LX_ID_EXT_MODE, CB_SETCURSEL, WPARAM(best));
    external_mode_chosen(c);
}

// First step of a chain: the device decides the outputs, the output decides the modes, and the
// mode may change the desktop's size. Each step fills and selects the next list before calling on.
// All work on the caller's copy, which list_chosen() applies once at the end.
void external_device_chosen(LXConfiguration& c) {
    c.ExtDisplayDevice = DWORD(LXSelectedData(LX_ID_EXT_DEVICE, 0));
    LXFillExternalOutputs(c.ExtDisplayDevice);
    LXSendControl(LX_ID_EXT_OUTPUT, CB_SETCURSEL,
                  LXSendControl(LX_ID_EXT_OUTPUT, CB_GETCOUNT) > 0 ? 0 : WPARAM(-1));
    external_output_chosen(c);
}

void list_chosen(int id) {
    LXConfiguration c = page().WorkingConfiguration;
    switch (id) {
    case LX_ID_ORIENTATION:
        // turned() and logical_pixels_chosen() apply their own copies. Going on to apply_change()
        // with the copy made here would put the old record back.
        turned(DWORD(LXSelectedData(id, LPARAM(c.Orientation))));
        return;
    case LX_ID_LOGICAL_PIXELS:
        logical_pixels_chosen();
        return;
    case LX_ID_PHYSICAL_MODE: {
        LPARAM index = LXSelectedData(id, -1);
        // A row without a usable index leaves the working record alone.
        if (index < 0 || DWORD(index) >= page().PhysicalModeCount) return;
        c.PhysicalMode = page().PhysicalModes[size_t(index)];
        break;
    }
    case LX_ID_EXT_DEVICE:
        external_device_chosen(c);
        break;
    case LX_ID_EXT_OUTPUT:
        external_output_chosen(c);
        break;
    case LX_ID_EXT_MODE:
        external_mode_chosen(c);
        break;
    case LX_ID_EXT_ORIENTATION:
        c.ExtOrientation = DWORD(LXSelectedData(id, LPARAM(c.ExtOrientation)));
        break;
    default:
        return;
    }
    apply_change(c);
}

void option_clicked(const LXOptionBoxEntry& box) {
    LXConfiguration c = page().WorkingConfiguration;
    bool ticked = IsDlgButtonChecked(LXHolderOf(box.Id), box.Id) == BST_CHECKED;
    // An inverted box shows the opposite of its option bit: ticked with Inverted set compares
    // equal and clears the bit, unticked sets it.
    if (ticked != box.Inverted)
        c.Options |= box.Bit;
    else
        c.Options &= ~box.Bit;
    if (box.Bit == LX_OPTION_PRESERVEONSOFTRESET &&
        !LXShowWarnings(LX_DISPLAY_GWES, &c, nullptr, LX_WARN_PRESERVE, page().Page, nullptr)) {
        // The box has already switched by the time the click arrives, so a refusal puts its former
        // state back; the working record was not touched.
        CheckDlgButton(LXHolderOf(box.Id), box.Id, ticked ? BST_UNCHECKED : BST_CHECKED);
        return;
    }
    apply_change(c);
}

// Loads the configuration behind the chosen entry. It calls LXLoadRecord() directly because
// apply_change() would clear LX_OPTION_DISABLED from a differing record, and the disable
// configuration would lose its mark.
void chooser_chosen() {
    LXConfigurationsPage& p = page();
    int entry = int(LXSendControl(LX_ID_CHOOSER, CB_GETCURSEL));
    LXConfiguration c{};
    // No selection is treated like the disable entry.
    switch (entry < 0 ? LX_ENTRY_DISABLE : entry) {
    case LX_ENTRY_DISABLE:
        LXGetDisableConfiguration(LX_DISPLAY_GWES, &c);
        break;
    case LX_ENTRY_CURRENT:
        LXGetCurrentConfiguration(LX_DISPLAY_GWES, &c);
        break;
    case LX_ENTRY_DEFAULT:
        LXGetDefaultConfiguration(LX_DISPLAY_GWES, &c);
        break;
    default: {
        WCHAR name[LX_NAME_CHARS + 1] = {};
        // CB_GETLBTEXT takes no buffer size, so a name that would not fit is not fetched and stays
        // empty.
        if (LXSendControl(LX_ID_CHOOSER, CB_GETLBTEXTLEN, WPARAM(entry)) <= LX_NAME_CHARS)
            LXSendControl(LX_ID_CHOOSER, CB_GETLBTEXT, WPARAM(entry), LPARAM(name));
        // Starting from the working record means that a read which fills nothing in leaves the
        // present values.
        c = p.WorkingConfiguration;
        LXReadConfiguration(LX_DISPLAY_GWES, name, &c);
        // save_as() proposes this name the next time it runs.
        lstrcpynW(p.LastChosenName, name, LX_NAME_CHARS + 1);
    }
    }
    LXLoadRecord(c);
}

// An entry of exactly NAME (the list's own search ignores case).
bool chooser_has(LPCWSTR name) {
    int count = int(LXSendControl(LX_ID_CHOOSER, CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        WCHAR text[LX_NAME_CHARS + 1] = {};
        // Too long for the buffer, so it cannot equal a name of permitted length.
        if (LXSendControl(LX_ID_CHOOSER, CB_GETLBTEXTLEN, WPARAM(i)) > LX_NAME_CHARS) continue;
        LXSendControl(LX_ID_CHOOSER, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        if (ce_wcscmp(text, name) == 0) return true;
    }
    return false;
}

// Asks for a name, starting from the one last chosen, and stores the working record under it. A
// false result from the prompt leaves the list and the store unchanged.
void save_as() {
    LXConfigurationsPage& p = page();
    WCHAR name[LX_NAME_CHARS + 1] = {};
    lstrcpynW(name, p.LastChosenName, LX_NAME_CHARS + 1);
    // After the prompt P is the state of the page as rebuilt meanwhile, if it was.
    applet::ModuleHold dialogs(p.DialogLibrary), strings(p.StringLibrary);
    if (!PromptForValueFromResource(p.Page, p.DialogLibrary, p.StringLibrary, LX_NAME_PROMPT_TEMPLATE,
                                    LX_NAME_PROMPT_EDIT, LX_NAME_PROMPT_TEXT, 24579, 24580, 20496, 20497,
                                    24576, 24845, name, LX_NAME_CHARS))
        return;
    // Names differing only in case each get an entry, so the exact search is needed here: "Desk"
    // does not count as "desk".
    if (!chooser_has(name)) LXSendControl(LX_ID_CHOOSER, CB_ADDSTRING, 0, LPARAM(name));
    LXSaveConfiguration(LX_DISPLAY_GWES, name, &p.WorkingConfiguration);
    LXLoadRecord(p.WorkingConfiguration);
}

void delete_chosen() {
    LXConfigurationsPage& p = page();
    // The three fixed entries have indexes 0 to 2 and are not stored, so they cannot be deleted;
    // no selection gives -1 and is turned away by the same test.
    if (LXSendControl(LX_ID_CHOOSER, CB_GETCURSEL) < LX_FIXED_ENTRIES) return;
    WCHAR name[LX_NAME_CHARS + 1] = {};
    if (!DeleteSelectedComboItemWithWarning(p.Page, LX_ID_CHOOSER, p.StringLibrary, 24841, kCaption, name,
                                            LX_NAME_CHARS))
        return;
    // Reached only after the helper has reported success and supplied the name. The configuration
    // in force is then loaded in place of the deleted one.
    LXDeleteConfiguration(LX_DISPLAY_GWES, name);
    LXConfiguration c{};
    LXGetCurrentConfiguration(LX_DISPLAY_GWES, &c);
    LXLoadRecord(c);
}

} // namespace

// Sends a control's notification to the handler for its kind. True means the id belongs to this
// holder window, even if the code needed no action; false leaves the message to the caller.
bool LXPageCommand(HWND holder, int id, WORD code) {
    const LXControlEntry* control = LXFindControl(id);
    if (!control || LXHolderOf(id) != holder) return false;
    switch (control->Kind) {
    case LXControlKind::EditableCombo:
        editable_combo(holder, id, code);
        return true;
    case LXControlKind::List:
        if (code == CBN_DROPDOWN) PWShowInputPanel(FALSE);
        // Selections the page makes while writing its lists must not be treated as choices, or a
        // reload would start further changes.
        if (code != CBN_SELCHANGE || page().Writing) return true;
        if (id == LX_ID_CHOOSER)
            chooser_chosen();
        else
            list_chosen(id);
        return true;
    case LXControlKind::CheckBox:
        if (code == BN_CLICKED)
            for (const LXOptionBoxEntry& box : LX_OPTION_BOX_TABLE)
                if (box.Id == id) option_clicked(box);
        return true;
    case LXControlKind::Button:
        if (code != BN_CLICKED) return true;
        if (id == LX_ID_SAVE_AS) save_as();
        if (id == LX_ID_DELETE) delete_chosen();
        return true;
    case LXControlKind::Trackbar:
        // Movement is not followed here; LXTrackbarEnded() reads the final position.
        return true;
    }
    return false;
}

// Takes the trackbar's position into the record in one step, so the controls are not reloaded for
// each movement of the slider.
void LXTrackbarEnded() {
    LXConfiguration c = page().WorkingConfiguration;
    c.TouchPadSpeed = DWORD(LXSendControl(LX_ID_TOUCH_PAD_SPEED, TBM_GETPOS));
    apply_change(c);
}

void LXDrawButton(const DRAWITEMSTRUCT& item) {
    UINT icon = item.CtlID == UINT(LX_ID_SAVE_AS) ? 20000 : 20001;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_STATIC));
    HDC screen = GetDC(nullptr);
    // 16 pixels at 96 dpi, scaled to the screen: 144 dpi gives 24. Multiplying before dividing
    // keeps the fraction until the end.
    int cx = 16 * GetDeviceCaps(screen, LOGPIXELSX) / 96, cy = 16 * GetDeviceCaps(screen, LOGPIXELSY) / 96;
    ReleaseDC(nullptr, screen);
    const RECT& r = item.rcItem;
    // Centres the icon from the button's own edges: for a button from 10 to 50 and a 16-pixel icon
    // the left edge is 10 + (40 - 16) / 2 = 22.
    DrawDlgItemIconFromResource(page().Page, int(item.CtlID), applet::applet_instance(page().Page), icon, cx,
                                cy, r.left + (r.right - r.left - cx) / 2,
                                r.top + (r.bottom - r.top - cy) / 2);
}

// Stores the selected entry's name, or removes the stored one when nothing is selected, so that no
// outdated name remains.
void LXStoreAppliedName() {
    int entry = int(LXSendControl(LX_ID_CHOOSER, CB_GETCURSEL));
    if (entry < 0) {
        RegDeleteVal(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CURRENT_CONFIGURATION_NAME);
        return;
    }
    std::u16string name = LXControlText(LX_ID_CHOOSER);
    // The size counts bytes and includes the terminator: "Desk" is stored as 10 bytes.
    RegSetValue(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_CURRENT_CONFIGURATION_NAME, REG_SZ, name.c_str(),
                DWORD((name.size() + 1) * sizeof(WCHAR)));
}
