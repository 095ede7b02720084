// The dialog helpers on a booted device: combo boxes filled from registry value names (sorted
// after fixed entries), items selected by text or data, the delete question, resource strings
// into dialogs and combo boxes, the value prompt with its trimming and error, and the dialog
// set-up that centres where the Pocket PC shell is absent.
#include "util/dialog_helpers.h"
#include "util/language_library.h"

#include "language_device.h"

#include <ce/controls.h>
#include <ce/kernel.h>
#include <ce/message_box.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/sync.h>
#include <cehost/clock.h>

#include <string>
#include <vector>

namespace langtest {
namespace {

constexpr int kCombo = 7;
constexpr LPCWSTR kKey = u"Software\\Test\\Names";
// HLXString.dll's delete question ("Delete \"%s\"?") and caption ("Lumaxis").
constexpr UINT kQuestion = 24841, kCaption = 24577;
// PromptTest.dll's template and strings.
constexpr UINT kTemplate = 100, kPromptCaption = 1, kPromptText = 2, kOkLabel = 3, kCancelLabel = 4;
constexpr UINT kErrorCaption = 5, kErrorText = 6, kMissing = 99;
constexpr int kEditId = 11, kPromptId = 10;

std::u16string text_of(HWND w) {
    WCHAR text[256] = {};
    GetWindowTextW(w, text, 256);
    return text;
}

class DialogHelpers : public LanguageDevice {
  protected:
    void start(const std::string& profile = "ppc-421-qvga", const std::vector<std::string>& absent = {}) {
        boot(profile, 0x0409, absent);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"HelperParent";
        RegisterClassW(&wc);
        dialog_ = CreateWindowExW(0, u"HelperParent", u"", WS_VISIBLE, 0, 30, 200, 150, nullptr, nullptr,
                                  nullptr, nullptr);
        combo_ = CreateWindowExW(0, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 100, 20,
                                 dialog_, reinterpret_cast<HMENU>(UINT_PTR(kCombo)), nullptr, nullptr);
        strings_ = LoadLibraryForLanguageAndAspectRatio(u"HLXString.dll");
        ASSERT_NE(combo_, nullptr);
        ASSERT_NE(strings_, nullptr);
    }
    void TearDown() override {
        if (strings_) FreeLibrary(strings_);
        LanguageDevice::TearDown();
    }
    void add(std::initializer_list<const char16_t*> items) {
        for (const char16_t* item : items)
            SendMessageW(combo_, CB_ADDSTRING, 0, LPARAM(item));
    }
    std::vector<std::u16string> items() {
        std::vector<std::u16string> out;
        int n = int(SendMessageW(combo_, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR text[64] = {};
            SendMessageW(combo_, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            out.push_back(text);
        }
        return out;
    }
    static void names(std::initializer_list<const char16_t*> values) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        DWORD one = 1;
        for (const char16_t* v : values)
            RegSetValueExW(key, v, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(key);
    }
    int selected() { return int(SendMessageW(combo_, CB_GETCURSEL, 0, 0)); }

    HWND dialog_ = nullptr;
    HWND combo_ = nullptr;
    HMODULE strings_ = nullptr;
};

TEST_F(DialogHelpers, RegistryNamesFillTheComboSortedAfterTheFixedEntries) {
    start();
    names({u"beta", u"apple", u"Banana"});
    struct Case {
        const char* what;
        BOOL sorted;
        int first;
        std::vector<std::u16string> after;
    };
    const Case cases[] = {
        // Entries 0 to 2 stay on top; "a..." goes before "B...", case ignored.
        {"sorted from 3", TRUE, 3, {u"Zeta", u"Yak", u"Xeno", u"apple", u"Banana", u"beta"}},
        {"unsorted", FALSE, 3, {u"Zeta", u"Yak", u"Xeno", u"beta", u"apple", u"Banana"}},
        {"sorted from 0", TRUE, 0, {u"apple", u"Banana", u"beta", u"Zeta", u"Yak", u"Xeno"}},
    };
    for (const Case& c : cases) {
        SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
        add({u"Zeta", u"Yak", u"Xeno"});
        EXPECT_EQ(LoadComboFromRegValues(dialog_, kCombo, HKEY_CURRENT_USER, kKey, c.sorted, c.first), 3)
            << c.what;
        EXPECT_EQ(items(), c.after) << c.what;
    }
    EXPECT_EQ(LoadComboFromRegValues(dialog_, kCombo, HKEY_CURRENT_USER, u"Software\\Test\\None", TRUE, 0),
              0);
    HKEY empty = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Test\\Empty", 0, nullptr, 0, 0, nullptr, &empty,
                    &disposition);
    RegCloseKey(empty);
    EXPECT_EQ(LoadComboFromRegValues(dialog_, kCombo, HKEY_CURRENT_USER, u"Software\\Test\\Empty", TRUE, 0),
              0);
}

TEST_F(DialogHelpers, SelectingByTextOrDataClearsTheSelectionWhenNothingMatches) {
    start();
    EXPECT_FALSE(SelectComboItem(dialog_, kCombo, u"One", 0)); // an empty list
    add({u"One", u"Two", u"Three"});
    for (int i = 0; i < 3; ++i)
        SendMessageW(combo_, CB_SETITEMDATA, WPARAM(i), LPARAM(10 * i));
    struct Case {
        const char16_t* text;
        LPARAM data;
        BOOL result;
        int selected;
    };
    const Case cases[] = {
        {u"Three", 0, TRUE, 2},   {u"Nope", 0, FALSE, -1}, {nullptr, 10, TRUE, 1},
        {nullptr, 99, FALSE, -1}, {u"two", 0, TRUE, 1}, // CB_FINDSTRINGEXACT ignores case
    };
    for (const Case& c : cases) {
        SendMessageW(combo_, CB_SETCURSEL, 0, 0);
        EXPECT_EQ(SelectComboItem(dialog_, kCombo, c.text, c.data), c.result) << c.data;
        EXPECT_EQ(selected(), c.selected) << c.data;
    }
}

TEST_F(DialogHelpers, OnlyEntriesAfterTheFirstTwoAreDeletedAndOnlyOnYes) {
    start();
    add({u"a", u"b", u"c", u"d"});
    struct Case {
        const char* what;
        int select;
        int answer; // queued for the question; 0: no question expected
        BOOL result;
        size_t left;
    };
    const Case cases[] = {
        {"entry 1", 1, 0, FALSE, 4},
        {"nothing selected", -1, 0, FALSE, 4},
        {"entry 2, No", 2, IDNO, FALSE, 4},
        {"entry 2, Yes", 2, IDYES, TRUE, 3},
    };
    for (const Case& c : cases) {
        cehost::clear_message_boxes();
        SendMessageW(combo_, CB_SETCURSEL, WPARAM(c.select), 0);
        if (c.answer) cehost::push_message_box_answer(c.answer);
        WCHAR name[8] = u"?";
        EXPECT_EQ(DeleteSelectedComboItemWithWarning(dialog_, kCombo, strings_, kQuestion, kCaption, name, 8),
                  c.result)
            << c.what;
        EXPECT_EQ(items().size(), c.left) << c.what;
        auto boxes = cehost::message_boxes();
        ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u) << c.what;
        if (!c.answer) continue;
        EXPECT_EQ(boxes[0].text, u"Delete \"c\"?") << c.what;
        EXPECT_EQ(boxes[0].caption, u"Lumaxis") << c.what;
        EXPECT_EQ(boxes[0].style, 0x40034u) << c.what;
        EXPECT_EQ(std::u16string(name), u"c") << c.what;
    }
}

TEST_F(DialogHelpers, ResourceStringsGoIntoWindowsAndCombos) {
    start();
    struct Case {
        UINT id;
        LPARAM data;
        const char16_t* added;
    };
    // String id 0 adds the data as "%d"; a missing string adds an empty entry.
    const Case cases[] = {{0, -5, u"-5"}, {kCaption, 7, u"Lumaxis"}, {kMissing, 8, u""}};
    for (const Case& c : cases) {
        EXPECT_TRUE(AddStringFromResource(dialog_, kCombo, strings_, c.id, c.data));
        int last = int(SendMessageW(combo_, CB_GETCOUNT, 0, 0)) - 1;
        WCHAR text[64] = {};
        SendMessageW(combo_, CB_GETLBTEXT, WPARAM(last), LPARAM(text));
        EXPECT_EQ(std::u16string(text), c.added);
        EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, WPARAM(last), 0), c.data);
    }
    SetWindowTextW(dialog_, u"before");
    EXPECT_FALSE(SetWindowTextFromResource(dialog_, strings_, kMissing));
    EXPECT_EQ(text_of(dialog_), u"before");
    EXPECT_TRUE(SetWindowTextFromResource(dialog_, strings_, kCaption));
    EXPECT_EQ(text_of(dialog_), u"Lumaxis");
    HWND label = CreateWindowExW(0, WC_STATIC, u"x", WS_CHILD, 0, 0, 10, 10, dialog_,
                                 reinterpret_cast<HMENU>(UINT_PTR(9)), nullptr, nullptr);
    EXPECT_FALSE(SetDlgItemTextFromResource(dialog_, 9, strings_, kMissing));
    EXPECT_EQ(text_of(label), u"x");
    EXPECT_TRUE(SetDlgItemTextFromResource(dialog_, 9, strings_, kCaption));
    EXPECT_EQ(text_of(label), u"Lumaxis");
}

