// The classes every boot starts with: the dialog class and the controls.
#include "control_state.h"
#include "dialog_state.h"
#include "window_manager.h"

#include <ce/controls.h>

namespace gwes {
namespace {

struct SystemClass {
    const char16_t* name;
    WNDPROC proc;
    // Extra bytes kept with each window of the class; only the dialog class asks for some.
    int window_extra;
    int background; // COLOR_ index, or -1 for none
};
constexpr SystemClass kSystemClasses[] = {
    {kDialogClass, DefDlgProcW, DLGWINDOWEXTRA, -1},
    {WC_BUTTON, button_proc, 0, -1},
    {WC_STATIC, static_proc, 0, -1},
    {WC_EDIT, edit_proc, 0, -1},
    {WC_LISTBOX, list_box_proc, 0, -1},
    {WC_COMBOBOX, combo_box_proc, 0, -1},
    {u"ComboLBox", combo_list_proc, 0, -1},
};

} // namespace

void add_system_classes(WindowManager& wm) {
    for (const SystemClass& c : kSystemClasses) {
        auto cls = std::make_shared<WindowClass>();
        cls->name = c.name;
        cls->proc = c.proc;
        cls->window_extra = c.window_extra;
        // A global class can be used by every module in a process, not just by the one that
        // registered it.
        cls->style = CS_GLOBALCLASS;
        // A class background given as a colour is the index plus one, because index 0 would
        // otherwise look like a null brush.
        if (c.background >= 0) cls->background = reinterpret_cast<HBRUSH>(UINT_PTR(c.background + 1));
        cls->atom = wm.next_atom++;
        wm.classes.push_back(cls);
    }
}

void notify_parent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    // A control without a parent reports to its owner; with neither, nothing is sent.
    if (!parent) parent = GetWindow(control, GW_OWNER);
    if (parent)
        SendMessageW(parent, WM_COMMAND, MAKELONG(WORD(GetDlgCtrlID(control)), code),
                     reinterpret_cast<LPARAM>(control));
}

// Asks the parent first. A nonzero answer is used as the brush, and the DC keeps whatever colours
// the parent set; otherwise the text and background colours are set here to match the brush
// returned.
HBRUSH parent_brush(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                                          reinterpret_cast<LPARAM>(control))
                           : 0;
    if (brush) return reinterpret_cast<HBRUSH>(brush);
    bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    return GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE);
}

HFONT control_font(HFONT chosen) {
    return chosen ? chosen : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The count is limited to the string's length: 10 for a text of 3 measures 3. An empty range is 0
// without asking the DC.
int text_width(HDC dc, const std::u16string& text, size_t count) {
    if (!count) return 0;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(std::min(count, text.size())), &size);
    return size.cx;
}

} // namespace gwes
