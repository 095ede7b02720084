// Dialogs from templates (the bytes windres writes for DIALOG): item places in dialog units of
// the template's font, WM_INITDIALOG and the first focus, the modal loop with its disabled owner
// and EndDialog's value, Return and Escape, and the controls' behaviour under taps and keys.
#include "window_support.h"

#include <ce/controls.h>
#include <ce/keybd.h>
#include <cehost/controls.h>
#include <cehost/input.h>

#include <cstring>
#include <functional>

namespace gwestest {
namespace {

// A DLGTEMPLATE with its items, laid out as windres lays them out.
class TemplateBytes {
  public:
    // Writes the DLGTEMPLATE header in field order: style, extended style, item count, place,
    // menu, class, title. A point size of 0 leaves out both the font data and DS_SETFONT. The two
    // must go together, because a reader uses the flag to decide whether a size and face follow
    // the title.
    TemplateBytes(DWORD style, short x, short y, short cx, short cy, const std::u16string& title,
                  WORD point_size = 0, const std::u16string& face = u"") {
        put(style | (point_size ? DS_SETFONT : 0));
        put(DWORD(0));
        // An offset and not a pointer, since later appends may move the vector's storage. item()
        // uses it to raise the count in place.
        count_at_ = bytes_.size();
        put(WORD(0));
        for (short v : {x, y, cx, cy})
            put(WORD(v));
        put(WORD(0)); // no menu
        put(WORD(0)); // the dialog class
        put_string(title);
        if (point_size) {
            put(point_size);
            put_string(face);
        }
    }
    // An item of an ordinal class (0x80 BUTTON ... 0x85 COMBOBOX).
    TemplateBytes& item(WORD ordinal_class, WORD id, DWORD style, short x, short y, short cx, short cy,
                        const std::u16string& text) {
        // An item must start on a DWORD boundary counted from the start of the template, and the
        // strings before it can have any length. Padding goes in front of an item, so the last one
        // gets no trailing bytes.
        while (bytes_.size() % 4)
            bytes_.push_back(0);
        put(style | WS_CHILD | WS_VISIBLE);
        put(DWORD(0));
        for (short v : {x, y, cx, cy})
            put(WORD(v));
        put(id);
        // 0xFFFF says that the next WORD is a class ordinal and not the first character of a class
        // name.
        put(WORD(0xFFFF));
        put(ordinal_class);
        put_string(text);
        // No creation data follows the item.
        put(WORD(0));
        // The header's count goes up with each item appended, so the template is consistent after
        // any number of item() calls.
        WORD count;
        std::memcpy(&count, bytes_.data() + count_at_, 2);
        ++count;
        std::memcpy(bytes_.data() + count_at_, &count, 2);
        return *this;
    }
    // Valid only after done(), which fills aligned_. The pointer belongs to this object and dies
    // with it or with the next done().
    LPCDLGTEMPLATE get() const { return reinterpret_cast<LPCDLGTEMPLATE>(aligned_.data()); }
    // Copies the bytes into DWORD storage, because a template must be DWORD-aligned in memory and
    // a byte vector does not promise that. The size rounds up: 50 bytes take 13 DWORDs. Items
    // added later are not seen by get() until done() runs again.
    TemplateBytes& done() {
        aligned_.assign((bytes_.size() + 3) / 4, 0);
        std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
        return *this;
    }