// The prompt runs on a device thread of its own; the test answers it as a person would.
struct Prompt {
    HMODULE module = nullptr;
    UINT ok = kOkLabel, cancel = kCancelLabel, error_caption = kErrorCaption, error_text = kErrorText;
    int length = 32;
    WCHAR value[64] = u"start";
    BOOL result = -1;
};

DWORD run_prompt(LPVOID parameter) {
    auto* p = static_cast<Prompt*>(parameter);
    p->result = PromptForValueFromResource(nullptr, p->module, p->module, kTemplate, kEditId, kPromptId,
                                           kPromptCaption, kPromptText, p->ok, p->cancel, p->error_caption,
                                           p->error_text, p->value, p->length);
    return 0;
}

class PromptHelper : public DialogHelpers {
  protected:
    // Runs the prompt and gives each of ANSWERS in turn: the text typed, then OK (or Cancel for
    // "<cancel>"). What each shown prompt read is kept in shown_.
    BOOL prompt(Prompt& p, const std::vector<std::u16string>& answers) {
        p.module = LoadLibraryW(u"PromptTest.dll");
        EXPECT_NE(p.module, nullptr);
        HANDLE thread = CreateThread(nullptr, 0, run_prompt, &p, 0, nullptr);
        for (const std::u16string& answer : answers) {
            EXPECT_TRUE(cehost::wait_device_idle());
            HWND dialog = FindWindowW(nullptr, u"Name");
            EXPECT_NE(dialog, nullptr);
            if (!dialog) break;
            shown_.push_back(text_of(GetDlgItem(dialog, kPromptId)) + u"|" +
                             text_of(GetDlgItem(dialog, kEditId)) + u"|" + text_of(GetDlgItem(dialog, IDOK)) +
                             u"|" + text_of(GetDlgItem(dialog, IDCANCEL)));
            if (answer == u"<cancel>") {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                continue;
            }
            SetWindowTextW(GetDlgItem(dialog, kEditId), answer.c_str());
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
        CloseHandle(thread);
        FreeLibrary(p.module);
        return p.result;
    }
    std::vector<std::u16string> shown_;
};

TEST_F(PromptHelper, TheValueIsTrimmedAndABlankOneAsksAgainAfterTheError) {
    start();
    struct Case {
        const char* what;
        std::vector<std::u16string> answers;
        UINT error_caption, error_text;
        BOOL result;
        const char16_t* value;
        size_t errors; // error boxes shown
    };
    const Case cases[] = {
        {"trimmed", {u" \tBob\r\n"}, kErrorCaption, kErrorText, TRUE, u"Bob", 0},
        {"blank, then a name", {u"   ", u"Ann"}, kErrorCaption, kErrorText, TRUE, u"Ann", 1},
        {"blank without error ids", {u"  "}, 0, 0, FALSE, u"start", 0},
        {"blank, error text missing", {u" ", u"Eve"}, kErrorCaption, kMissing, TRUE, u"Eve", 0},
        {"cancelled", {u"<cancel>"}, kErrorCaption, kErrorText, FALSE, u"start", 0},
    };
    for (const Case& c : cases) {
        cehost::clear_message_boxes();
        Prompt p;
        p.error_caption = c.error_caption;
        p.error_text = c.error_text;
        EXPECT_EQ(prompt(p, c.answers), c.result) << c.what;
        EXPECT_EQ(std::u16string(p.value), c.value) << c.what;
        auto boxes = cehost::message_boxes();
        ASSERT_EQ(boxes.size(), c.errors) << c.what;
        if (c.errors) {
            EXPECT_EQ(boxes[0].text, u"A name is needed.");
            EXPECT_EQ(boxes[0].style, 0x40010u);
        }
    }
}

TEST_F(PromptHelper, ThePromptShowsItsStringsAndFallsBackToOkAndCancel) {
    start();
    Prompt labelled;
    EXPECT_TRUE(prompt(labelled, {u"x"}));
    Prompt plain;
    plain.ok = plain.cancel = kMissing;
    EXPECT_TRUE(prompt(plain, {u"y"}));
    // The second prompt asked again with the last value: the value comes in from the caller.
    EXPECT_EQ(shown_, (std::vector<std::u16string>{u"Enter a name:|start|Save|Drop",
                                                   u"Enter a name:|start|OK|Cancel"}));
}

TEST_F(PromptHelper, AValueLongerThanTheLengthIsCutWithATerminatorThere) {
    start();
    Prompt p;
    p.length = 3;
    p.value[4] = u'z';
    EXPECT_TRUE(prompt(p, {u"Robert"}));
    EXPECT_EQ(std::u16string(p.value), u"Rob");
    EXPECT_EQ(p.value[4], u'z'); // nothing past LENGTH + 1 characters is written
}

TEST_F(DialogHelpers, WithoutThePocketPcShellTheDialogIsCentredInItsParent) {
    start("hpc-30-wide");
    // The parent's client area is 200 x 150 at (0, 30); the screen 640 x 240.
    struct Case {
        int width, height;
        DWORD style;
        bool parented;
        POINT at; // on the screen
    };
    const Case cases[] = {
        {100, 50, WS_POPUP, true, {50, 80}},
        {300, 200, WS_POPUP, true, {0, 30}},  // never at negative coordinates
        {300, 100, WS_CHILD, true, {0, 55}},  // a child's place is in the parent's client area
        {700, 100, WS_POPUP, false, {0, 70}}, // without a parent, on the screen
    };
    for (const Case& c : cases) {
        HWND dialog = CreateWindowExW(0, u"HelperParent", u"d", c.style | WS_VISIBLE, 5, 5, c.width, c.height,
                                      c.parented ? dialog_ : nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(PWInitDialog(dialog, TRUE)); // nothing elsewhere
        RECT r;
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.left, 5);
        EXPECT_TRUE(PWInitDialogFullScreen(dialog, TRUE));
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.left, c.at.x) << c.width;
        EXPECT_EQ(r.top, c.at.y) << c.width;
        EXPECT_EQ(r.right - r.left, c.width);
        DestroyWindow(dialog);
    }
}

