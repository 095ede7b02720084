// ChooseColorW from commdlg.dll on a running device, answered from the host's queue: what the
// hook sees as the dialog opens, what OK and Cancel leave in the record, and refused records.
#include "gwes_device.h"

#include <ce/commdlg.h>
#include <ce/dialog.h>
#include <ce/modules.h>
#include <ce/sync.h>
#include <cehost/answers.h>

#include <array>
#include <optional>
#include <string>

namespace gwestest {
namespace {

// Checks the colour dialog by calling ChooseColorW through the pointer the fixture looks up in the
// DLL. Each table case queues an answer before the call, because the modal dialog returns only
// once a choice ends it. The hook runs inside that call and copies what the controls show into
// g_opened, which the test compares afterwards. Hook and test share g_opened and g_record, so both
// are set anew before each call in the table.
constexpr int kDefine = 300, kRed = 302, kGreen = 303, kBlue = 304;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// What the hook saw at WM_INITDIALOG.
struct Opened {
    int calls = 0;
    bool own_record = false;
    bool define_visible = false, define_enabled = false, fields_visible = false;
    std::u16string red, green, blue;
};
Opened g_opened;
const CHOOSECOLORW* g_record = nullptr;

// Reads the window's own style bits, so WS_VISIBLE is seen even while the dialog itself is not yet
// shown, and demands that all of STYLE be set. A missing control gives false.
bool has_style(HWND window, DWORD style) {
    return window && (DWORD(GetWindowLongW(window, GWL_STYLE)) & style) == style;
}

std::u16string text_of(HWND dialog, int id) {
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, id, text, 16);
    return text;
}

UINT hook(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    // Returning 0 lets the dialog handle the message itself; a nonzero answer would make its
    // procedure stop there.
    if (message != WM_INITDIALOG) return 0;
    Opened& o = g_opened;
    ++o.calls;
    o.own_record = reinterpret_cast<const CHOOSECOLORW*>(lparam) == g_record;
    HWND define = GetDlgItem(dialog, kDefine);
    o.define_visible = has_style(define, WS_VISIBLE);
    // The separate null test is needed: has_style is false for a missing control, and its negation
    // alone would report that control as enabled.
    o.define_enabled = define && !has_style(define, WS_DISABLED);
    o.fields_visible = has_style(GetDlgItem(dialog, kRed), WS_VISIBLE);
    o.red = text_of(dialog, kRed);
    o.green = text_of(dialog, kGreen);
    o.blue = text_of(dialog, kBlue);
    return TRUE;
}

class ColourDialog : public FakeScreen {
  protected:
    void SetUp() override {
        start();
        module_ = LoadLibraryW(u"commdlg.dll");
        ASSERT_NE(module_, nullptr);
        choose_ = reinterpret_cast<BOOL (*)(LPCHOOSECOLORW)>(GetProcAddressW(module_, u"ChooseColorW"));
        ASSERT_NE(choose_, nullptr);
        g_opened = {};
    }
    void TearDown() override {
        // Drops an answer left over from a failed case, which a later test's dialog would
        // otherwise take.
        cehost::clear_colour_answers();
        if (module_) FreeLibrary(module_);
        FakeScreen::TearDown();
    }
    HMODULE module_ = nullptr;
    BOOL (*choose_)(LPCHOOSECOLORW) = nullptr;
};

struct Case {
    const char* name;
    DWORD flags;
    COLORREF initial;
    cehost::ColourAnswer answer;
    BOOL result;
    COLORREF after; // the record's colour after the call
    Opened opened;  // what the hook saw (calls 0: it was not called)
};

TEST_F(ColourDialog, TheHookSeesTheDialogAsItOpensAndTheAnswerEndsIt) {
    // A cancelled case expects AFTER to equal INITIAL, as the dialog writes rgbResult only on OK.
    // The last case still gets lpfnHook set, so the missing flag alone must keep the hook from
    // running.
    const Case cases[] = {
        {"queued colour, initial colour in the fields",
         CC_RGBINIT | CC_ENABLEHOOK | CC_ANYCOLOR,
         RGB(0, 255, 0),
         {false, RGB(0x12, 0x34, 0x56)},
         TRUE,
         RGB(0x12, 0x34, 0x56),
         {1, true, false, false, false, u"0", u"255", u"0"}},
        {"without CC_RGBINIT the fields start black",
         CC_ENABLEHOOK,
         RGB(0, 255, 0),
         {false, kWhite},
         TRUE,
         kWhite,
         {1, true, false, false, false, u"0", u"0", u"0"}},
        {"full open: fields shown, Define shown but disabled",
         CC_RGBINIT | CC_ENABLEHOOK | CC_FULLOPEN,
         RGB(1, 2, 3),
         {true, 0},
         FALSE,
         RGB(1, 2, 3),
         {1, true, true, false, true, u"1", u"2", u"3"}},
        {"no CC_ENABLEHOOK: the hook is not called",
         CC_RGBINIT,
         RGB(1, 2, 3),
         {true, 0},
         FALSE,
         RGB(1, 2, 3),
         {}},
    };
    for (const Case& c : cases) {
        g_opened = {};
        std::array<COLORREF, 16> custom;
        custom.fill(kWhite);
        CHOOSECOLORW record{};
        record.lStructSize = sizeof record;
        record.rgbResult = c.initial;
        record.lpCustColors = custom.data();
        record.Flags = c.flags;
        record.lpfnHook = hook;
        g_record = &record;
        cehost::push_colour_answer(c.answer);
        EXPECT_EQ(choose_(&record), c.result) << c.name;
        EXPECT_EQ(record.rgbResult, c.after) << c.name;
        // Zero shows that the call consumed its answer, so the next case starts with an empty
        // queue.
        EXPECT_EQ(cehost::pending_colour_answers(), 0u) << c.name;
        const Opened& o = g_opened;
        EXPECT_EQ(o.calls, c.opened.calls) << c.name;
        if (!c.opened.calls) continue;
        EXPECT_TRUE(o.own_record) << c.name;
        EXPECT_EQ(o.define_visible, c.opened.define_visible) << c.name;
        EXPECT_EQ(o.define_enabled, c.opened.define_enabled) << c.name;
        EXPECT_EQ(o.fields_visible, c.opened.fields_visible) << c.name;
        EXPECT_EQ(o.red + u"," + o.green + u"," + o.blue,
                  c.opened.red + u"," + c.opened.green + u"," + c.opened.blue)
            << c.name;
    }
}

// Tries a wrong size, then missing custom colours, then a null record. No answer is queued, as
// each call must return before a dialog opens.
TEST_F(ColourDialog, AnUnusableRecordIsRefused) {
    std::array<COLORREF, 16> custom{};
    CHOOSECOLORW record{};
    record.lpCustColors = custom.data();
    SetLastError(0);
    EXPECT_FALSE(choose_(&record)); // no size
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    record.lStructSize = sizeof record;
    record.lpCustColors = nullptr;
    // Clears the error of the first refusal, which would otherwise satisfy the check below by
    // itself.
    SetLastError(0);
    EXPECT_FALSE(choose_(&record));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(choose_(nullptr));
}

} // namespace
} // namespace gwestest