  private:
    // Appends the value's own bytes, so the argument's type sets the field's width: WORD(0) adds
    // two bytes and DWORD(0) four. The casts at the calls are therefore part of the layout.
    template <class T> void put(T v) {
        const BYTE* p = reinterpret_cast<const BYTE*>(&v);
        bytes_.insert(bytes_.end(), p, p + sizeof v);
    }
    // Writes UTF-16 units and a terminating zero. An empty string is just the zero WORD.
    void put_string(const std::u16string& s) {
        for (char16_t c : s)
            put(WORD(c));
        put(WORD(0));
    }
    std::vector<BYTE> bytes_;
    std::vector<DWORD> aligned_;
    size_t count_at_ = 0;
};

constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kCombo = 0x85;

// What the test dialog's procedure heard: "command ID CODE", "draw ID L,T,R,B".
std::vector<std::string>& heard() {
    // The dialog procedure receives no pointer to the test, so the two share this log. SetUp
    // empties it, and tests clear it again before the part they want to check.
    static std::vector<std::string> lines;
    return lines;
}
// The WM_CTLCOLOR* messages the procedure got: "MESSAGE ID".
std::vector<std::string>& colours() {
    // SetUp leaves this log alone; the painting test clears it before it creates its dialog.
    static std::vector<std::string> lines;
    return lines;
}
// When set, the procedure records in WM_INITDIALOG whether this window is enabled. SetUp resets it
// to null, which turns the record off.
HWND g_owner = nullptr;
BOOL g_owner_enabled_in_dialog = TRUE;
// What WM_INITDIALOG returns: TRUE lets the dialog manager set the first focus, FALSE leaves the
// focus alone.
BOOL g_init_answer = TRUE;

BOOL test_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        // Sampled here because the owner is disabled only while the modal dialog runs; after the
        // call returns it is enabled again.
        if (g_owner) g_owner_enabled_in_dialog = IsWindowEnabled(g_owner);
        // A nonzero creation parameter is a virtual key. It is posted and not sent, so it waits in
        // the queue until the modal loop runs and translates it as a real key press. With no focus
        // window the dialog itself gets it.
        if (lparam) PostMessageW(GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, WPARAM(lparam), 0);
        return g_init_answer;
    case WM_COMMAND:
        heard().push_back("command " + std::to_string(LOWORD(wparam)) + " " + std::to_string(HIWORD(wparam)));
        // The result is offset by 100, so IDOK (1) gives 101 and IDCANCEL (2) gives 102. Neither
        // can be confused with 0 or with the -1 of a dialog that could not be created.
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dialog, 100 + LOWORD(wparam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        // lparam is the window being coloured. For WM_CTLCOLORDLG that is the dialog itself, whose
        // ID reads as 0.
        colours().push_back(std::to_string(message) + " " + std::to_string(GetDlgCtrlID(HWND(lparam))));
        return FALSE; // the system's colours
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        heard().push_back("draw " + std::to_string(d->CtlID) + " " + std::to_string(d->rcItem.left) + "," +
                          std::to_string(d->rcItem.top) + "," + std::to_string(d->rcItem.right) + "," +
                          std::to_string(d->rcItem.bottom));
        return TRUE;
    }
    }
    return FALSE;
}

class Dialogs : public WindowDevice {
  protected:
    void SetUp() override {
        WindowDevice::SetUp();
        heard().clear();
        g_owner = nullptr;
        g_init_answer = TRUE;
    }
    // A failed ASSERT leaves only this function, so the calling test goes on after recording the
    // failure.
    static void settle() { ASSERT_TRUE(cehost::wait_device_idle()); }
    // Taps the middle of the control's window rectangle, which is already in the screen
    // coordinates that touch_screen takes.
    void tap(HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        tap_at(c);
    }
    void tap_at(POINT c) {
        // Pen down, then pen up. Each half is settled and pumped before the next, so the control
        // has handled the press when the release arrives.
        for (bool down : {true, false}) {
            cehost::touch_screen(c.x, c.y, down);
            settle();
            pump();
        }
    }
    // The probe's page: every control kind, at places in dialog units.
    static TemplateBytes page() {
        // Tests rely on details of this page: 12 is disabled, 13 has no WS_TABSTOP, 10 has
        // SS_NOTIFY so that it reports taps, and 16 is the combo box with an edit child. Changing
        // an item's order, place or style changes the expected values below.
        TemplateBytes t(WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, u"Page", 8, u"Tahoma");
        t.item(kStatic, 10, SS_NOTIFY, 4, 4, 60, 8, u"Label")
            .item(kButton, 11, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 16, 60, 10, u"Check")
            .item(kButton, 12, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 70, 16, 40, 14, u"Off")
            .item(kButton, 13, BS_OWNERDRAW, 116, 16, 40, 14, u"")
            .item(kEdit, 14, WS_TABSTOP | WS_BORDER, 4, 34, 60, 12, u"")
            .item(kCombo, 15, CBS_DROPDOWNLIST | WS_TABSTOP, 70, 34, 60, 12, u"")
            .item(kCombo, 16, CBS_DROPDOWN | WS_TABSTOP, 4, 50, 60, 12, u"")
            .item(kListBox, 17, LBS_NOTIFY | WS_BORDER | WS_TABSTOP, 70, 50, 60, 40, u"");
        // Returns a copy, which carries its own aligned_ buffer, so get() on the result does not
        // point into the local object.
        return t.done();
    }
};

