// The configurations page on a booted device, hosted as the frame hosts it: made from the dialog
// library's template with its procedure in a window of its own device thread, and sent the
// frame's messages. What a person does (choosing, typing, ticking, leaving a field) is done on
// that thread as the controls do it; the test reads the controls, the working record, the
// message boxes and the registry.
#include "applet/applet_messages.h"
#include "applet/configurations_controls.h"
#include "applet/configurations_page.h"

#include "language_device.h"

#include <config/store.h>
#include <config/validation.h>
#include <util/language_library.h>
#include <util/platform_helpers.h>
#include <util/registry_helpers.h>

#include <ce/commctrl.h>
#include <ce/controls.h>
#include <ce/gdi.h>
#include <ce/keybd.h>
#include <ce/tab_control.h>
#include <ce/trackbar.h>
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/sync.h>
#include <ce/wstring.h>
#include <cehost/answers.h>
#include <cehost/clock.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace langtest {
namespace {

// The message is sent, not posted: lparam points at a function object owned by the sender, which
// must still exist when host_proc calls it.
constexpr UINT kRun = WM_APP + 1; // lparam: a std::function<void()> to run on the page's thread
constexpr LPCWSTR kConfigurationsKey = u"ControlPanel\\Display\\Configurations";
constexpr LPCWSTR kDisplayKey = u"ControlPanel\\Display";
constexpr const char16_t* kRounded = u"The width has been rounded to an even number of pixels.";

// Widens the decimal digits one by one, which works because they are plain ASCII; number(320)
// gives u"320", ready to compare with a field's text.
std::u16string number(DWORD value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Being called by the dispatching thread, the function runs on the thread that owns the window,
// and the sender waits until it has returned.
LRESULT host_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kRun) {
        (*reinterpret_cast<std::function<void()>*>(lparam))();
        return 0;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

// Shared by two threads without a lock. The page's thread fills in window and page and then sets
// ready; the test thread reads them after its wait on ready. Later changes to page are made inside
// on_page, while the test thread waits.
struct Host {
    HANDLE ready = nullptr;
    HWND window = nullptr, page = nullptr;
};

// The page's thread: the common controls, a window standing for the frame, the page in it, and
// the message loop until the window is gone.
DWORD run_host(LPVOID parameter) {
    auto* host = static_cast<Host*>(parameter);
    HMODULE commctrl = LoadLibraryW(u"commctrl.dll");
    // The tab and trackbar classes have to be registered before the dialog is made, because a
    // template naming an unknown window class cannot be created. The function is looked up by
    // name, and a failed lookup is left to show itself when the page is created.
    auto init =
        reinterpret_cast<PFN_InitCommonControlsEx>(GetProcAddressW(commctrl, u"InitCommonControlsEx"));
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    if (init) init(&icc);
    WNDCLASSW wc{};
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = u"PageHost";
    RegisterClassW(&wc);
    // The window is created visible because a child counts as visible for IsWindowVisible only
    // while its parents are, and the layout test relies on that for the sub-pages.
    host->window =
        CreateWindowExW(0, u"PageHost", u"", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    HMODULE dialogs = LoadLibraryForLanguageAndAspectRatio(u"HLXDialog.dll");
    // The lambda captures nothing, so it converts to a plain dialog procedure pointer; its one job
    // is to narrow the page procedure's result to BOOL.
    auto proc = [](HWND d, UINT m, WPARAM w, LPARAM l) { return BOOL(ConfigurationsPageProc(d, m, w, l)); };
    // The template is chosen by number: 10001 travels in the pointer argument as an integer
    // resource id, not as the address of a name.
    host->page =
        CreateDialogParamW(dialogs, reinterpret_cast<LPCWSTR>(UINT_PTR(10001)), host->window, proc, 0);
    if (host->page) ShowWindow(host->page, SW_SHOW);
    // Set even when the page could not be made, so that open() fails at once on the null page
    // handle instead of waiting out its five seconds.
    SetEvent(host->ready);
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error, so comparing with > 0 ends the loop
    // in both cases. The quit message comes from host_close.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Freed after the loop, when the windows are gone: the common controls' window procedures live
    // in commctrl.dll and must stay mapped while a window still uses them.
    if (dialogs) FreeLibrary(dialogs);
    if (commctrl) FreeLibrary(commctrl);
    return 0;
}

// Takes the place of host_proc once the page is up. PostQuitMessage acts on the calling thread,
// and a window procedure runs on its window's thread, so this ends the loop in run_host.
// Everything is still passed on to host_proc, so kRun keeps working.
LRESULT host_close(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return host_proc(w, message, wparam, lparam);
}

// The fixture drives the page from the test thread while the page lives on its own. Handles are
// looked up with control(), and actions that depend on the owning thread, such as moving the
// focus, go through on_page(), which returns after the device has become idle. A test calls open()
// first; the helpers use the window handles it fills in.
class ConfigurationsPage : public LanguageDevice {
  protected:
    // Boots PROFILE with the configurations NAMES stored (each a copy of the default record with
    // its Width set), then opens the page.
    void open(const std::string& profile, std::initializer_list<std::pair<const char16_t*, DWORD>> names = {},
              const char* without = nullptr) {
        // 0x0409 is the language identifier for US English, and the captions and messages compared
        // in the tests are the English ones.
        boot(profile, 0x0409);
        // Removed after the boot, which sets up the device, and before the page exists, so the
        // page already meets the gap when it is created.
        if (without) remove(without);
        cpl_ = LoadLibraryW(u"HLXControlPanel.cpl");
        ASSERT_NE(cpl_, nullptr);
        // The records are stored before the page's thread starts, so the chooser's first filling
        // already finds them and no reload is needed.
        for (const auto& [name, width] : names)
            store(name, stored(width));
        // A manual-reset event stays set once signalled, so it does not matter whether the page's
        // thread gets there before or after the wait below.
        host_.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The thread keeps a pointer to host_, a member of the fixture, so the fixture must
        // outlive it; TearDown waits for the thread for that reason.
        thread_ = CreateThread(nullptr, 0, run_host, &host_, 0, nullptr);
        ASSERT_EQ(WaitForSingleObject(host_.ready, 5000), WAIT_OBJECT_0);
        ASSERT_NE(host_.page, nullptr);
        // Subclassed after both handles are known to be good. From here on, destroying the host
        // window also ends the page's thread.
        SetWindowLongPtrW(host_.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(host_close));
        settle();
    }
    // The order matters. WM_CLOSE falls through to DefWindowProcW, which destroys the host window
    // and the page with it; host_close then posts the quit message and the thread ends. After that
    // the event, the library and the device can go. Members still null because open() stopped
    // early are skipped.
    void TearDown() override {
        if (host_.window) PostMessageW(host_.window, WM_CLOSE, 0, 0);
        if (thread_) {
            EXPECT_EQ(WaitForSingleObject(thread_, 5000), WAIT_OBJECT_0);
            CloseHandle(thread_);
        }
        if (host_.ready) CloseHandle(host_.ready);
        if (cpl_) FreeLibrary(cpl_);
        LanguageDevice::TearDown();
    }

    // A device that does not become idle is recorded as a failure, but the test goes on.
    static void settle() { EXPECT_TRUE(cehost::wait_device_idle()); }
    // Runs WHAT on the page's thread, then lets what it posted run too.
    void on_page(std::function<void()> what) {
        // SendMessageW returns after host_proc has run the function, so the address of the
        // parameter stays valid and callers may capture their locals by reference.
        SendMessageW(host_.window, kRun, 0, reinterpret_cast<LPARAM>(&what));
        settle();
    }

    // Only Width differs from the default record, so two records made with the same width are
    // equal in full. The tests that match a name by an equal record depend on this.
    static LXConfiguration stored(DWORD width) {
        LXConfiguration c{};
        LXGetDefaultConfiguration(3, &c);
        c.Width = width;
        return c;
    }
    // A failed ASSERT returns from this helper, not from the test that called it.
    static void store(LPCWSTR name, const LXConfiguration& c) {
        ASSERT_TRUE(LXSaveConfiguration(3, name, &c));
    }
    // The stored bytes of NAME, or nothing.
    static std::optional<LXConfiguration> stored_record(LPCWSTR name) {
        HKEY key = nullptr;
        // Reads the registry directly, so the tests see what was really written. The size passed
        // in is that of the record: a longer value makes the query fail and counts as nothing,
        // while a shorter one would leave the rest of the record zero.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kConfigurationsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        LXConfiguration c{};
        DWORD size = sizeof c;
        LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&c), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS) return {};
        return c;
    }

    // Looks among the page's direct children first, then two levels further down, where the
    // sub-pages are children of the tab control and hold their own controls. The first match wins,
    // and null means that no such control exists. As this goes through on_page itself, callers get
    // their handles before they enter on_page.
    HWND control(int id) {
        HWND found = nullptr;
        on_page([&] {
            found = GetDlgItem(host_.page, id);
            for (HWND sub = GetWindow(host_.page, GW_CHILD); !found && sub; sub = GetWindow(sub, GW_HWNDNEXT))
                for (HWND page = GetWindow(sub, GW_CHILD); !found && page;
                     page = GetWindow(page, GW_HWNDNEXT))
                    found = GetDlgItem(page, id);
        });
        return found;
    }
    // CB_GETLBTEXT is given no buffer size, so an entry must fit in 127 characters and the
    // terminator. CB_GETCOUNT reports an error as -1, in which case the loop does not run and the
    // list counts as empty.
    std::vector<std::u16string> items(int id) {
        std::vector<std::u16string> out;
        HWND c = control(id);
        int n = int(SendMessageW(c, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR text[128] = {};
            SendMessageW(c, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            out.push_back(text);
        }
        return out;
    }
    // For a combo box this is the text in its field, which may differ from the item chosen in its
    // list. Longer texts are cut at 127 characters.
    std::u16string text(int id) {
        WCHAR t[128] = {};
        GetWindowTextW(control(id), t, 128);
        return t;
    }
    int selected(int id) { return int(SendMessageW(control(id), CB_GETCURSEL, 0, 0)); }
    std::u16string shown_name() {
        int i = selected(LX_ID_CHOOSER);
        return i < 0 ? u"<none>" : items(LX_ID_CHOOSER)[size_t(i)];
    }
    // The page copies its record into the buffer passed in wparam and answers 1. Without that
    // answer the test records a failure and gets a zeroed record.
    LXConfiguration working() {
        LXConfiguration c{};
        EXPECT_EQ(SendMessageW(host_.page, LXM_GETSTATE, WPARAM(&c), 0), 1);
        return c;
    }
    void set_state(const LXConfiguration& c) {
        EXPECT_EQ(SendMessageW(host_.page, LXM_SETSTATE, WPARAM(&c), 0), 1);
        settle();
    }

    // A person's choice in a list: the item of TEXT picked, as the list tells its dialog.
    void choose(int id, const std::u16string& item) {
        auto all = items(id);
        // Looking the item up by its text gives the index to select, so the tests do not depend on
        // positions. A missing item ends choose() here with nothing sent to the page.
        auto at = std::find(all.begin(), all.end(), item);
        ASSERT_NE(at, all.end()) << std::string(item.begin(), item.end());
        HWND c = control(id);
        on_page([&] {
            SendMessageW(c, CB_SETCURSEL, WPARAM(at - all.begin()), 0);
            // CB_SETCURSEL does not notify the dialog, so the CBN_SELCHANGE that a person's choice
            // would cause is sent by hand. It goes to the list's own parent, which is a sub-page
            // for the controls under the tabs.
            SendMessageW(GetParent(c), WM_COMMAND, WPARAM(DWORD(MAKELONG(id, CBN_SELCHANGE))), LPARAM(c));
        });
    }
    // The field of ID focused and TYPED into, key by key.
    void type(int id, const std::u16string& typed) {
        // The typing goes to the edit control inside the combo box, its first child, not to the
        // combo box itself.
        HWND edit = GetWindow(control(id), GW_CHILD);
        on_page([&] {
            SetFocus(edit);
            // Selects the whole text, so the first key replaces the old value. An empty string
            // therefore only focuses the field, and a lone backspace empties it. The value stays
            // uncommitted until leave() moves the focus away.
            SendMessageW(edit, EM_SETSEL, 0, -1);
            for (char16_t c : typed)
                SendMessageW(edit, WM_CHAR, WPARAM(c), 0);
        });
    }
    // The focus taken away from the field being typed in.
    void leave() {
        // Focus can only be set from the thread that owns the window. Giving it to the host makes
        // the field lose it, and that is when a typed value is committed.
        on_page([&] { SetFocus(host_.window); });
    }
    void click(int id) {
        HWND c = control(id);
        on_page([&] { SendMessageW(c, BM_CLICK, 0, 0); });
    }
    bool checked(int id) { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    size_t boxes_saying(const std::u16string& text) {
        size_t n = 0;
        for (const auto& box : cehost::message_boxes())
            n += box.text == text;
        return n;
    }

    // Held from open() to TearDown, where it is freed after the page's thread has ended.
    HMODULE cpl_ = nullptr;
    Host host_;
    HANDLE thread_ = nullptr;
};

TEST_F(ConfigurationsPage, TheChooserListsTheFixedEntriesThenTheStoredNamesInOrder) {
    // Stored out of order on purpose, and with one lower-case name: comparing character codes
    // would put "Gamma" before "beta", so the expected list shows that case is ignored.
    open("ppc-421-qvga", {{u"Gamma", 300}, {u"Alpha", 320}, {u"beta", 360}});
    EXPECT_EQ(items(LX_ID_CHOOSER),
              (std::vector<std::u16string>{u"Off", u"Current", u"Default", u"Alpha", u"beta", u"Gamma"}));
    // No virtual screen runs: the configuration in force is the disable configuration.
    EXPECT_EQ(shown_name(), u"Off");
    EXPECT_EQ(working().Options & LX_OPTION_DISABLED, LX_OPTION_DISABLED);
}

TEST_F(ConfigurationsPage, TheShownNameFollowsTheLastAppliedNameThenAnEqualStoredOne) {
    open("ppc-421-qvga", {{u"Alpha", 320}, {u"beta", 360}, {u"Gamma", 320}});
    struct Case {
        const char* what;
        DWORD width; // 0: the default record
        const char16_t* last_applied;
        const char16_t* shown;
    };
    // Alpha and Gamma both have width 320, so the record alone cannot tell them apart: with Gamma
    // applied last, Gamma is shown, and with nothing applied the first in the list, Alpha, is. At
    // width 360 the applied name Gamma no longer fits its record, so beta is shown.
    const Case cases[] = {
        {"the last applied name", 320, u"Gamma", u"Gamma"},
        {"the first equal one", 320, nullptr, u"Alpha"},
        {"another record's name", 360, u"Gamma", u"beta"},
        {"the default", 0, nullptr, u"Default"},
        {"none equal", 500, nullptr, u"<none>"},
    };
    for (const Case& c : cases) {
        // The name must be in the registry before set_state, which is when the page picks the name
        // to show. The size is in bytes with the terminator: for "Gamma" it is (5 + 1) * 2 = 12.
        if (c.last_applied)
            RegSetValue(HKEY_CURRENT_USER, kDisplayKey, u"CurrentConfigurationName", REG_SZ, c.last_applied,
                        DWORD((ce_wcslen(c.last_applied) + 1) * 2));
        else
            RegDeleteVal(HKEY_CURRENT_USER, kDisplayKey, u"CurrentConfigurationName");
        LXConfiguration record{};
        LXGetDefaultConfiguration(3, &record);
        if (c.width) record = stored(c.width);
        set_state(record);
        EXPECT_EQ(shown_name(), c.shown) << c.what;
        EXPECT_EQ(text(LX_ID_WIDTH), c.width ? number(c.width) : u"240") << c.what;
    }
}

TEST_F(ConfigurationsPage, EditingAStoredRecordClearsItsNameUnlessItEqualsAnother) {
    open("ppc-421-qvga", {{u"Alpha", 320}, {u"beta", 360}});
    choose(LX_ID_CHOOSER, u"Alpha");
    EXPECT_EQ(shown_name(), u"Alpha");
    EXPECT_EQ(text(LX_ID_WIDTH), u"320");
    type(LX_ID_WIDTH, u"400");
    leave();
    EXPECT_EQ(shown_name(), u"<none>");
    EXPECT_EQ(working().Width, 400u);
    // Everything but the width still comes from Alpha's record, itself a copy of the default, so
    // typing 360 makes the record equal to beta although beta was not chosen.
    type(LX_ID_WIDTH, u"360");
    leave();
    EXPECT_EQ(shown_name(), u"beta") << "equal to beta again";
    EXPECT_EQ(working().Options & LX_OPTION_DISABLED, 0u);
}

TEST_F(ConfigurationsPage, AnOddWidthIsStoredEvenWithOneMessage) {
    open("ppc-421-qvga");
    type(LX_ID_WIDTH, u"241");
    leave();
    EXPECT_EQ(working().Width, 242u);
    EXPECT_EQ(text(LX_ID_WIDTH), u"242");
    EXPECT_EQ(boxes_saying(kRounded), 1u);
    leave(); // leaving again commits 242: nothing to round
    // Only widths are rounded: an odd height is kept as typed, and the count of messages stays at
    // one.
    type(LX_ID_HEIGHT, u"333");
    leave();
    EXPECT_EQ(working().Height, 333u);
    EXPECT_EQ(boxes_saying(kRounded), 1u);
    auto boxes = cehost::message_boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].caption, u"Lumaxis");
    // The mask leaves the other style bits, such as the buttons, out of the comparison.
    EXPECT_EQ(boxes[0].style & (MB_ICONEXCLAMATION | MB_TOPMOST), UINT(MB_ICONEXCLAMATION | MB_TOPMOST));
}

TEST_F(ConfigurationsPage, OnlyDigitsCanBeTypedAndTheCaretStaysInPlace) {
    open("ppc-421-qvga");
    // The letters are dropped as they arrive and the digits kept, so five keys leave "480" with
    // the caret after the third digit. A field rewritten on each key would otherwise risk sending
    // the caret back to the start.
    type(LX_ID_WIDTH, u"4a8b0");
    EXPECT_EQ(text(LX_ID_WIDTH), u"480");
    DWORD from = 0, to = 0;
    SendMessageW(control(LX_ID_WIDTH), CB_GETEDITSEL, WPARAM(&from), LPARAM(&to));
    EXPECT_EQ(from, 3u);
    EXPECT_EQ(to, 3u);
    leave();
    EXPECT_EQ(working().Width, 480u);
    // An emptied field takes its list's first size.
    type(LX_ID_WIDTH, u"\b");
    EXPECT_EQ(text(LX_ID_WIDTH), u"");
    leave();
    EXPECT_EQ(working().Width, 240u);
    EXPECT_EQ(text(LX_ID_WIDTH), u"240");
    // A zoom typed as 0 is 100, written back as a percentage.
    type(LX_ID_ZOOM, u"0");
    leave();
    EXPECT_EQ(working().ZoomX, 100);
    EXPECT_EQ(text(LX_ID_ZOOM), u"100%");
    // Chosen from the list: the item's value, also for a code whose caption has no digits.
    choose(LX_ID_ZOOM, u"Fit width");
    EXPECT_EQ(working().ZoomX, 2);
    EXPECT_EQ(working().ZoomY, 2);
    EXPECT_EQ(text(LX_ID_ZOOM), u"Fit width");
    // Typed over a choice: the typed number, not the item still chosen.
    type(LX_ID_ZOOM, u"75");
    leave();
    EXPECT_EQ(working().ZoomX, 75);
    EXPECT_EQ(text(LX_ID_ZOOM), u"75%");
}

TEST_F(ConfigurationsPage, AQuarterTurnExchangesWidthAndHeightAndAHalfTurnDoesNot) {
    open("ppc-421-qvga");
    struct Case {
        const char16_t* orientation;
        DWORD angle, width, height;
    };
    // The cases build on each other, starting from 240 x 320 at 0 degrees. Going to 90 is a
    // quarter turn and exchanges the sizes; 90 to 270 is a half turn and leaves them at 320 x 240;
    // 270 to 180 exchanges them back; 180 to 0 leaves them alone.
    const Case cases[] = {{u"Landscape 90°", 90, 320, 240},
                          {u"Landscape 270°", 270, 320, 240},
                          {u"Portrait 180°", 180, 240, 320},
                          {u"Portrait 0°", 0, 240, 320}};
    for (const Case& c : cases) {
        choose(LX_ID_ORIENTATION, c.orientation);
        LXConfiguration w = working();
        EXPECT_EQ(w.Orientation, c.angle);
        EXPECT_EQ(w.Width, c.width) << c.angle;
        EXPECT_EQ(w.Height, c.height) << c.angle;
        EXPECT_EQ(text(LX_ID_WIDTH), number(c.width)) << c.angle;
    }
    // The size lists follow: a turned desktop's widths are based on the panel's height.
    choose(LX_ID_ORIENTATION, u"Landscape 90°");
    EXPECT_EQ(items(LX_ID_WIDTH).front(), u"320");
    EXPECT_EQ(items(LX_ID_HEIGHT).front(), u"240");
    EXPECT_EQ(items(LX_ID_HEIGHT).back(), u"2040");
}

TEST_F(ConfigurationsPage, TheScrollBarZoomTakesTwoTypedCharactersAndListsUpTo300) {
    open("ppc-421-qvga");
    EXPECT_EQ(items(LX_ID_SCROLL_BAR_ZOOM),
              (std::vector<std::u16string>{u"50%", u"75%", u"100%", u"125%", u"150%", u"175%", u"200%",
                                           u"225%", u"250%", u"275%", u"300%"}));
    // The limit applies to typing alone: the third character of "300" is refused and 30 is
    // committed, while the same 300 chosen from the list is taken whole.
    type(LX_ID_SCROLL_BAR_ZOOM, u"300");
    EXPECT_EQ(text(LX_ID_SCROLL_BAR_ZOOM), u"30");
    leave();
    EXPECT_EQ(working().ScrollBarZoom, 30u);
    choose(LX_ID_SCROLL_BAR_ZOOM, u"300%");
    EXPECT_EQ(working().ScrollBarZoom, 300u);
    struct Limit {
        int id;
        LRESULT limit;
    };
    for (Limit l : {Limit{LX_ID_WIDTH, 4}, Limit{LX_ID_HEIGHT, 4}, Limit{LX_ID_ZOOM, 3},
                    Limit{LX_ID_DARKEN, 3}, Limit{LX_ID_EXT_ZOOM, 3}, Limit{LX_ID_EXT_DARKEN, 3},
                    Limit{LX_ID_SCROLL_BAR_ZOOM, 2}, Limit{LX_ID_TODAY_ZOOM, 3}})
        EXPECT_EQ(SendMessageW(GetWindow(control(l.id), GW_CHILD), EM_GETLIMITTEXT, 0, 0), l.limit) << l.id;
    EXPECT_EQ(items(LX_ID_TODAY_ZOOM).front(), u"Fit width") << "the zoom list without its first entry";
}

// Save as: the prompt answered with NAME ("<cancel>" cancels); a blank name is refused with a
// message, and the prompt comes again.
class SaveAs : public ConfigurationsPage {
  protected:
    void save(const std::vector<std::u16string>& answers) {
        HWND button = control(LX_ID_SAVE_AS);
        // Posted, because the prompt stays open while the test answers it: a sent click would hold
        // the test thread until the prompt had closed.
        PostMessageW(button, BM_CLICK, 0, 0);
        // Each answer needs a prompt of its own, found again by its title once the device is idle.
        // A blank name brings up a new prompt and so must be followed by another answer; a cancel
        // has to come last.
        for (const std::u16string& answer : answers) {
            settle();
            HWND prompt = FindWindowW(nullptr, u"Save Configuration");
            ASSERT_NE(prompt, nullptr);
            // Noted before the answer is filled in, so this is the name the page itself proposed.
            prompted_.push_back(text_of(GetDlgItem(prompt, LX_NAME_PROMPT_EDIT)));
            if (answer == u"<cancel>") {
                PostMessageW(prompt, WM_COMMAND, IDCANCEL, 0);
                continue;
            }
            SetWindowTextW(GetDlgItem(prompt, LX_NAME_PROMPT_EDIT), answer.c_str());
            PostMessageW(prompt, WM_COMMAND, IDOK, 0);
        }
        settle();
        // A prompt still open here means that the page asked more often than the test had answers
        // for.
        EXPECT_EQ(FindWindowW(nullptr, u"Save Configuration"), nullptr);
    }
    static std::u16string text_of(HWND w) {
        WCHAR t[128] = {};
        GetWindowTextW(w, t, 128);
        return t;
    }
    // Grows with every prompt answered, so a test that saves several times clears it before each
    // case.
    std::vector<std::u16string> prompted_;
};

TEST_F(SaveAs, ANewNameIsAddedAndAnExistingOneOverwrittenWithoutAsking) {
    open("ppc-421-qvga", {{u"Alpha", 320}, {u"beta", 360}});
    choose(LX_ID_CHOOSER, u"Alpha");
    type(LX_ID_WIDTH, u"480");
    leave();
    cehost::clear_message_boxes();
    struct Case {
        const char* what;
        std::vector<std::u16string> answers;
        const char16_t* proposed; // what the prompt first showed
        std::vector<std::u16string> list;
        size_t error_boxes;
    };
    // The cases run on one page and share its registry, so the order counts: Delta, added by the
    // third case, is still in the list of the fourth. Alpha, the last entry chosen, is proposed
    // each time, even after the edit to 480 and after Delta has been saved.
    const Case cases[] = {
        {"cancelled", {u"<cancel>"}, u"Alpha", {u"Off", u"Current", u"Default", u"Alpha", u"beta"}, 0},
        {"a blank name, then cancelled",
         {u"  ", u"<cancel>"},
         u"Alpha",
         {u"Off", u"Current", u"Default", u"Alpha", u"beta"},
         1},
        {"a new name",
         {u"Delta"},
         u"Alpha",
         {u"Off", u"Current", u"Default", u"Alpha", u"beta", u"Delta"},
         0},
        {"an existing name",
         {u"beta"},
         u"Alpha",
         {u"Off", u"Current", u"Default", u"Alpha", u"beta", u"Delta"},
         0},
    };
    for (const Case& c : cases) {
        prompted_.clear();
        cehost::clear_message_boxes();
        save(c.answers);
        ASSERT_FALSE(prompted_.empty()) << c.what;
        EXPECT_EQ(prompted_[0], c.proposed) << c.what;
        EXPECT_EQ(items(LX_ID_CHOOSER), c.list) << c.what;
        EXPECT_EQ(boxes_saying(u"Please enter a name."), c.error_boxes) << c.what;
        EXPECT_EQ(cehost::message_boxes().size(), c.error_boxes) << c.what << ": nothing else was asked";
    }
    // The record saved is the edited working one: Delta is new with width 480, and beta has
    // changed from 360 to 480. Both now equal the working record, and beta comes first in the
    // list.
    for (LPCWSTR name : {u"Delta", u"beta"}) {
        auto record = stored_record(name);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Width, 480u);
    }
    EXPECT_EQ(stored_record(u"Alpha")->Width, 320u) << "cancel stored nothing";
    EXPECT_EQ(shown_name(), u"beta") << "the first stored record equal to the working one";
}

TEST_F(ConfigurationsPage, DeleteActsOnlyOnStoredEntriesAndOnlyOnYes) {
    open("ppc-421-qvga", {{u"Alpha", 320}, {u"beta", 360}});
    for (const char16_t* fixed : {u"Off", u"Current", u"Default"}) {
        cehost::clear_message_boxes();
        choose(LX_ID_CHOOSER, fixed);
        click(LX_ID_DELETE);
        EXPECT_TRUE(cehost::message_boxes().empty());
        EXPECT_EQ(items(LX_ID_CHOOSER).size(), 5u);
    }
    choose(LX_ID_CHOOSER, u"beta");
    // The answer is queued before the click, because the message box is raised and answered while
    // the click is still being handled.
    cehost::push_message_box_answer(IDNO);
    click(LX_ID_DELETE);
    EXPECT_TRUE(stored_record(u"beta"));
    EXPECT_EQ(shown_name(), u"beta");
    // Cleared so that the count below covers this click alone and not the question answered No.
    cehost::clear_message_boxes();
    cehost::push_message_box_answer(IDYES);
    click(LX_ID_DELETE);
    ASSERT_EQ(cehost::message_boxes().size(), 1u);
    EXPECT_EQ(cehost::message_boxes()[0].text, u"Delete \"beta\"?");
    EXPECT_FALSE(stored_record(u"beta"));
    EXPECT_EQ(items(LX_ID_CHOOSER), (std::vector<std::u16string>{u"Off", u"Current", u"Default", u"Alpha"}));
    // The working record is the configuration in force again.
    EXPECT_EQ(working().Options & LX_OPTION_DISABLED, LX_OPTION_DISABLED);
    EXPECT_EQ(shown_name(), u"Off");
}

TEST_F(ConfigurationsPage, ADensityTheWarningsRefuseIsPutBack) {
    open("ppc-51-vga");
    EXPECT_EQ(items(LX_ID_LOGICAL_PIXELS), (std::vector<std::u16string>{u"96", u"192"}));
    EXPECT_TRUE(IsWindowEnabled(control(LX_ID_LOGICAL_PIXELS)));
    DWORD before = working().LogicalPixelsX;
    // The starting density has to be 192 for the test to mean anything: choosing 96 is then a real
    // change, and finding 192 afterwards shows that it was undone in the record and in the field.
    ASSERT_EQ(before, 192u);
    choose(LX_ID_LOGICAL_PIXELS, u"96");
    EXPECT_EQ(working().LogicalPixelsX, 192u);
    EXPECT_EQ(working().LogicalPixelsY, 192u);
    EXPECT_EQ(text(LX_ID_LOGICAL_PIXELS), u"192");
    ASSERT_EQ(cehost::message_boxes().size(), 1u);
    EXPECT_EQ(cehost::message_boxes()[0].style, 0x40030u);
}

TEST_F(ConfigurationsPage, ADeclinedKeepAfterResetTickIsPutBack) {
    open("ppc-421-qvga");
    struct Case {
        int answer;
        bool kept;
    };
    // Cancel comes first and leaves the box clear, so the second click ticks it again. The box
    // ends up ticked, which the unticking below starts from.
    for (Case c : {Case{IDCANCEL, false}, Case{IDOK, true}}) {
        cehost::push_message_box_answer(c.answer);
        click(LX_ID_PRESERVE);
        EXPECT_EQ(checked(LX_ID_PRESERVE), c.kept) << c.answer;
        EXPECT_EQ((working().Options & LX_OPTION_PRESERVEONSOFTRESET) != 0, c.kept) << c.answer;
    }
    // Unticking asks nothing.
    cehost::clear_message_boxes();
    click(LX_ID_PRESERVE);
    EXPECT_FALSE(checked(LX_ID_PRESERVE));
    EXPECT_TRUE(cehost::message_boxes().empty());
    // The inverted boxes: ticked while their bit is clear.
    EXPECT_TRUE(checked(LX_ID_SHOW_CONTROL));
    // The box starts ticked with the bit clear, so this click unticks it and sets the bit.
    click(LX_ID_SHOW_CONTROL);
    EXPECT_EQ(working().Options & LX_OPTION_HIDECONTROL, LX_OPTION_HIDECONTROL);
}

TEST_F(ConfigurationsPage, AnOutputTypeChoosesTheModeClosestToTheDesktop) {
    open("ppc-421-voyager");
    auto devices = items(LX_ID_EXT_DEVICE);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0], u"None");
    EXPECT_FALSE(IsWindowEnabled(control(LX_ID_EXT_ZOOM)));
    // 640 x 480 is nearest to 240 x 320; of its depths the screen's 16 bits win.
    cehost::push_message_box_answer(IDYES);
    // One choice sets off the rest: the device brings an output type, the type a mode, and the
    // mode the question about the screen size. The single message box below shows that it is asked
    // once for the whole chain.
    choose(LX_ID_EXT_DEVICE, devices[1]);
    LXConfiguration w = working();
    EXPECT_EQ(w.ExtDisplayDevice, 2000u);
    EXPECT_EQ(w.ExtPhysicalMode.OutputType, LX_OUTPUT_VGA);
    EXPECT_EQ(w.ExtPhysicalMode.Width, 640u);
    EXPECT_EQ(w.ExtPhysicalMode.Bpp, 16u);
    EXPECT_EQ(w.ExtPhysicalMode.Refresh, 60u);
    EXPECT_EQ(text(LX_ID_EXT_MODE), u"640 x 480, 64K, @ 60Hz");
    ASSERT_EQ(cehost::message_boxes().size(), 1u);
    EXPECT_EQ(cehost::message_boxes()[0].caption, u"Screen Size");
    EXPECT_EQ(cehost::message_boxes()[0].style & MB_YESNO, UINT(MB_YESNO));
    EXPECT_EQ(w.Width, 640u) << "Yes took the mode's size";
    EXPECT_EQ(w.Height, 480u);
    EXPECT_EQ(text(LX_ID_WIDTH), u"640");
    EXPECT_TRUE(IsWindowEnabled(control(LX_ID_EXT_ZOOM)));
    // Another size, answered No: the desktop keeps its own.
    cehost::push_message_box_answer(IDNO);
    choose(LX_ID_EXT_MODE, u"800 x 600, 64K, @ 60Hz");
    // The external mode changes in spite of the No, which concerns the desktop's size alone: that
    // remains at the 640 accepted earlier.
    EXPECT_EQ(working().ExtPhysicalMode.Width, 800u);
    EXPECT_EQ(working().Width, 640u);
    // No device: no output types, no modes, and the external view off.
    choose(LX_ID_EXT_DEVICE, u"None");
    EXPECT_TRUE(items(LX_ID_EXT_OUTPUT).empty());
    EXPECT_TRUE(items(LX_ID_EXT_MODE).empty());
    EXPECT_FALSE(IsWindowEnabled(control(LX_ID_EXT_OUTPUT)));
    for (int id : {LX_ID_EXT_ORIENTATION, LX_ID_EXT_ZOOM, LX_ID_EXT_DARKEN})
        EXPECT_FALSE(IsWindowEnabled(control(id))) << id;
    EXPECT_EQ(working().ExtPhysicalMode.Width, 0u);
}

