/*
 * Edits a working copy of a colour and font scheme and keeps the controls, the preview and the
 * scheme chooser in step with it. An edit changes Appearance().working and then sends the page
 * LXM_SETSTATE; load_scheme() answers it by refreshing the controls from the record, so chosen
 * schemes and single edits take the same path. The applet's frame reads and replaces the working
 * scheme through the same private messages. Both language libraries must have loaded in init()
 * before commands or LXM_SETSTATE are acted on. The state is one static record, reset when the
 * page is created and again when it is destroyed.
 */
#include "applet/appearance_page.h"

#include "applet/appearance_elements.h"
#include "applet/appearance_state.h"
#include "applet/applet_instance.h"
#include "applet/applet_messages.h"
#include "applet/colour_choice.h"
#include "applet/font_sizes.h"
#include "applet/module_hold.h"
#include "applet/preview_window.h"
#include "applet/scheme_choice.h"
#include "config/schemes.h"
#include "util/dialog_helpers.h"
#include "util/icon_helpers.h"
#include "util/language_library.h"
#include "util/registry_helpers.h"

#include <ce/commdlg.h>
#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/window.h>
#include <ce/wstring.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const WCHAR* kAppearanceKey = u"ControlPanel\\Appearance";
constexpr const WCHAR* kSchemesKey = u"ControlPanel\\Appearance\\Schemes";
constexpr const WCHAR* kCurrentValue = u"Current";
constexpr const WCHAR* kCustomValue = u"CustomColors";
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr DWORD kCurrentBytes = 258;
constexpr int kEntryChars = 258;
constexpr int kIconSize = 16, kDpi = 96;
// The prompt for a scheme's name and the delete question.
constexpr UINT kPromptTemplate = 11000, kPromptEdit = 16100, kPromptText = 16102;
constexpr UINT kPromptCaption = 24585, kPromptQuestion = 24586, kOkLabel = 20496, kCancelLabel = 20497;
constexpr UINT kNameErrorCaption = 24576, kNameErrorText = 24845, kDeleteQuestion = 24841,
               kDeleteCaption = 24577;

struct Label {
    int control;
    UINT string;
};
constexpr Label kLabels[] = {{kSchemeLabel, 49168},  {kElementLabel, 49184}, {kColour1Label, 49216},
                             {kColour2Label, 49217}, {kFaceLabel, 49233},    {kSizeLabel, 49234},
                             {kBold, 49235},         {kItalic, 49236}};
constexpr int kFontControls[] = {kFaceList, kSizeList, kBold, kItalic};

LRESULT item_message(HWND page, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendDlgItemMessageW(page, id, message, wparam, lparam);
}

int selected(HWND page, int id) {
    return int(item_message(page, id, CB_GETCURSEL));
}