TEST_F(Dialogs, ItemsStandAtTheirDialogUnitsInTheTemplateFont) {
    TemplateBytes t = page();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    // 8 points at 96 pixels per inch: an 11-pixel DejaVu Sans, whose average character is 7
    // pixels wide and whose lines are 14 high: a dialog unit is 7/4 across and 14/8 down.
    RECT unit{4, 8, 0, 0};
    // Mapping 4 units across and 8 down gives the base units themselves: 4 * 7 / 4 = 7 and 8 * 14
    // / 8 = 14.
    ASSERT_TRUE(MapDialogRect(dialog, &unit));
    EXPECT_EQ(unit.left, 7);
    EXPECT_EQ(unit.top, 14);
    struct Place {
        int id;
        RECT r; // in the dialog's client area: x * 7 / 4, y * 14 / 8, rounded down
    };
    // Item 12 at (70, 16) sized 40 x 14 shows the rounding: 70 * 7 / 4 = 122.5 gives left 122, the
    // width is 70, so right is 192. The height 14 * 14 / 8 = 24.5 gives 24, so bottom is 28 + 24 =
    // 52.
    const Place places[] = {
        {10, {7, 7, 112, 21}},  {11, {7, 28, 112, 45}},    {12, {122, 28, 192, 52}},
        {14, {7, 59, 112, 80}}, {17, {122, 87, 227, 157}},
    };
    for (const Place& p : places) {
        HWND item = GetDlgItem(dialog, p.id);
        ASSERT_NE(item, nullptr) << p.id;
        RECT r;
        GetWindowRect(item, &r);
        // A RECT is two POINTs in a row, so a count of 2 maps both corners from the screen to the
        // dialog's client area.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, p.r.left) << p.id;
        EXPECT_EQ(r.top, p.r.top) << p.id;
        EXPECT_EQ(r.right, p.r.right) << p.id;
        EXPECT_EQ(r.bottom, p.r.bottom) << p.id;
        EXPECT_EQ(GetDlgCtrlID(item), p.id);
    }
    RECT client;
    GetClientRect(dialog, &client);
    // The template's size is that of the client area: 160 * 7 / 4 = 280 and 120 * 14 / 8 = 210.
    EXPECT_EQ(client.right, 280);
    EXPECT_EQ(client.bottom, 210);
    // The first tab stop has the focus: the check box.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
    EXPECT_EQ(GetDlgItem(dialog, 99), nullptr);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, InitDialogAnsweringFalseKeepsTheFocusWhereItIs) {
    g_init_answer = FALSE;
    TemplateBytes t = page();
    // Starting with no focus makes a focus set by the dialog manager visible in the check below.
    SetFocus(nullptr);
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, AControlTemplateMakesAChildPageWithoutACaption) {
    HWND parent = make(u"parent", WS_VISIBLE, {0, 0, 200, 200});
    // DS_CONTROL has to win over the caption and popup styles given with it. No point size is
    // passed, so the page uses the system font and GetDialogBaseUnits applies to it.
    TemplateBytes t(DS_CONTROL | WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_VISIBLE, 4, 8, 40, 40, u"Page");
    t.item(kEdit, 5, WS_TABSTOP, 0, 0, 20, 12, u"").done();
    HWND page = CreateDialogIndirectParamW(nullptr, t.get(), parent, test_dialog_proc, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), parent);
    LONG style = GetWindowLongW(page, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    // WS_CAPTION is made of two bits, and this requires both to be gone along with WS_POPUP.
    EXPECT_FALSE(style & (WS_CAPTION | WS_POPUP));
    // At (4, 8) dialog units of the system font in the parent's client area.
    LONG units = GetDialogBaseUnits();
    POINT at{0, 0};
    MapWindowPoints(page, parent, &at, 1);
    // 4 units across are one full base width and 8 down one full base height.
    EXPECT_EQ(at.x, 4 * LOWORD(units) / 4);
    EXPECT_EQ(at.y, 8 * HIWORD(units) / 8);
}