// 2124 or 2270 by whether the screen changes its mode on the fly, the Today zoom only on a Pocket
// PC of 4.21 or later; the landscape screen takes the landscape templates.
struct SystemCase {
    const char* profile;
    // Whether each control is expected to be shown. In the profiles below exactly one of the first
    // two is, as they stand for the two alternatives.
    bool no_stylus_pan, keep_on_rotate, today_zoom;
};
class SystemOptions : public ConfigurationsPage, public testing::WithParamInterface<SystemCase> {};

TEST_P(SystemOptions, TheSystemDecidesWhichOptionsAreOffered) {
    const SystemCase& c = GetParam();
    open(c.profile);
    // Reads the control's own style bit. IsWindowVisible would also be false for a control whose
    // sub-page is not the one on top, which says nothing about whether the option is offered.
    auto shown = [&](int id) { return (GetWindowLongW(control(id), GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_EQ(shown(LX_ID_NO_STYLUS_PAN), c.no_stylus_pan);
    EXPECT_EQ(shown(LX_ID_KEEP_ON_ROTATE), c.keep_on_rotate);
    EXPECT_EQ(shown(LX_ID_TODAY_ZOOM), c.today_zoom);
    EXPECT_EQ(shown(LX_ID_TODAY_ZOOM_LABEL), c.today_zoom);
}
INSTANTIATE_TEST_SUITE_P(Profiles, SystemOptions,
                         testing::Values(SystemCase{"ppc-420-qvga", true, false, false},
                                         SystemCase{"ppc-421-qvga", false, true, true},
                                         SystemCase{"hpc-30-wide", true, false, false}));

// The sub-pages under their tabs, each shown alone when its tab is chosen, and every control
// inside the page that holds it: portrait and landscape templates alike.
struct Screen {
    const char* profile;
    LONG page_width, page_height; // the template of the screen's shape
};
class Layout : public ConfigurationsPage, public testing::WithParamInterface<Screen> {
  protected:
    // The tab control is found by its window class among the page's direct children, since the
    // test has no id for it.
    HWND sub_tabs() {
        HWND found = nullptr;
        on_page([&] {
            for (HWND w = GetWindow(host_.page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                WCHAR name[32] = {};
                GetClassNameW(w, name, 32);
                if (std::u16string(name) == u"SysTabControl32") found = w;
            }
        });
        return found;
    }
    static RECT rect_in(HWND w, HWND parent) {
        RECT r;
        GetWindowRect(w, &r);
        // Mapping from a null window means from screen coordinates. The rectangle is handed over
        // as two points, its top left and bottom right corners, hence the 2.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Shared edges count as inside, so a control may fill its page exactly.
    static bool inside(const RECT& inner, const RECT& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }
};

TEST_P(Layout, EachSubPageShowsAloneUnderItsTabWithItsControlsInside) {
    open(GetParam().profile);
    HWND tabs = sub_tabs();
    ASSERT_NE(tabs, nullptr);
    RECT client, at = rect_in(tabs, host_.page);
    GetClientRect(host_.page, &client);
    EXPECT_EQ(client.right, GetParam().page_width);
    EXPECT_EQ(client.bottom, GetParam().page_height);
    EXPECT_EQ(at.left, 9);
    EXPECT_EQ(at.top, 40);
    // The tabs start at 9 and are 14 narrower than the page, which leaves 5 at the right; from 40
    // down and 42 shorter, they leave 2 at the bottom. On the 239 x 224 page that makes them 225 x
    // 182.
    EXPECT_EQ(at.right - at.left, client.right - 14);
    EXPECT_EQ(at.bottom - at.top, client.bottom - 42);
    for (int id : {LX_ID_CHOOSER, LX_ID_SAVE_AS, LX_ID_DELETE}) {
        RECT r = rect_in(control(id), host_.page);
        EXPECT_LE(r.bottom, 40) << id << ": above the sub-tabs";
        EXPECT_LE(r.right, client.right) << id;
    }
    const char16_t* captions[] = {u"Display", u"Cursor and touch pad", u"External Display", u"External View",
                                  u"Options"};
    std::vector<HWND> pages;
    for (int i = 0; i < LX_SUB_PAGES; ++i) {
        WCHAR text[64] = {};
        TCITEMW item{TCIF_TEXT | TCIF_PARAM, 0, 0, text, 64, 0, 0};
        SendMessageW(tabs, TCM_GETITEMW, WPARAM(i), LPARAM(&item));
        EXPECT_EQ(std::u16string(text), captions[i]);
        // The page keeps the window of each sub-page in its tab's lParam, so the tab order also
        // gives the order of the windows.
        pages.push_back(reinterpret_cast<HWND>(item.lParam));
    }
    RECT area{};
    GetClientRect(tabs, &area);
    // With FALSE the message turns the control's full rectangle into the area left for a page
    // below the tab row.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, LPARAM(&area));
    area.left -= 2, area.top -= 2, area.right += 2; // as SelectTabItem widens it at 96 dpi
    // Goes from the last tab to the first, so the first one too is reached by a change from
    // another tab and not merely found as it was.
    for (int i = LX_SUB_PAGES - 1; i >= 0; --i) {
        on_page([&] {
            // TCM_SETCURSEL moves the selection without telling the parent, so the TCN_SELCHANGE
            // that makes the page swap its sub-pages is sent by hand.
            SendMessageW(tabs, TCM_SETCURSEL, WPARAM(i), 0);
            NMHDR header{tabs, UINT_PTR(GetDlgCtrlID(tabs)), UINT(TCN_SELCHANGE)};
            SendMessageW(host_.page, WM_NOTIFY, header.idFrom, LPARAM(&header));
        });
        for (int j = 0; j < LX_SUB_PAGES; ++j)
            EXPECT_EQ(IsWindowVisible(pages[size_t(j)]) != 0, i == j) << i << " chosen, " << j;
        RECT page = rect_in(pages[size_t(i)], tabs);
        EXPECT_TRUE(inside(page, area)) << "sub-page " << i;
        RECT sub;
        GetClientRect(pages[size_t(i)], &sub);
        for (HWND c = GetWindow(pages[size_t(i)], GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            EXPECT_TRUE(inside(rect_in(c, pages[size_t(i)]), sub))
                << "sub-page " << i << ", " << GetDlgCtrlID(c);
    }
}
INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         testing::Values(Screen{"ppc-421-qvga", 239, 224}, Screen{"hpc-30-wide", 325, 143}));

// Each channel within what the 16-bit panel keeps of a colour.
bool near(COLORREF a, COLORREF b) {
    // The shifts pick out red, green and blue in turn. A difference of 8 still passes: 0xC0
    // matches 0xC8 but not 0xC9.
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
    return true;
}

// The buttons are drawn as their icons on the static colour.
TEST_F(ConfigurationsPage, SaveAndDeleteShowTheirIcons) {
    open("ppc-421-qvga");
    struct Case {
        int id;
        COLORREF centre; // the icon's pixel (8, 8)
    };
    for (Case c : {Case{LX_ID_SAVE_AS, RGB(0xA0, 0xA0, 0xA0)}, Case{LX_ID_DELETE, RGB(0xC0, 0x20, 0x20)}}) {
        HWND button = control(c.id);
        RECT r;
        GetWindowRect(button, &r);
        COLORREF centre = 0, corner = 0;
        on_page([&] {
            // Pending painting is done first; otherwise the pixels read could be from before the
            // page was drawn.
            UpdateWindow(host_.page);
            HDC screen = GetDC(nullptr);
            // Finds the top left corner of a 16 x 16 icon centred in the button. For a button 22
            // wide starting at 100 that is 100 + (22 - 16) / 2 = 103, so the pixel read is at 111.
            // These are screen coordinates, matching the screen's device context.
            int x = r.left + (r.right - r.left - 16) / 2, y = r.top + (r.bottom - r.top - 16) / 2;
            centre = GetPixel(screen, x + 8, y + 8);
            corner = GetPixel(screen, r.left, r.top);
            ReleaseDC(nullptr, screen);
        });
        EXPECT_TRUE(near(centre, c.centre)) << c.id << ": " << std::hex << centre;
        EXPECT_TRUE(near(corner, GetSysColor(COLOR_STATIC))) << c.id << ": " << std::hex << corner;
    }
}

// The panel's modes, where it has more than one, and the touch pad's speed from its trackbar.
TEST_F(ConfigurationsPage, APhysicalModeAndTheTouchPadSpeedAreTakenAsChosen) {
    open("ppc-420-vga");
    EXPECT_EQ(items(LX_ID_PHYSICAL_MODE), (std::vector<std::u16string>{u"240 x 320", u"480 x 640"}));
    EXPECT_TRUE(IsWindowEnabled(control(LX_ID_PHYSICAL_MODE)));
    choose(LX_ID_PHYSICAL_MODE, u"240 x 320");
    EXPECT_EQ(working().PhysicalMode.Width, 240u);
    EXPECT_EQ(working().PhysicalMode.Height, 320u);
    EXPECT_EQ(text(LX_ID_PHYSICAL_MODE), u"240 x 320");
    HWND speed = control(LX_ID_TOUCH_PAD_SPEED);
    EXPECT_EQ(SendMessageW(speed, TBM_GETRANGEMAX, 0, 0), 10);
    LONG before = LONG(working().TouchPadSpeed);
    on_page([&] {
        // The arrow key is sent to the trackbar itself, so it needs no focus. One step to the
        // right must raise the position and the page's record together, and the starting speed has
        // to be below the maximum of 10 to leave room for it.
        SendMessageW(speed, WM_KEYDOWN, VK_RIGHT, 0);
        SendMessageW(speed, WM_KEYUP, VK_RIGHT, 0);
    });
    EXPECT_EQ(LONG(working().TouchPadSpeed), before + 1);
    EXPECT_EQ(SendMessageW(speed, TBM_GETPOS, 0, 0), before + 1);
}

// The input panel comes up for the size and zoom fields, unless their list is open, and goes
// when a value is committed or a list drops down.
TEST_F(ConfigurationsPage, TheSizeAndZoomFieldsBringTheInputPanel) {
    open("ppc-421-qvga");
    auto panel_shown = [] {
        SIPINFO info{};
        // The structure's size must be filled in before the call. A call that fails counts as the
        // panel not being shown.
        info.cbSize = sizeof info;
        return PWSipGetInfo(&info) && (info.fdwFlags & SIPF_ON);
    };
    struct Case {
        int id;
        bool shown;
    };
    for (Case c :
         {Case{LX_ID_WIDTH, true}, Case{LX_ID_HEIGHT, true}, Case{LX_ID_ZOOM, true},
          Case{LX_ID_EXT_ZOOM, true}, Case{LX_ID_DARKEN, false}, Case{LX_ID_SCROLL_BAR_ZOOM, false}}) {
        // Typing nothing just gives the field the focus, which is enough to bring up the panel
        // where it is wanted.
        type(c.id, u"");
        EXPECT_EQ(panel_shown(), c.shown) << c.id;
        leave();
        EXPECT_FALSE(panel_shown()) << c.id << ": the commit hides it";
    }
    type(LX_ID_ZOOM, u"");
    ASSERT_TRUE(panel_shown());
    HWND zoom = control(LX_ID_ZOOM);
    // The field keeps the focus here, so it is the opening of the list that hides the panel and
    // not a commit.
    on_page([&] { SendMessageW(zoom, CB_SHOWDROPDOWN, TRUE, 0); });
    EXPECT_FALSE(panel_shown()) << "the dropped list hides it";
    on_page([&] { SendMessageW(zoom, CB_SHOWDROPDOWN, FALSE, 0); });
}

// The frame rebuilds its pages on a size change: the page torn down and made again takes the
// carried record with its edits.
TEST_F(ConfigurationsPage, APageMadeAgainTakesTheCarriedRecord) {
    open("ppc-421-qvga", {{u"Alpha", 320}});
    choose(LX_ID_CHOOSER, u"Alpha");
    type(LX_ID_ZOOM, u"75");
    leave();
    LXConfiguration carried = working();
    // A window can only be destroyed by the thread that created it, and the new page must belong
    // to the same thread to be served by its message loop.
    on_page([&] {
        DestroyWindow(host_.page);
        HMODULE dialogs = LoadLibraryForLanguageAndAspectRatio(u"HLXDialog.dll");
        auto proc = [](HWND d, UINT m, WPARAM w, LPARAM l) {
            return BOOL(ConfigurationsPageProc(d, m, w, l));
        };
        // host_.page is replaced at once, because the helpers send to whatever handle it holds and
        // the old one is no longer valid.
        host_.page =
            CreateDialogParamW(dialogs, reinterpret_cast<LPCWSTR>(UINT_PTR(10001)), host_.window, proc, 0);
        // Releases only the reference taken just above; run_host holds its own until its loop
        // ends.
        FreeLibrary(dialogs);
    });
    ASSERT_NE(host_.page, nullptr);
    EXPECT_EQ(shown_name(), u"Off") << "a new page starts from the configuration in force";
    // Three fixed entries and Alpha make four; lists filled twice would show more.
    EXPECT_EQ(items(LX_ID_CHOOSER).size(), 4u) << "its lists filled once";
    EXPECT_EQ(items(LX_ID_ZOOM).size(), 9u);
    // The carried record has Alpha's width of 320 but a zoom of 75, so it equals no stored record
    // and the chooser shows no name.
    set_state(carried);
    EXPECT_EQ(working().ZoomX, 75);
    EXPECT_EQ(text(LX_ID_ZOOM), u"75%");
    EXPECT_EQ(text(LX_ID_WIDTH), u"320");
    EXPECT_EQ(shown_name(), u"<none>");
}

TEST_F(ConfigurationsPage, WithoutTheStringLibraryThePageStaysEmpty) {
    open("ppc-421-qvga", {{u"Alpha", 320}}, "HLXString.dll");
    EXPECT_NE(control(LX_ID_CHOOSER), nullptr) << "the template's own controls";
    EXPECT_TRUE(items(LX_ID_CHOOSER).empty());
    EXPECT_EQ(control(LX_ID_WIDTH), nullptr) << "no sub-pages";
    // The page still answers the state message with 1, as set_state checks, although it has no
    // lists to show the record in.
    set_state(stored(500));
    EXPECT_TRUE(items(LX_ID_CHOOSER).empty());
}

// Cancel: the page goes with a number still being typed, which is dropped without a word.
TEST_F(ConfigurationsPage, APageTornDownWhileTypingCommitsNothing) {
    open("ppc-421-qvga");
    // An odd number on purpose: committing 241 would raise the rounding message, so its absence
    // shows that the number was dropped.
    type(LX_ID_WIDTH, u"241");
    on_page([&] { DestroyWindow(host_.page); });
    EXPECT_EQ(boxes_saying(kRounded), 0u);
}

TEST_F(ConfigurationsPage, AppliedStoresTheShownNameOrDeletesIt) {
    open("ppc-421-qvga", {{u"Alpha", 320}});
    auto applied_name = [] {
        // The default is copied whole: it is as large as the buffer.
        const WCHAR none[64] = u"<none>";
        WCHAR name[64] = {};
        RegGetValue(HKEY_CURRENT_USER, kDisplayKey, u"CurrentConfigurationName", none, name, sizeof name);
        return std::u16string(name);
    };
    struct Case {
        const char16_t* chosen; // null: an edit clears the name
        const char16_t* stored;
    };
    // The edited case comes last, when the name Default is in the registry, so finding nothing
    // afterwards proves that the page deleted it.
    const Case cases[] = {{u"Alpha", u"Alpha"}, {u"Default", u"Default"}, {nullptr, u"<none>"}};
    for (const Case& c : cases) {
        if (c.chosen) {
            choose(LX_ID_CHOOSER, c.chosen);
        } else {
            type(LX_ID_WIDTH, u"500");
            leave();
        }
        EXPECT_EQ(SendMessageW(host_.page, LXM_APPLIED, 0, 0), 1);
        EXPECT_EQ(applied_name(), c.stored);
    }
}

TEST_F(ConfigurationsPage, SampleCreationAndReloadRefillTheChooser) {
    open("ppc-421-qvga");
    EXPECT_EQ(items(LX_ID_CHOOSER).size(), 3u);
    // Stored without the page's knowledge, so the new name can reach the chooser only through the
    // reload message that follows.
    store(u"Later", stored(300));
    EXPECT_EQ(SendMessageW(host_.page, LXM_RELOAD, 0, 0), 1);
    EXPECT_EQ(items(LX_ID_CHOOSER).back(), u"Later");
    EXPECT_EQ(SendMessageW(host_.page, LXM_CREATESAMPLES, 0, 0), 1);
    auto all = items(LX_ID_CHOOSER);
    // The three fixed entries and Later make four, so a longer list means that samples were added
    // and listed without a separate reload.
    EXPECT_GT(all.size(), 4u);
    EXPECT_NE(std::find(all.begin(), all.end(), u"Landscape Right-Handed"), all.end());
}

} // namespace
} // namespace langtest