// Returns an empty string for a negative index or for an entry longer than the buffer. The length
// is asked first because CB_GETLBTEXT takes no buffer size. A length of CB_ERR passes the test,
// but the zeroed buffer then still gives an empty string.
std::u16string item_text(HWND page, int id, int index) {
    WCHAR text[kEntryChars + 1] = {};
    if (index < 0 || item_message(page, id, CB_GETLBTEXTLEN, WPARAM(index)) > kEntryChars) return u"";
    item_message(page, id, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return text;
}

std::vector<std::u16string> entries(HWND page, int id) {
    std::vector<std::u16string> out;
    int n = int(item_message(page, id, CB_GETCOUNT));
    for (int i = 0; i < n; ++i)
        out.push_back(item_text(page, id, i));
    return out;
}

// Rebuilds the chooser with the two fixed entries ahead of the stored schemes; choose_scheme()
// tells them apart by index alone, so this order has to stay. The selection is lost here, and
// load_scheme() sets it again.
void fill_scheme_list(HWND page) {
    AppearanceState& s = Appearance();
    item_message(page, kSchemeList, CB_RESETCONTENT);
    AddStringFromResource(page, kSchemeList, s.strings, 49170, 0);
    AddStringFromResource(page, kSchemeList, s.strings, 49169, 0);
    LoadComboFromRegValues(page, kSchemeList, HKEY_CURRENT_USER, kSchemesKey, TRUE, kFirstStoredScheme);
}

int family_seen(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) {
    HWND page = reinterpret_cast<HWND>(param);
    item_message(page, kFaceList, CB_ADDSTRING, 0,
                 LPARAM(reinterpret_cast<const ENUMLOGFONTW*>(font)->elfFullName));
    // Overwritten for each family, so the last one enumerated decides the flag that fill_sizes()
    // goes by.
    Appearance().truetype = (type & TRUETYPE_FONTTYPE) != 0;
    // A nonzero result keeps the enumeration going.
    return 1;
}

// Collects the height of each raster size of one face into the vector passed through the
// parameter.
int raster_seen(const LOGFONTW*, const TEXTMETRICW* metrics, DWORD type, LPARAM param) {
    if (type & RASTER_FONTTYPE) reinterpret_cast<std::vector<int>*>(param)->push_back(int(metrics->tmHeight));
    return 1;
}

void fill_faces(HWND page) {
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesW(dc, nullptr, family_seen, reinterpret_cast<LPARAM>(page));
    ReleaseDC(nullptr, dc);
}

// Rebuilds the size list for one face. With the truetype flag set no device is asked and
// SizeListEntries() gets an empty list of heights; otherwise it gets the raster heights the face
// really has.
void fill_sizes(HWND page, const WCHAR* face) {
    std::vector<int> heights;
    if (!Appearance().truetype) {
        HDC dc = GetDC(nullptr);
        EnumFontFamiliesW(dc, face, raster_seen, reinterpret_cast<LPARAM>(&heights));
        ReleaseDC(nullptr, dc);
    }
    item_message(page, kSizeList, CB_RESETCONTENT);
    for (const SizeEntry& e : SizeListEntries(Appearance().truetype, heights)) {
        int at = int(item_message(page, kSizeList, CB_ADDSTRING, 0, LPARAM(e.text.c_str())));
        // The data goes to the index CB_ADDSTRING returned, which is right even if the list sorts
        // its entries. edit_font() later reads this data, not the text.
        item_message(page, kSizeList, CB_SETITEMDATA, WPARAM(at), e.data);
    }
}

// The element list's row is used directly as an index into kAppearanceElements, so the rows must
// keep the table's order. With no row selected the first element stands in, which keeps the index
// valid for the callers.
int current_element(HWND page) {
    int element = selected(page, kElementList);
    return element >= 0 && element < int(kAppearanceElements.size()) ? element : 0;
}

void repaint_colour_buttons(HWND page) {
    InvalidateRect(GetDlgItem(page, kColour1), nullptr, FALSE);
    InvalidateRect(GetDlgItem(page, kColour2), nullptr, FALSE);
}

// Brings the colour buttons and font controls in line with the selected element, taking values
// from the working scheme. Controls for parts the element lacks are disabled: the desktop entry,
// with only a fill, leaves the first colour button enabled and turns off the second one and the
// font controls.
void show_element(HWND page) {
    const AppearanceElement& e = kAppearanceElements[current_element(page)];
    EnableWindow(GetDlgItem(page, kColour1), e.fill != kNoPart);
    EnableWindow(GetDlgItem(page, kColour2), e.text != kNoPart);
    for (int id : kFontControls)
        EnableWindow(GetDlgItem(page, id), e.font != kNoPart);
    if (e.font == kNoPart) {
        item_message(page, kFaceList, CB_SETCURSEL, WPARAM(-1));
        item_message(page, kSizeList, CB_SETCURSEL, WPARAM(-1));
        CheckDlgButton(page, kBold, BST_UNCHECKED);
        CheckDlgButton(page, kItalic, BST_UNCHECKED);
    } else {
        const LXSchemeFont& f = Appearance().working.Fonts[e.font];
        // One character longer than the scheme's name field and zeroed, so a name that fills the
        // field is still terminated.
        WCHAR face[LX_FONT_NAME_CHARS + 1] = {};
        std::memcpy(face, f.Nm, sizeof f.Nm);
        SelectComboItem(page, kFaceList, face, 0);
        // The sizes on offer depend on the face, so the list is refilled before the font's size is
        // looked up in it.
        fill_sizes(page, face);
        WCHAR size[16];
        wsprintfW(size, u"%d", ShownFontSize(f));
        SelectComboItem(page, kSizeList, size, 0);
        CheckDlgButton(page, kBold, FontIsBold(f) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, kItalic, f.It ? BST_CHECKED : BST_UNCHECKED);
    }
    repaint_colour_buttons(page);
}

// The read is limited to 258 bytes, or 129 characters, while the array holds 130, so a zero
// remains at the end even when the stored name has no terminator.
std::u16string last_applied_name() {
    WCHAR name[kCurrentBytes / sizeof(WCHAR) + 1] = {};
    RegGetValue(HKEY_CURRENT_USER, kAppearanceKey, kCurrentValue, nullptr, name, kCurrentBytes);
    return name;
}

// Makes the given scheme the working one and refreshes what depends on it: the element's controls,
// the preview, then the chooser's entry. FindSchemeEntry() gets the name last applied as well as
// the scheme, along with a reader for the stored ones.
void load_scheme(HWND page, const LXScheme& scheme) {
    AppearanceState& s = Appearance();
    s.working = scheme;
    // Drawing is off while the controls change one after another. What they would have painted is
    // lost, so the whole page is invalidated once drawing is on again.
    SendMessageW(page, WM_SETREDRAW, FALSE, 0);
    show_element(page);
    InvalidateRect(s.preview, nullptr, TRUE);
    LXScheme default_scheme{}, in_force{};
    LXGetDefaultScheme(&default_scheme);
    LXGetCurrentScheme(&in_force);
    SchemeReader read = [](const std::u16string& name, LXScheme& out) {
        return LXReadScheme(name.c_str(), &out) != 0;
    };
    int entry = FindSchemeEntry(s.working, last_applied_name(), entries(page, kSchemeList), read,
                                default_scheme, in_force);
    item_message(page, kSchemeList, CB_SETCURSEL, WPARAM(entry));
    SendMessageW(page, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(page, nullptr, TRUE);
}

// Each edit changes the working scheme and reloads the controls and the preview from it.
void reload(HWND page) {
    // A copy is sent, so load_scheme() does not assign the working scheme from itself.
    LXScheme copy = Appearance().working;
    SendMessageW(page, LXM_SETSTATE, reinterpret_cast<WPARAM>(&copy), 0);
}

// Loads the chosen entry through LXM_SETSTATE, replacing any unsaved edits. An index that is
// neither the default entry nor a stored scheme, including no selection at all, gives the scheme
// in force.
void choose_scheme(HWND page) {
    AppearanceState& s = Appearance();
    int entry = selected(page, kSchemeList);
    LXScheme scheme{};
    if (entry == kDefaultSchemeEntry) {
        LXGetDefaultScheme(&scheme);
    } else if (entry >= kFirstStoredScheme) {
        std::u16string name = item_text(page, kSchemeList, entry);
        // Remembered as the name save_scheme() will propose; this happens before the read, so a
        // scheme that cannot be read still leaves its name here.
        lstrcpynW(s.last_chosen, name.c_str(), kSchemeNameChars);
        // On a failed read the working scheme and the other controls stay as they were.
        if (!LXReadScheme(name.c_str(), &scheme)) return;
    } else {
        LXGetCurrentScheme(&scheme);
    }
    SendMessageW(page, LXM_SETSTATE, reinterpret_cast<WPARAM>(&scheme), 0);
}

// Asks for a name, starting from the stored scheme last chosen, and saves the working scheme under
// it. If the prompt returns false, neither the list nor the store changes.
void save_scheme(HWND page) {
    AppearanceState& s = Appearance();
    WCHAR name[kSchemeNameChars + 1] = {};
    lstrcpynW(name, s.last_chosen, kSchemeNameChars);
    // teardown() can run while the prompt is open and gives up the page's own references to both
    // libraries, so they are held here for as long as the prompt uses them.
    applet::ModuleHold dialogs(s.dialogs), strings(s.strings);
    if (!PromptForValueFromResource(page, s.dialogs, s.strings, kPromptTemplate, kPromptEdit, kPromptText,
                                    kPromptCaption, kPromptQuestion, kOkLabel, kCancelLabel,
                                    kNameErrorCaption, kNameErrorText, name, kSchemeNameChars))
        return;
    page = s.page; // the page may have been rebuilt while the prompt ran
    // teardown() leaves the page handle null; with no new page there is neither a list to extend
    // nor a working scheme to save.
    if (!page) return;
    // CB_FINDSTRINGEXACT ignores case, so saving "blue" when "Blue" is listed adds no second
    // entry.
    if (item_message(page, kSchemeList, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)) == CB_ERR)
        item_message(page, kSchemeList, CB_ADDSTRING, 0, LPARAM(name));
    LXSaveScheme(name, &s.working);
}

void delete_scheme(HWND page) {
    WCHAR name[kSchemeNameChars + 1] = {};
    if (!DeleteSelectedComboItemWithWarning(page, kSchemeList, Appearance().strings, kDeleteQuestion,
                                            kDeleteCaption, name, kSchemeNameChars))
        return;
    // The stored scheme goes only after the helper has reported success for the list entry. The
    // scheme in force then becomes the working one, since the deleted entry can no longer be shown
    // as chosen.
    LXDeleteScheme(name);
    LXScheme scheme{};
    LXGetCurrentScheme(&scheme);
    SendMessageW(page, LXM_SETSTATE, reinterpret_cast<WPARAM>(&scheme), 0);
}

// The colour number of the chosen button's part for the element shown.
int part_colour(HWND page, int button) {
    const AppearanceElement& e = kAppearanceElements[current_element(page)];
    return button == kColour1 ? e.fill : e.text;
}

using ChooseColour = BOOL (*)(LPCHOOSECOLORW);

// commdlg.dll for one colour dialog.
class CommonDialogs {
  public:
    // A failed load leaves module_ null; choose() then returns null and edit_colour() stops
    // without opening a dialog.
    CommonDialogs() : module_(LoadLibraryW(u"commdlg.dll")) {}
    ~CommonDialogs() {
        if (module_) FreeLibrary(module_);
    }
    // The destructor frees the module, so a copy would free it a second time.
    CommonDialogs(const CommonDialogs&) = delete;
    CommonDialogs& operator=(const CommonDialogs&) = delete;
    ChooseColour choose() const {
        return module_ ? reinterpret_cast<ChooseColour>(GetProcAddressW(module_, u"ChooseColorW")) : nullptr;
    }

  private:
    HMODULE module_;
};

// Lets the user pick a new colour for one part of the selected element and writes it to the
// working scheme. The part is a system colour number, so elements that share a number change
// together: taskbar and button both use 15 for their fill.
void edit_colour(HWND page, int button) {
    AppearanceState& s = Appearance();
    int colour = part_colour(page, button);
    if (colour == kNoPart) return;
    // Must stay in scope until the dialog has returned, because its destructor unloads the code
    // that choose points to.
    CommonDialogs commdlg;
    ChooseColour choose = commdlg.choose();
    if (!choose) return;
    CHOOSECOLORW record = ColourDialogRecord(page, s.working.Colors[colour], s.custom);
    if (!choose(&record)) return;
    // The custom colours are stored once the dialog is accepted, before the comparison below, so
    // they are kept even when the part's own colour did not change.
    RegSetValue(HKEY_CURRENT_USER, kAppearanceKey, kCustomValue, REG_BINARY, s.custom, sizeof s.custom);
    if (record.rgbResult == s.working.Colors[colour]) return;
    s.working.Colors[colour] = record.rgbResult;
    reload(page);
}

// Writes one font control's new value into the scheme font of the selected element and reloads the
// page. Several elements share an entry, so changing the window's font also changes the button's:
// both use font 0.
void edit_font(HWND page, int control) {
    int font = kAppearanceElements[current_element(page)].font;
    if (font == kNoPart) return;
    LXSchemeFont& f = Appearance().working.Fonts[font];
    if (control == kFaceList) {
        int entry = selected(page, kFaceList);
        if (entry < 0) return;
        std::u16string face = item_text(page, kFaceList, entry);
        // Clearing the field first leaves nothing of a longer name behind the new terminator.
        // Writing "Tahoma" straight over "Courier New" would keep " New" after it.
        std::memset(f.Nm, 0, sizeof f.Nm);
        lstrcpynW(f.Nm, face.c_str(), LX_FONT_NAME_CHARS);
    } else if (control == kSizeList) {
        int entry = selected(page, kSizeList);
        if (entry < 0) return;
        // The entry's data is what gets converted, together with the font as it stands; the text
        // in the list is for display only.
        f.Ht = HeightForSizeData(f, item_message(page, kSizeList, CB_GETITEMDATA, WPARAM(entry)));
    } else if (control == kBold) {
        f.Wt = IsDlgButtonChecked(page, kBold) == BST_CHECKED ? kBoldWeight : kNormalWeight;
    } else {
        f.It = IsDlgButtonChecked(page, kItalic) == BST_CHECKED ? 1 : 0;
    }
    reload(page);
}

// Draws a black frame over the button face and fills the inside with the part's colour from the
// working scheme. An element without that part shows the plain face.
void draw_colour_button(HWND page, const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old_brush = SelectObject(dc, face);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // The old pen and brush go back before DeleteObject, as a brush must not be deleted while
    // selected into a device context.
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(face);
    int colour = part_colour(page, int(item.CtlID));
    if (colour == kNoPart) return;
    // Rectangle() draws its border in column right - 1 and row bottom - 1, and FillRect() stops
    // short of its right and bottom edges, so moving each side in by one leaves the border
    // visible.
    RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    HBRUSH fill = CreateSolidBrush(Appearance().working.Colors[colour]);
    FillRect(dc, &inside, fill);
    DeleteObject(fill);
}

void draw_scheme_button(HWND page, const DRAWITEMSTRUCT& item) {
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_STATIC));
    HDC screen = GetDC(nullptr);
    // Scales the icon with the screen's resolution: 16 * 120 / 96 gives 20 pixels at 120 dpi. The
    // multiplication comes first because 120 / 96 alone would be cut down to 1.
    int size_x = kIconSize * GetDeviceCaps(screen, LOGPIXELSX) / kDpi;
    int size_y = kIconSize * GetDeviceCaps(screen, LOGPIXELSY) / kDpi;
    ReleaseDC(nullptr, screen);
    const RECT& r = item.rcItem;
    UINT icon = item.CtlID == UINT(kSaveScheme) ? 20000 : 20001;
    // Half of the space left over on each axis centres the icon: a 40-pixel button with a 16-pixel
    // icon gives an offset of 12.
    DrawDlgItemIconFromResource(page, int(item.CtlID), applet::applet_instance(page), icon, size_x, size_y,
                                (r.right - r.left - size_x) / 2, (r.bottom - r.top - size_y) / 2);
}