TEST_F(Dialogs, TabMovesTheFocusAlongTheTabStopsSkippingDisabledOnes) {
    TemplateBytes t = page();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    // 11 (check box), then 14 (edit): 12 is disabled, 13 is no tab stop; the editable combo box
    // (16) gives its edit child the focus, and the list box (17) comes after the combo box.
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        // Recorded before the Tab, so the first entry is the initial focus and the sixth shows the
        // wrap back to the check box.
        order.push_back(GetDlgCtrlID(GetFocus()));
        // The message is built by hand and given straight to IsDialogMessageW, without passing
        // through the queue.
        MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(dialog, &msg));
    }
    // 1001 is the ID of the edit child inside combo box 16, since the focus is on the child and
    // not on the combo box.
    EXPECT_EQ(order, (std::vector<int>{11, 14, 15, 1001, 17, 11}));
    // A message for no window does not belong to the dialog, so it is refused and left for the
    // caller to dispatch.
    MSG elsewhere{nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageW(dialog, &elsewhere));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, PaintingAsksTheDialogForEachControlsColours) {
    TemplateBytes t = page();
    colours().clear();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    // The colour messages come with painting, so the log is read only after the pump.
    pump();
    // Builds the line exactly as test_dialog_proc writes it; the two formats must stay the same.
    auto asked = [](UINT message, int id) {
        std::string line = std::to_string(message) + " " + std::to_string(id);
        return std::find(colours().begin(), colours().end(), line) != colours().end();
    };
    EXPECT_TRUE(asked(WM_CTLCOLORDLG, 0)); // its own background
    EXPECT_TRUE(asked(WM_CTLCOLORSTATIC, 10));
    EXPECT_TRUE(asked(WM_CTLCOLORSTATIC, 11)); // a check box
    EXPECT_TRUE(asked(WM_CTLCOLORBTN, 12));    // a push button
    EXPECT_TRUE(asked(WM_CTLCOLOREDIT, 14));
    EXPECT_FALSE(asked(WM_CTLCOLORBTN, 13)) << "an owner-drawn button draws itself";
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ModalDialogDisablesItsOwnerAndReturnsEndDialogsValue) {
    struct Case {
        WPARAM key; // posted to the focus from WM_INITDIALOG
        INT_PTR result;
    };
    const Case cases[] = {{VK_RETURN, 100 + IDOK}, {VK_ESCAPE, 100 + IDCANCEL}};
    HWND owner = make(u"owner", WS_VISIBLE, {0, 0, 50, 50});
    g_owner = owner;
    for (const Case& c : cases) {
        // The template has no button, so the IDOK and IDCANCEL commands come from the dialog
        // manager's handling of Return and Escape.
        TemplateBytes t(WS_POPUP | WS_CAPTION, 10, 10, 100, 60, u"Modal");
        t.item(kEdit, 5, WS_TABSTOP, 4, 4, 60, 12, u"").done();
        // Reset for each case, so that a FALSE afterwards was written during this run.
        g_owner_enabled_in_dialog = TRUE;
        heard().clear();
        // Blocks in the modal loop until the posted key leads to EndDialog. For VK_RETURN the path
        // is WM_COMMAND with IDOK, then EndDialog with 101, which is returned here.
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, t.get(), owner, test_dialog_proc, LPARAM(c.key)),
                  c.result);
        EXPECT_FALSE(g_owner_enabled_in_dialog);
        EXPECT_TRUE(IsWindowEnabled(owner));
        ASSERT_FALSE(heard().empty());
        EXPECT_EQ(heard().back(), "command " + std::to_string(c.result - 100) + " 0");
    }
    // A null template creates no dialog and returns -1.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, owner, test_dialog_proc, 0), -1);
}