TEST_F(DialogHelpers, OnAPocketPcTheShellsDialogFunctionFillsTheVisibleDesktopWhereItExists) {
    struct Case {
        bool has_function;
        RECT at;
        bool ok_style;
    };
    // The visible desktop lies between the task bar and the menu bar, the input panel down.
    const Case cases[] = {{true, {0, 26, 240, 294}, true}, {false, {5, 5, 55, 55}, false}};
    for (const Case& c : cases) {
        if (&c != cases) TearDown(); // each case boots its own device
        start("ppc-421-qvga",
              c.has_function ? std::vector<std::string>{} : std::vector<std::string>{"SHInitDialog"});
        HWND dialog = CreateWindowExW(0, u"HelperParent", u"d", WS_POPUP | WS_VISIBLE, 5, 5, 50, 50, dialog_,
                                      nullptr, nullptr, nullptr);
        EXPECT_EQ(PWInitDialog(dialog, TRUE), c.has_function ? TRUE : FALSE);
        RECT r;
        GetWindowRect(dialog, &r);
        EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
                  std::vector<LONG>({c.at.left, c.at.top, c.at.right, c.at.bottom}))
            << c.has_function;
        EXPECT_EQ((DWORD(GetWindowLongW(dialog, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) != 0, c.ok_style);
    }
}

} // namespace
} // namespace langtest