// Builds the page's contents, then loads the scheme in force. The lists, the preview and the
// custom colours come first, because loading selects entries in those lists and repaints the
// preview.
BOOL init(HWND page) {
    AppearanceState& s = Appearance();
    s = AppearanceState{};
    s.page = page;
    s.strings = LoadLibraryForLanguageAndAspectRatio(u"HLXString.dll");
    s.dialogs = LoadLibraryForLanguageAndAspectRatio(u"HLXDialog.dll");
    // The page still opens without its libraries, but stays inert: AppearancePageProc() ignores
    // commands and answers 0 to LXM_SETSTATE. teardown() frees whichever library did load.
    if (!s.strings || !s.dialogs) return TRUE;
    fill_scheme_list(page);
    for (const Label& l : kLabels)
        SetDlgItemTextFromResource(page, l.control, s.strings, l.string);
    HINSTANCE instance = applet::applet_instance(page);
    RegisterPreviewClass(instance);
    s.preview = CreatePreview(page, kPreviewFrame, instance);
    for (size_t i = 0; i < kAppearanceElements.size(); ++i)
        AddStringFromResource(page, kElementList, s.strings, kAppearanceElements[i].caption, LPARAM(i));
    item_message(page, kElementList, CB_SETCURSEL, 0);
    fill_faces(page);
    // White is handed to the read as the default for all sixteen custom colours, for when none are
    // stored.
    COLORREF whites[kCustomColours];
    for (COLORREF& c : whites)
        c = kWhite;
    RegGetValue(HKEY_CURRENT_USER, kAppearanceKey, kCustomValue, whites, s.custom, sizeof s.custom);
    LXScheme current{};
    LXGetCurrentScheme(&current);
    SendMessageW(page, LXM_SETSTATE, reinterpret_cast<WPARAM>(&current), 0);
    return TRUE;
}