TEST_F(Dialogs, ItemCallsReadAndWriteTheControls) {
    TemplateBytes t = page();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(SetDlgItemInt(dialog, 14, UINT(-12), TRUE));
    BOOL ok = FALSE;
    EXPECT_EQ(int(GetDlgItemInt(dialog, 14, &ok, TRUE)), -12);
    EXPECT_TRUE(ok);
    // Read as unsigned, "-12" is not a number: the result is 0 and ok is FALSE. Only ok tells this
    // from a real 0.
    EXPECT_EQ(GetDlgItemInt(dialog, 14, &ok, FALSE), 0u);
    EXPECT_FALSE(ok);
    WCHAR text[8];
    // The length of "Label" without its terminator.
    EXPECT_EQ(GetDlgItemTextW(dialog, 10, text, 8), 5u);
    EXPECT_TRUE(CheckDlgButton(dialog, 11, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 11), BST_CHECKED);
    // CB_ADDSTRING returns the new item's index, 0 for the first.
    EXPECT_EQ(SendDlgItemMessageW(dialog, 15, CB_ADDSTRING, 0, LPARAM(u"b")), 0);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 15, CB_GETCOUNT, 0, 0), 1);
    SetWindowLongPtrW(dialog, DWL_USER, 77);
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWL_USER), 77);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ControlsAnswerTapsAsAPersonUsesThem) {
    TemplateBytes t = page();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    pump();
    // The owner-drawn button was asked to draw itself over its whole client area: 70 x 24.
    EXPECT_NE(std::find(heard().begin(), heard().end(), "draw 13 0,0,70,24"), heard().end())
        << testing::PrintToString(heard());
    heard().clear();
    // A check box flips and says so once per tap; a disabled button ignores taps.
    HWND check = GetDlgItem(dialog, 11);
    tap(check);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    tap(check);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    tap(GetDlgItem(dialog, 12));
    tap(GetDlgItem(dialog, 10)); // SS_NOTIFY
    // The check box reports both taps and the label one, with code 0 for a click. The disabled
    // button between them adds no line.
    EXPECT_EQ(heard(), (std::vector<std::string>{"command 11 0", "command 11 0", "command 10 0"}));
    heard().clear();
    // The drop-down list: a tap opens it, a tap on the second row picks it.
    HWND combo = GetDlgItem(dialog, 15);
    for (const char16_t* item : {u"One", u"Two", u"Three"})
        SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(item));
    tap(combo);
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT r;
    GetWindowRect(combo, &r);
    LONG row = 14 + 2; // the font's height and the row's padding
    // One pixel past the combo box's bottom edge, then one whole row of 16 and half of the next: 1
    // + 16 + 8 = 25 below the edge, within the second row.
    tap_at(POINT{(r.left + r.right) / 2, r.bottom + 1 + row + row / 2});
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    // CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE once, CBN_CLOSEUP.
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"command 15 3", "command 15 7", "command 15 1", "command 15 8"}));
    heard().clear();
    // A tap outside the open list closes it and keeps the selection.
    tap(combo);
    // The dialog's client area is 210 high, so y = 300 is below it, and x = 2 is left of the combo
    // box.
    tap_at(POINT{2, 300});
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    DestroyWindow(dialog);
}