// Undoes init(). The preview window goes before its class, since a class cannot be unregistered
// while a window of it exists. The final reset nulls the handles, which save_scheme() and the
// message guards test.
void teardown(HWND page) {
    AppearanceState& s = Appearance();
    if (s.preview) DestroyWindow(s.preview);
    UnregisterPreviewClass(applet::applet_instance(page));
    if (s.strings) FreeLibrary(s.strings);
    if (s.dialogs) FreeLibrary(s.dialogs);
    s = AppearanceState{};
}

// Records which chooser entry the applied scheme goes by, for last_applied_name() to read back. If
// no entry is selected the old value is removed, so that it does not name a scheme no longer in
// use.
void applied(HWND page) {
    int entry = selected(page, kSchemeList);
    if (entry < 0) {
        RegDeleteVal(HKEY_CURRENT_USER, kAppearanceKey, kCurrentValue);
        return;
    }
    std::u16string name = item_text(page, kSchemeList, entry);
    // The size is in bytes and includes the terminator: a name of 4 characters takes 10 bytes.
    RegSetValue(HKEY_CURRENT_USER, kAppearanceKey, kCurrentValue, REG_SZ, name.c_str(),
                DWORD((name.size() + 1) * sizeof(WCHAR)));
}

void command(HWND page, int id, int code) {
    switch (id) {
    case kSchemeList:
        if (code == CBN_SELCHANGE) choose_scheme(page);
        break;
    case kElementList:
        if (code == CBN_SELCHANGE) show_element(page);
        break;
    case kFaceList:
    case kSizeList:
        if (code == CBN_SELCHANGE) edit_font(page, id);
        break;
    case kBold:
    case kItalic:
        if (code == BN_CLICKED) edit_font(page, id);
        break;
    case kColour1:
    case kColour2:
        if (code == BN_CLICKED) edit_colour(page, id);
        break;
    case kSaveScheme:
        if (code == BN_CLICKED) save_scheme(page);
        break;
    case kDeleteScheme:
        if (code == BN_CLICKED) delete_scheme(page);
        break;
    default:
        break;
    }
}