// A dropped list longer than its eight rows scrolls by its bar, by its top index and by the
// arrow keys, and its fifteenth item can be tapped and chosen.
TEST_F(Dialogs, ALongDroppedListScrollsToItsFifteenthItem) {
    TemplateBytes t(WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, u"Long", 8, u"Tahoma");
    t.item(kCombo, 20, CBS_DROPDOWNLIST | WS_TABSTOP, 4, 4, 80, 12, u"").done();
    // Zero-based index of the fifteenth item. Eight rows show top to top + 7, so a scroll brings
    // it into view when top ends between 7 and 14.
    constexpr int kWanted = 14;
    struct Case {
        const char* name;
        std::function<void(HWND combo, const cehost::ScrollBarView& bar)> scroll;
    };
    Case cases[] = {
        {"taps on the down arrow",
         [&](HWND combo, const cehost::ScrollBarView&) {
             // Seven steps of one row take top from 0 to 7, the smallest top that shows index 14.
             // The bar is read afresh for each tap and the one passed in is not used.
             for (int i = 0; i < 7; ++i) {
                 auto bar = cehost::scroll_bar_view(cehost::list_contents(combo)->list, true);
                 tap_at(POINT{(bar->forward_arrow.left + bar->forward_arrow.right) / 2,
                              (bar->forward_arrow.top + bar->forward_arrow.bottom) / 2});
             }
         }},
        {"a tap on the track below the thumb",
         [&](HWND, const cehost::ScrollBarView& bar) {
             // A rectangle's bottom is exclusive, so the last row of pixels in the track is at
             // bottom - 1.
             tap_at(POINT{(bar.forward_page.left + bar.forward_page.right) / 2, bar.forward_page.bottom - 1});
         }},
        {"the thumb dragged to the bottom",
         [&](HWND, const cehost::ScrollBarView& bar) {
             LONG x = (bar.thumb.left + bar.thumb.right) / 2, y = (bar.thumb.top + bar.thumb.bottom) / 2;
             // Press, move and release are settled one by one so that they arrive as separate
             // events. The pen keeps its x and moves down by the bar's travel from the middle of
             // the thumb.
             cehost::touch_screen(x, y, true);
             settle();
             cehost::touch_screen(x, y + bar.travel, true);
             settle();
             cehost::touch_screen(x, y + bar.travel, false);
             settle();
             pump();
         }},
        {"LB_SETTOPINDEX",
         [&](HWND combo, const cehost::ScrollBarView&) {
             // Rows 10 to 17 are then shown, which includes index 14. The message returns 0 on
             // success.
             EXPECT_EQ(SendMessageW(cehost::list_contents(combo)->list, LB_SETTOPINDEX, 10, 0), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each way of scrolling, so that each starts with the list at its top and
        // nothing selected.
        HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
        ASSERT_NE(dialog, nullptr);
        HWND combo = GetDlgItem(dialog, 20);
        for (int i = 0; i < 20; ++i) {
            std::u16string item = u"Item " + std::u16string(1, char16_t(u'A' + i));
            SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(item.c_str()));
        }
        pump();
        tap(combo);
        auto list = cehost::list_contents(combo);
        ASSERT_TRUE(list && list->drop_rows);
        auto bar = cehost::scroll_bar_view(list->list, true);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->page, 8);
        // The greatest top index: 20 items less the 8 visible rows.
        EXPECT_EQ(bar->limit, 12);
        EXPECT_EQ(list->top, 0);
        // Cleared after the list opens, so the count below covers the scrolling and the choice.
        // One CBN_SELCHANGE in total means that scrolling did not report a selection.
        heard().clear();
        c.scroll(combo, *bar);
        ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        // Fetched again, since the earlier contents describe the list before it scrolled. The
        // list's message, its contents and the bar must then agree on the top row.
        list = cehost::list_contents(combo);
        int top = int(SendMessageW(list->list, LB_GETTOPINDEX, 0, 0));
        EXPECT_EQ(top, list->top);
        EXPECT_EQ(cehost::scroll_bar_view(list->list, true)->pos, top);
        // Fatal, because the tap position below makes sense only while the wanted row is visible.
        ASSERT_TRUE(top <= kWanted && kWanted < top + 8) << top;
        const RECT& rows = *list->drop_rows;
        // The middle of the wanted row, counted from the first visible one: with top at 10 it is
        // row 14 - 10 = 4, so the tap is four and a half rows down.
        tap_at(POINT{(rows.left + rows.right) / 2,
                     rows.top + (kWanted - top) * list->row_height + list->row_height / 2});
        EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), kWanted);
        EXPECT_EQ(std::count(heard().begin(), heard().end(), "command 20 1"), 1); // CBN_SELCHANGE
        // Dropped again, the list shows the selection at its last row; the arrow keys move it and
        // the rows follow.
        tap(combo);
        list = cehost::list_contents(combo);
        // 14 - 7 = 7, so rows 7 to 14 are shown. One Down then selects 15 and moves the top to 8.
        EXPECT_EQ(list->top, kWanted - 7);
        SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(cehost::list_contents(combo)->top, kWanted - 6);
        for (int i = 0; i < 9; ++i)
            SendMessageW(combo, WM_KEYDOWN, VK_UP, 0);
        // Nine Ups from 15 select 6. That is above the old top of 8, so the list scrolls up until
        // 6 is its first row.
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), kWanted - 8);
        EXPECT_EQ(cehost::list_contents(combo)->top, kWanted - 8);
        DestroyWindow(dialog);
        pump();
    }
}