// A private message's answer, through the dialog result.
INT_PTR answer(HWND page, LONG_PTR result) {
    // A dialog procedure's return value only tells that the message was handled; the sender of the
    // message receives what is stored here.
    SetWindowLongPtrW(page, DWL_MSGRESULT, result);
    return TRUE;
}

} // namespace

// The record is created on the first call and shared by the page and its preview. There is one per
// module, so two pages alive at once would overwrite each other's state.
AppearanceState& Appearance() {
    static AppearanceState state;
    return state;
}

INT_PTR CALLBACK AppearancePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    AppearanceState& s = Appearance();
    switch (message) {
    case WM_INITDIALOG:
        return init(page);
    case WM_DESTROY:
        teardown(page);
        return FALSE;
    case WM_COMMAND:
        // Creating and filling controls can send notifications before the libraries are there;
        // these are taken as handled and dropped.
        if (s.strings && s.dialogs) command(page, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (item->CtlID == UINT(kColour1) || item->CtlID == UINT(kColour2)) {
            draw_colour_button(page, *item);
        } else if (item->CtlID == UINT(kSaveScheme) || item->CtlID == UINT(kDeleteScheme)) {
            draw_scheme_button(page, *item);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    case LXM_GETSTATE:
        // The caller passes the address of an LXScheme to fill in wparam; null is answered with 0
        // and copies nothing.
        if (!wparam) return answer(page, 0);
        std::memcpy(reinterpret_cast<void*>(wparam), &s.working, sizeof s.working);
        return answer(page, 1);
    case LXM_SETSTATE:
        if (!wparam || !s.strings || !s.dialogs) return answer(page, 0);
        load_scheme(page, *reinterpret_cast<const LXScheme*>(wparam));
        return answer(page, 1);
    case LXM_APPLIED:
        if (s.strings && s.dialogs) applied(page);
        return answer(page, 1);
    case LXM_RELOAD:
    case LXM_CREATESAMPLES:
        if (!s.strings || !s.dialogs) return answer(page, 0);
        // Samples are written first so that the list refilled below already includes them. Both
        // messages then reload the working scheme, which keeps unsaved edits and selects a chooser
        // entry again.
        if (message == LXM_CREATESAMPLES) LXCreateSampleSchemes(0);
        fill_scheme_list(page);
        reload(page);
        return answer(page, 1);
    default:
        return FALSE;
    }
}