TEST_F(Dialogs, ADroppedListOfEightRowsHasNoBar) {
    TemplateBytes t(WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, u"Short", 8, u"Tahoma");
    t.item(kCombo, 20, CBS_DROPDOWNLIST | WS_TABSTOP, 4, 4, 80, 12, u"").done();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, 20);
    for (int i = 0; i < 8; ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(u"Row"));
    // Selecting the last of the eight would expose an unneeded scroll: all the rows fit, so the
    // top must stay 0.
    SendMessageW(combo, CB_SETCURSEL, 7, 0);
    tap(combo);
    auto list = cehost::list_contents(combo);
    ASSERT_TRUE(list && list->drop_rows);
    EXPECT_FALSE(cehost::scroll_bar_view(list->list, true));
    EXPECT_EQ(list->top, 0);
    EXPECT_EQ(list->drop_rows->bottom - list->drop_rows->top, 8 * list->row_height);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TypingRespectsTheLimitAndTheSelection) {
    TemplateBytes t = page();
    HWND dialog = CreateDialogIndirectParamW(nullptr, t.get(), nullptr, test_dialog_proc, 0);
    ASSERT_NE(dialog, nullptr);
    // Sends the characters straight to the window, so neither the focus nor the keyboard takes
    // part.
    auto type = [&](HWND to, const std::u16string& text) {
        for (char16_t c : text)
            SendMessageW(to, WM_CHAR, c, 0);
    };
    auto text_of = [](HWND w) {
        WCHAR buffer[32] = {};
        GetWindowTextW(w, buffer, 32);
        return std::u16string(buffer);
    };
    // The editable combo limited to 2 characters refuses the third.
    HWND combo = GetDlgItem(dialog, 16);
    SendMessageW(combo, CB_LIMITTEXT, 2, 0);
    // The combo box's first child is its edit, and that is where typed characters go.
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    heard().clear();
    type(edit, u"abc");
    EXPECT_EQ(text_of(combo), u"ab");
    // Two notifications for three characters: the refused one changes nothing and is not reported.
    EXPECT_EQ(std::count(heard().begin(), heard().end(), "command 16 5"), 2); // CBN_EDITCHANGE
    // The edit: typing replaces the selection, backspace takes the character before the caret.
    HWND plain = GetDlgItem(dialog, 14);
    SetWindowTextW(plain, u"hello");
    // Selects "el", so typing X gives "hXlo" with the caret after the X. The two backspaces then
    // take X and h, leaving "lo" with the caret at 0.
    SendMessageW(plain, EM_SETSEL, 1, 3);
    type(plain, u"X");
    EXPECT_EQ(text_of(plain), u"hXlo");
    type(plain, u"\b\b");
    EXPECT_EQ(text_of(plain), u"lo");
    // Starting from 9 shows that EM_GETSEL really wrote the zeros.
    DWORD from = 9, to = 9;
    SendMessageW(plain, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 0u);
    // 0 to -1 selects the whole text, so the replacement leaves just "new".
    SendMessageW(plain, EM_SETSEL, 0, -1);
    SendMessageW(plain, EM_REPLACESEL, 0, LPARAM(u"new"));
    EXPECT_EQ(text_of(plain), u"new");
    DestroyWindow(dialog);
}

} // namespace
} // namespace gwestest
