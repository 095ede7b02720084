// The appearance page: the preview's layout and hit test, the font size rules, the scheme
// chooser's name finding and the colour dialog's record on their own; then the page itself,
// made from HLXDialog.dll's template inside a plain window of the test on a whole device, driven
// by the frame's private messages and by its controls.
#include "applet/appearance_elements.h"
#include "applet/appearance_page.h"
#include "applet/appearance_state.h"
#include "applet/applet_messages.h"
#include "applet/colour_choice.h"
#include "applet/font_sizes.h"
#include "applet/preview_layout.h"
#include "applet/preview_window.h"
#include "applet/scheme_choice.h"
#include "config/schemes.h"
#include "util/language_library.h"

#include "language_device.h"

#include <ce/controls.h>
#include <ce/dialog.h>
#include <ce/kernel.h>
#include <ce/message_box.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <ce/sync.h>
#include <ce/window.h>
#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/panel.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Narrows unit by unit, which is right for ASCII only; the texts compared here are ASCII, and
// narrow strings print readably when a check fails.
std::string ascii(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// 200 x 150 with a 16-pixel caption, a 20-pixel menu bar and 13-pixel lines: the menu is 48
// wide with 17-pixel items, the foreground window 142 wide from x 57, its button (173, 98, 195,
// 119).
constexpr PreviewMeasures kMeasures{200, 150, 16, 20, {24, 13}, {40, 13}, {14, 13}, {24, 13}};

// Copies the bare areas out of the laid-out pieces, as paint() does, and checks points on both
// sides of the edges where pieces overlap. With kMeasures the foreground body is (57, 26, 199,
// 123), so a point just outside the button still falls on element 4.
TEST(PreviewLayout, ATapSelectsTheAreaDrawnLastThatHoldsThePoint) {
    const auto pieces = LayoutPreview(kMeasures);
    PreviewArea areas[kPreviewAreaCount];
    for (int i = 0; i < kPreviewAreaCount; ++i)
        areas[i] = pieces[i].area;
    struct Case {
        POINT at;
        int element;
        const char* why;
    };
    // The menu starts at 150 - 20 - 2 x 17 = 96. Its disabled item covers rows 97 to 111 and the
    // highlighted one rows 113 to 129. Row 130 belongs to the start button, but the joint piece
    // drawn last covers it from x 1 to 30, so y 130 gives element 8 and y 135 gives 5.
    const Case cases[] = {
        {{173, 98}, 7, "the button's top left corner is in it"},
        {{195, 100}, 4, "its right edge is not: the dialog body around it"},
        {{180, 119}, 4, "nor its bottom edge"},
        {{60, 30}, 4, "the foreground body over the background window"},
        {{10, 30}, 3, "the background window's body"},
        {{10, 5}, 1, "the inactive caption"},
        {{10, 16}, 3, "the body drawn over the caption's last row"},
        {{100, 15}, 2, "the active caption"},
        {{100, 26}, 4, "the foreground body over its caption's last row"},
        {{10, 100}, 9, "the disabled menu item"},
        {{10, 120}, 8, "the highlighted menu item"},
        {{10, 130}, 8, "the joint between menu and start button"},
        {{10, 135}, 5, "the start button"},
        {{100, 140}, 6, "the taskbar"},
        {{199, 5}, 0, "the desktop right of the active caption"},
        {{200, 10}, -1, "right of the preview"},
        {{-1, 10}, -1, "left of it"},
        {{10, 150}, -1, "below it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitPreviewArea(areas, kPreviewAreaCount, c.at), c.element) << c.why;
    EXPECT_EQ(HitPreviewArea(areas, 0, {10, 10}), -1) << "nothing painted yet";
}

TEST(PreviewLayout, TheTaskbarRowsCompareAsUnsignedNumbers) {
    // So low a preview that the start button's bottom would be 6 against H - 3 = -1: the
    // unsigned maximum takes -1.
    PreviewMeasures m = kMeasures;
    m.height = 2;
    m.s3 = {24, 20};
    EXPECT_EQ(LayoutPreview(m)[10].area.rect.bottom, -1);
    // At the usual height both candidates agree: 130 + 13 + 4 = 147 and 150 - 3 = 147.
    EXPECT_EQ(LayoutPreview(kMeasures)[10].area.rect.bottom, 147);
    // The joint ends at the smaller of 48 - 1 = 47 and 24 + 7 = 31.
    EXPECT_EQ(LayoutPreview(kMeasures)[11].area.rect.right, 31);
}

LXSchemeFont font(DWORD height, DWORD in_points, DWORD weight = 400) {
    LXSchemeFont f{};
    f.Ht = height;
    f.HtInPts = in_points;
    f.Wt = weight;
    return f;
}

// Covers heights stored in points, where 72 units make one point, and heights stored directly. 720
// / 72 is 10; 756 is exactly 10.5 and shows 10, while 757 is just above and shows 11. The direct
// heights -12 and 13 show without their sign.
TEST(FontSizes, SizeBoldAndHeightsFromTheFontEntry) {
    struct Case {
        LXSchemeFont f;
        int shown;
        LONG preview96, preview131;
    };
    const Case cases[] = {
        {font(720, 1), 10, -10, -13}, {font(756, 1), 10, -10, -13}, // 10.5 rounds down
        {font(757, 1), 11, -11, -15}, {font(DWORD(-12), 0), 12, -12, -16}, {font(13, 0), 13, 13, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownFontSize(c.f), c.shown) << LONG(c.f.Ht);
        // The size itself is expected at 96 dots per inch. At 131 it is scaled by 131 / 96 and cut
        // toward zero: 10 gives 13.6 and so 13, and 13 gives 17.7 and so 17. The sign follows the
        // entry: points and negative heights stay negative, a raster height positive.
        EXPECT_EQ(PreviewFontHeight(c.f, 96), c.preview96) << LONG(c.f.Ht);
        EXPECT_EQ(PreviewFontHeight(c.f, 131), c.preview131) << LONG(c.f.Ht);
    }
    // A weight of 0 counts as bold here, just as 600 and 700 do.
    for (DWORD weight : {0u, 600u, 700u})
        EXPECT_TRUE(FontIsBold(font(0, 0, weight))) << weight;
    EXPECT_FALSE(FontIsBold(font(0, 0, 400)));
    // A size list entry's data is negative for a TrueType size. For a font kept in points -10
    // becomes 10 x 72 = 720; otherwise the signed number is stored as it is, hence the cast back
    // to LONG in the next check.
    EXPECT_EQ(HeightForSizeData(font(0, 1), -10), 720u);
    EXPECT_EQ(LONG(HeightForSizeData(font(0, 0), -10)), -10);
    EXPECT_EQ(HeightForSizeData(font(0, 0), 14), 14u);
}

// From 5 to 32 makes 28 entries, with the size as text and its negative as data. The height 10
// passed along has no effect on the TrueType list, whereas the raster list consists of just the
// heights given, and is empty without them.
TEST(FontSizes, TrueTypeListsFiveToThirtyTwoAndRasterItsHeights) {
    auto truetype = SizeListEntries(true, {10});
    ASSERT_EQ(truetype.size(), 28u);
    EXPECT_EQ(ascii(truetype.front().text), "5");
    EXPECT_EQ(truetype.front().data, -5);
    EXPECT_EQ(ascii(truetype.back().text), "32");
    EXPECT_EQ(truetype.back().data, -32);
    auto raster = SizeListEntries(false, {10, 14});
    ASSERT_EQ(raster.size(), 2u);
    EXPECT_EQ(ascii(raster[1].text), "14");
    EXPECT_EQ(raster[1].data, 14);
    EXPECT_TRUE(SizeListEntries(false, {}).empty());
}

// The record starts zeroed, which both terminates the copied face name and makes two records built
// alike equal byte for byte, as SameScheme() requires.
LXScheme scheme(COLORREF first, const char16_t* face = u"Tahoma") {
    LXScheme s{};
    s.Colors[0] = first;
    std::memcpy(s.Fonts[0].Nm, face, std::char_traits<char16_t>::length(face) * sizeof(WCHAR));
    return s;
}

TEST(SchemeChoice, TheChooserNamesTheSchemeByTheWholeRecord) {
    // "Alpha" and "Beta" differ only in a font; "Twin" equals "Alpha".
    const LXScheme alpha = scheme(1), beta = scheme(1, u"Courier"), defaults = scheme(2),
                   in_force = scheme(3);
    const std::map<std::u16string, LXScheme> stored{{u"Alpha", alpha}, {u"Beta", beta}, {u"Twin", alpha}};
    // Takes the name by value because it changes the first letter: "twin" is looked up as "Twin".
    // That is enough for the names used here.
    SchemeReader read = [&](std::u16string name, LXScheme& out) { // names match whatever their case
        if (!name.empty()) name[0] = char16_t(std::toupper(name[0]));
        auto found = stored.find(name);
        if (found == stored.end()) return false;
        out = found->second;
        return true;
    };
    // The expected entries are indexes into this list: 0 and 1 are the fixed ones, and the stored
    // names start at 2.
    const std::vector<std::u16string> list{u"Current", u"Default", u"Alpha", u"Beta", u"Twin"};
    struct Case {
        LXScheme working;
        std::u16string current;
        int entry;
        const char* why;
    };
    const Case cases[] = {
        {beta, u"", 3, "the font tells Beta from Alpha"},
        {alpha, u"", 2, "the first stored equal entry"},
        {alpha, u"Twin", 4, "the last applied name first"},
        {alpha, u"twin", 4, "found in the list whatever its case"},
        {alpha, u"Beta", 2, "a last applied name that differs is passed over"},
        {alpha, u"Gone", 2, "so is one that cannot be read"},
        {defaults, u"", 1, "the default scheme"},
        {in_force, u"", 0, "the scheme in force"},
        {scheme(9), u"Alpha", -1, "no entry"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSchemeEntry(c.working, c.current, list, read, defaults, in_force), c.entry) << c.why;
    // With the default and the current scheme equal, both fixed entries would fit, and the order
    // of the checks decides for entry 1.
    EXPECT_EQ(FindSchemeEntry(defaults, u"", list, read, defaults, defaults), 1) << "default before in force";
}

TEST(ColourChoice, TheDialogStartsFromThePartsColourWithTheHook) {
    COLORREF custom[16] = {};
    CHOOSECOLORW record = ColourDialogRecord(nullptr, RGB(1, 2, 3), custom);
    EXPECT_EQ(record.lStructSize, sizeof(CHOOSECOLORW));
    EXPECT_EQ(record.rgbResult, RGB(1, 2, 3));
    // Compares the pointer, not the contents: the dialog is to work on the caller's own array, so
    // that changed custom colours reach the caller.
    EXPECT_EQ(record.lpCustColors, custom);
    EXPECT_EQ(record.Flags, 0x111u);
    EXPECT_EQ(record.lpfnHook, &ShowDefineButtonHook);
}

// The page on a device. It lives on a thread of its own with a message loop, so that a colour
// dialog it opens can be looked at while open; the test talks to it with SendMessage.
constexpr const WCHAR* kHostClass = u"AppearanceHost";
constexpr const WCHAR* kAppearanceKey = u"ControlPanel\\Appearance";
constexpr int kDefine = 300, kRed = 302, kGreen = 303, kBlue = 304;
// Indexes into the element list, control 3105, which are also the element numbers of the preview's
// areas.
constexpr int kDesktop = 0, kWindowText = 3, kMenu = 5, kDisabledText = 9;

// Shared by the test's thread and the page's. run_page() writes the two windows before it signals
// the event and not afterwards, and open() reads them after its wait, so no lock is needed.
struct PageThread {
    HWND host = nullptr, page = nullptr;
    HANDLE ready = nullptr;
};

// Creates the host and the page on this thread, because a window's messages are handled by the
// thread that created it. The test can then go on while a modal dialog runs here.
DWORD WINAPI run_page(LPVOID param) {
    auto* p = static_cast<PageThread*>(param);
    p->host =
        CreateWindowExW(0, kHostClass, u"", WS_VISIBLE, 0, 0, 240, 268, nullptr, nullptr, nullptr, nullptr);
    HMODULE dialogs = LoadLibraryForLanguageAndAspectRatio(u"HLXDialog.dll");
    p->page = CreateDialogParamW(dialogs, MAKEINTRESOURCEW(10005), p->host, AppearancePageProc, 0);
    if (p->page) ShowWindow(p->page, SW_SHOW);
    // Signalled even if the page could not be created; otherwise open() would wait forever instead
    // of reporting the null page.
    SetEvent(p->ready);
    MSG msg;
    // Ends on WM_QUIT, for which GetMessageW returns 0, and also on its error value -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // By now the host is destroyed and the page with it, so the template's module is no longer
    // needed.
    if (dialogs) FreeLibrary(dialogs);
    return 0;
}

// WM_CLOSE goes to the default procedure, which destroys the host; the WM_DESTROY that follows
// posts the quit message that ends the loop in run_page().
LRESULT CALLBACK host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

std::u16string window_text(HWND w) {
    WCHAR text[128] = {};
    GetWindowTextW(w, text, 128);
    return text;
}

// A colour on the 16-bit glass: each channel within 8 of the COLORREF's.
bool looks_like(uint32_t pixel, COLORREF c) {
    // A COLORREF keeps red in its lowest byte and the panel's pixel keeps blue there, so the outer
    // two channels are swapped first: RGB(0x12, 0x34, 0x56) is 0x563412 and becomes 0x123456.
    const uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    for (int shift : {0, 8, 16}) {
        int a = int((pixel >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (a - b > 8 || b - a > 8) return false;
    }
    return true;
}

// Runs the page on a booted device. A test calls start() once the profile is known, prepares
// files, schemes or registry values, and then open(), so that the page finds them when it
// initialises. TearDown() closes whatever is still open.
class AppearancePage : public langtest::LanguageDevice {
  protected:
    void start(const std::string& profile = "ppc-421-qvga") {
        boot(profile, 0x0409);
        cehost::clear_colour_answers();
        WNDCLASSW wc{};
        wc.lpfnWndProc = host_proc;
        wc.lpszClassName = kHostClass;
        RegisterClassW(&wc);
    }
    void TearDown() override {
        // The page's thread has to end before the device under it is taken down.
        close();
        cehost::clear_colour_answers();
        LanguageDevice::TearDown();
    }
    void open() {
        thread_ = {};
        // A manual-reset event, initially not signalled, so the wait succeeds even if the page is
        // ready before the wait begins.
        thread_.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        handle_ = CreateThread(nullptr, 0, run_page, &thread_, 0, nullptr);
        WaitForSingleObject(thread_.ready, INFINITE);
        CloseHandle(thread_.ready);
        // A failed ASSERT leaves this method but not the calling test. The thread's handle is
        // already kept by then, so close() can still end the thread.
        ASSERT_NE(thread_.page, nullptr);
        page_ = thread_.page;
    }
    void close() {
        // Makes a second call harmless, so TearDown() can follow a test that has closed the page
        // itself.
        if (!handle_) return;
        // Returns after the host has handled WM_CLOSE. The thread then just has to leave its loop,
        // and the limit of five seconds turns a hang into a failed check.
        SendMessageW(thread_.host, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForSingleObject(handle_, 5000), WAIT_OBJECT_0);
        CloseHandle(handle_);
        handle_ = nullptr;
        page_ = nullptr;
    }
    // The call crosses to the page's thread and returns once the page has handled the message, so
    // its effect on the page's state can be checked straight away.
    LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
        return SendMessageW(page_, message, wparam, lparam);
    }
    HWND item(int id) const { return GetDlgItem(page_, id); }
    // Chooses entry INDEX of a list as the stylus would.
    void choose(int id, int index) const {
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a stylus would cause
        // is sent by hand.
        SendMessageW(item(id), CB_SETCURSEL, WPARAM(index), 0);
        send(WM_COMMAND, WPARAM(MAKELONG(id, CBN_SELCHANGE)), LPARAM(item(id)));
    }
    // Posted and not sent, because a click may open a modal dialog and a sent one would not return
    // until it closed. Callers therefore wait for the device to be idle before they check
    // anything.
    void click(int id) const { PostMessageW(item(id), BM_CLICK, 0, 0); }
    std::u16string selected_text(int id) const {
        int at = int(SendMessageW(item(id), CB_GETCURSEL, 0, 0));
        // A list without a selection answers CB_ERR, which is -1.
        if (at < 0) return u"<none>";
        WCHAR text[128] = {};
        SendMessageW(item(id), CB_GETLBTEXT, WPARAM(at), LPARAM(text));
        return text;
    }
    int find(int id, const WCHAR* text) const {
        // A start of -1 searches the whole list from its first entry; the result is -1 if no entry
        // has exactly this text.
        return int(SendMessageW(item(id), CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)));
    }
    LXScheme state() const {
        LXScheme s{};
        EXPECT_EQ(send(LXM_GETSTATE, reinterpret_cast<WPARAM>(&s)), 1);
        return s;
    }
    void set_state(const LXScheme& s) const {
        // The message carries a pointer the page could write through, so it gets a copy and the
        // caller's scheme stays const.
        LXScheme copy = s;
        EXPECT_EQ(send(LXM_SETSTATE, reinterpret_cast<WPARAM>(&copy)), 1);
    }
    HWND preview() const {
        // CreatePreview() gives the window no control id, so GetDlgItem() cannot find it and the
        // children are searched by class name.
        for (HWND child = GetWindow(page_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            WCHAR name[32] = {};
            GetClassNameW(child, name, 32);
            if (std::u16string(name) == kPreviewClass) return child;
        }
        return nullptr;
    }
    // The area I of the preview's last painting, once the page's thread has painted.
    RECT area(int i) const {
        // The rectangles are written while the page's thread paints, so reading them before it is
        // idle could give those of an earlier painting or none. The index is the drawing position,
        // not the element number.
        EXPECT_TRUE(cehost::wait_device_idle());
        return Appearance().areas[i].rect;
    }
    // Gives 0 when the key or the value is missing or the value is not binary. The null data
    // pointer makes the query report the size alone.
    static DWORD custom_colours_size() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppearanceKey, 0, 0, &key) != ERROR_SUCCESS) return 0;
        DWORD type = 0, size = 0;
        LONG result = RegQueryValueExW(key, u"CustomColors", nullptr, &type, nullptr, &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS && type == REG_BINARY ? size : 0;
    }

    PageThread thread_;
    HANDLE handle_ = nullptr;
    HWND page_ = nullptr;
};

TEST_F(AppearancePage, ATapOnThePreviewsButtonSelectsButtonAndOneOutsideNothing) {
    start();
    open();
    ASSERT_NE(preview(), nullptr);
    // Starts from an element that none of the taps selects, so the first tap cannot pass without
    // changing something.
    choose(3105, kMenu);
    struct Case {
        int area;
        const char16_t* element;
    };
    // The push button and the dialog body it stands in, each at its top left corner; the desktop
    // right of the active caption.
    const RECT button = area(5), body = area(4), desktop = area(0);
    const std::pair<POINT, const char*> cases[] = {{{button.left, button.top}, "Button"},
                                                   {{body.left, body.top}, "Dialog"},
                                                   {{desktop.right - 1, 2}, "Desktop"}};
    for (const auto& [at, element] : cases) {
        // Goes straight to the preview's window in its client coordinates, x in the low word and y
        // in the high one, as tapped() unpacks them.
        SendMessageW(preview(), WM_LBUTTONDOWN, 0, MAKELONG(at.x, at.y));
        EXPECT_EQ(ascii(selected_text(3105)), element);
    }
    RECT client{};
    GetClientRect(preview(), &client);
    // Two pixels past the client's right edge no area matches, so tapped() returns before it
    // touches the list.
    SendMessageW(preview(), WM_LBUTTONDOWN, 0, MAKELONG(client.right + 2, 3));
    EXPECT_EQ(ascii(selected_text(3105)), "Desktop") << "a tap outside every area changes nothing";
    // The desktop has a first colour but no font, so these two controls show which element the
    // page is really on, beyond what the list displays.
    EXPECT_TRUE(IsWindowEnabled(item(3107))) << "the element shown is still the desktop";
    EXPECT_FALSE(IsWindowEnabled(item(3109)));
}

TEST_F(AppearancePage, ListsAndLabelsComeFromTheStringLibraryAndTheScreensFonts) {
    start();
    open();
    // Joins all the texts of a list with commas, so one comparison checks their number, order and
    // spelling.
    auto items = [&](int id) {
        std::u16string all;
        int n = int(SendMessageW(item(id), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR text[64] = {};
            SendMessageW(item(id), CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            all += (i ? u"," : u"") + std::u16string(text);
        }
        return ascii(all);
    };
    // The order matters as much as the names, since the preview selects an element by using its
    // number as the list index.
    EXPECT_EQ(items(3105), "Desktop,Inactive window,Active window,Window "
                           "text,Dialog,Menu,Taskbar,Button,Selection,Disabled text");
    EXPECT_EQ(items(2237), "Current,Default,Reference Blue,Reference Slate");
    EXPECT_EQ(items(3109), "DejaVu Sans,DejaVu Serif,DejaVu Sans Mono");
    EXPECT_EQ(ascii(selected_text(3105)), "Desktop");
    const std::pair<int, const char*> labels[] = {{2238, "Scheme"},   {3104, "Element"}, {3106, "Colour 1"},
                                                  {3114, "Colour 2"}, {3108, "Font"},    {3110, "Size"},
                                                  {3112, "Bold"},     {3113, "Italic"}};
    for (const auto& [id, text] : labels)
        EXPECT_EQ(ascii(window_text(item(id))), text) << id;
}

TEST_F(AppearancePage, AnElementWithoutAPartDisablesItsControls) {
    start();
    open();
    struct Case {
        int element;
        bool colour1, colour2, font;
    };
    // Three different shapes: the desktop has the first colour alone, disabled text the second
    // alone, and the menu both colours and a font.
    const Case cases[] = {
        {kDesktop, true, false, false}, {kDisabledText, false, true, false}, {kMenu, true, true, true}};
    for (const Case& c : cases) {
        choose(3105, c.element);
        EXPECT_EQ(bool(IsWindowEnabled(item(3107))), c.colour1) << c.element;
        EXPECT_EQ(bool(IsWindowEnabled(item(3115))), c.colour2) << c.element;
        // Face, size, bold and italic are enabled or disabled together, as all four belong to the
        // element's font.
        for (int id : {3109, 3111, 3112, 3113})
            EXPECT_EQ(bool(IsWindowEnabled(item(id))), c.font) << c.element << " control " << id;
    }
    // Without a font the face and size are cleared.
    choose(3105, kDesktop);
    EXPECT_EQ(ascii(selected_text(3109)), "<none>");
    EXPECT_EQ(ascii(selected_text(3111)), "<none>");
}

TEST_F(AppearancePage, AWeightOf600ShowsBoldAndUntickingItSets400) {
    start();
    open();
    LXScheme s = state();
    // A weight the box never writes itself: ticking it stores 700 and unticking 400, so 600 shows
    // that the box reads a range and not one value.
    s.Fonts[0].Wt = 600;
    // In points this is 720 / 72 = 10, the size expected in the list below.
    s.Fonts[0].Ht = 720;
    s.Fonts[0].HtInPts = 1;
    set_state(s);
    choose(3105, kWindowText);
    EXPECT_EQ(IsDlgButtonChecked(page_, 3112), UINT(BST_CHECKED));
    EXPECT_EQ(ascii(selected_text(3111)), "10");
    click(3112);
    // The click was posted, so its effect can be read only after the page's thread has dealt with
    // it.
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(state().Fonts[0].Wt, 400u);
    EXPECT_EQ(IsDlgButtonChecked(page_, 3112), UINT(BST_UNCHECKED));
    click(3112);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(state().Fonts[0].Wt, 700u);
    // A size in points: 12 stores 12 x 72.
    choose(3111, find(3111, u"12"));
    EXPECT_EQ(state().Fonts[0].Ht, 864u);
    EXPECT_EQ(ascii(selected_text(3111)), "12");
}

TEST_F(AppearancePage, SizesAreTrueTypeSizesOrTheRasterHeights) {
    struct Case {
        const char* profile;
        std::vector<LPARAM> data; // each entry's item data; its text is the size without sign
    };
    std::vector<LPARAM> truetype;
    for (int size = 5; size <= 32; ++size)
        truetype.push_back(-size);
    // The first profile lists the TrueType sizes as negative data, -5 to -32; the second lists the
    // raster heights of its font as positive numbers.
    const Case cases[] = {{"ppc-421-qvga", truetype}, {"hpc-30-wide", {10, 12, 14, 18}}};
    for (const Case& c : cases) {
        close();
        // From the second round on a device is still running from the round before. It is taken
        // down after its page is closed and before the next profile boots.
        if (image_) LanguageDevice::TearDown();
        start(c.profile);
        open();
        choose(3105, kMenu);
        int n = int(SendMessageW(item(3111), CB_GETCOUNT, 0, 0));
        ASSERT_EQ(size_t(n), c.data.size()) << c.profile;
        for (int i = 0; i < n; ++i) {
            WCHAR text[8] = {};
            SendMessageW(item(3111), CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            LPARAM data = SendMessageW(item(3111), CB_GETITEMDATA, WPARAM(i), 0);
            EXPECT_EQ(data, c.data[size_t(i)]) << c.profile << " entry " << i;
            EXPECT_EQ(ascii(text), std::to_string(data < 0 ? -data : data)) << c.profile;
        }
    }
}

TEST_F(AppearancePage, TwoSchemesThatDifferOnlyInAFontAreToldApart) {
    start();
    LXScheme current{};
    LXGetCurrentScheme(&current);
    LXScheme alpha = current, beta = current;
    // Both schemes get the same new colour, so they differ from the scheme in force yet not from
    // each other in any colour. The font weight alone separates them, and a comparison of colours
    // would give both the same name.
    alpha.Colors[1] = RGB(1, 2, 3);
    beta.Colors[1] = RGB(1, 2, 3);
    beta.Fonts[1].Wt = 700;
    ASSERT_TRUE(LXSaveScheme(u"Alpha", &alpha));
    ASSERT_TRUE(LXSaveScheme(u"Beta", &beta));
    // Opened after the two schemes are saved, so the chooser is filled with them in it.
    open();
    const std::pair<const LXScheme*, const char*> cases[] = {{&beta, "Beta"}, {&alpha, "Alpha"}};
    for (const auto& [s, name] : cases) {
        set_state(*s);
        EXPECT_EQ(ascii(selected_text(2237)), name);
    }
    // Chosen from the list, a stored scheme loads whole.
    choose(2237, find(2237, u"Beta"));
    LXScheme loaded = state();
    EXPECT_EQ(std::memcmp(&loaded, &beta, sizeof loaded), 0);
}

TEST_F(AppearancePage, TheColourDialogOpensOnThePartsColourWithDefineShown) {
    start();
    open();
    choose(3105, kDesktop);
    LXScheme s = state();
    // Colour 1 is the desktop's, the part that button 3107 edits while the desktop is selected.
    s.Colors[1] = RGB(0x12, 0x34, 0x56);
    set_state(s);
    // The button of the part shows its colour inside a black border; the one without a part only
    // the button face.
    ASSERT_TRUE(cehost::wait_device_idle());
    const std::pair<int, COLORREF> buttons[] = {{3107, RGB(0x12, 0x34, 0x56)},
                                                {3115, GetSysColor(COLOR_BTNFACE)}};
    for (const auto& [id, colour] : buttons) {
        RECT r{};
        GetWindowRect(item(id), &r);
        // Samples the middle of the button for its fill and the middle of its left edge for the
        // border. GetWindowRect gives screen coordinates, which the panel is read in.
        EXPECT_TRUE(looks_like(cehost::panel_pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), colour))
            << id;
        EXPECT_TRUE(looks_like(cehost::panel_pixel(r.left, (r.top + r.bottom) / 2), 0)) << id << " border";
    }
    click(3107);
    // The page's thread is idle again while the dialog waits for input, so the open dialog can be
    // inspected from here.
    ASSERT_TRUE(cehost::wait_device_idle());
    HWND dialog = FindWindowW(nullptr, u"Colour");
    ASSERT_NE(dialog, nullptr);
    HWND define = GetDlgItem(dialog, kDefine);
    EXPECT_TRUE(IsWindowVisible(define));
    EXPECT_TRUE(IsWindowEnabled(define));
    // The three fields show the channels in decimal: 0x12, 0x34 and 0x56 are 18, 52 and 86.
    EXPECT_EQ(ascii(window_text(GetDlgItem(dialog, kRed)) + u"," + window_text(GetDlgItem(dialog, kGreen)) +
                    u"," + window_text(GetDlgItem(dialog, kBlue))),
              "18,52,86");
    // Posted like the click, as the dialog runs its own loop on the page's thread; the next wait
    // lets it close.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(FindWindowW(nullptr, u"Colour"), nullptr);
    EXPECT_EQ(state().Colors[1], RGB(0x12, 0x34, 0x56)) << "Cancel changes nothing";
    EXPECT_EQ(custom_colours_size(), 0u) << "and writes nothing";
}

TEST_F(AppearancePage, AChosenColourReplacesThePartsAndTheCustomColoursAreWritten) {
    start();
    struct Case {
        bool stored; // "CustomColors" there before the page opened
        int element; // and the button of its part
        int button, colour;
    };
    // The first round has no stored custom colours and uses the first colour button; the second
    // has them and uses the other button. Disabled text's second colour is number 17 of the
    // scheme.
    const Case cases[] = {{false, kDesktop, 3107, 1}, {true, kDisabledText, 3115, 17}};
    COLORREF stored[16];
    // Sixteen different reds, so entries that were swapped, shifted or lost would show in the
    // comparison.
    for (int i = 0; i < 16; ++i)
        stored[i] = RGB(i, 0, 0);
    for (const Case& c : cases) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kAppearanceKey, 0, nullptr, 0, 0, nullptr, &key, &disposition),
            ERROR_SUCCESS);
        if (c.stored)
            RegSetValueExW(key, u"CustomColors", 0, REG_BINARY, reinterpret_cast<const BYTE*>(stored),
                           sizeof stored);
        else
            RegDeleteValueW(key, u"CustomColors");
        open();
        choose(3105, c.element);
        // Queued before the click, so the dialog finds its answer waiting and nobody has to
        // operate it.
        cehost::push_colour_answer({false, RGB(0, 0, 0xFF)});
        click(c.button);
        ASSERT_TRUE(cehost::wait_device_idle());
        // An empty queue shows that the dialog really opened and took the answer; without this a
        // click that did nothing would show up just as a wrong colour.
        EXPECT_EQ(cehost::pending_colour_answers(), 0u);
        EXPECT_EQ(state().Colors[c.colour], RGB(0, 0, 0xFF)) << c.colour;
        COLORREF written[16] = {};
        DWORD type = 0, size = sizeof written;
        ASSERT_EQ(
            RegQueryValueExW(key, u"CustomColors", nullptr, &type, reinterpret_cast<BYTE*>(written), &size),
            ERROR_SUCCESS);
        EXPECT_EQ(type, DWORD(REG_BINARY));
        // Sixteen colours of 4 bytes.
        EXPECT_EQ(size, 64u);
        // Without stored colours the sixteen entries are written as white; stored ones come back
        // unchanged, as the answer touches none of them.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(written[i], c.stored ? stored[i] : RGB(0xFF, 0xFF, 0xFF)) << i;
        RegCloseKey(key);
        close();
    }
}

TEST_F(AppearancePage, HighContrastBlackShowsItsColoursInThePreview) {
    start();
    // The samples are created before the page opens, so the chooser lists "High Contrast Black".
    LXCreateSampleSchemes(0);
    LXScheme black{};
    ASSERT_TRUE(LXReadScheme(u"High Contrast Black", &black));
    open();
    choose(2237, find(2237, u"High Contrast Black"));
    // Drawing positions again: 3 is the active caption, 7 the disabled menu item and 8 the
    // highlighted one.
    const RECT desktop = area(0), caption = area(3), menu = area(7), highlight = area(8);
    struct Case {
        POINT at; // in the preview, away from any text
        int colour;
        const char* what;
    };
    // The captions are drawn from the left, so points near the right edge show plain fill. The
    // colour numbers are the fills that LayoutPreview() gives these pieces.
    const Case cases[] = {
        {{desktop.right - 2, 3}, 1, "desktop"},
        {{caption.right - 3, (caption.top + caption.bottom) / 2}, 2, "active caption"},
        {{menu.right - 2, menu.top + 1}, 4, "menu"},
        {{highlight.right - 2, highlight.top + 1}, 13, "highlighted item"},
    };
    for (const Case& c : cases) {
        POINT at = c.at;
        // The areas are in the preview's client coordinates, while the panel is read in screen
        // coordinates.
        ClientToScreen(preview(), &at);
        EXPECT_TRUE(looks_like(cehost::panel_pixel(at.x, at.y), black.Colors[c.colour]))
            << c.what << " " << std::hex << cehost::panel_pixel(at.x, at.y);
    }
}

TEST_F(AppearancePage, AppliedWritesTheChosenNameAsCurrentOrDeletesIt) {
    start();
    LXCreateSampleSchemes(0);
    open();
    choose(2237, find(2237, u"Storm"));
    EXPECT_EQ(send(LXM_APPLIED), 1);
    WCHAR name[64] = {};
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kAppearanceKey, 0, 0, &key), ERROR_SUCCESS);
    DWORD type = 0, size = sizeof name;
    ASSERT_EQ(RegQueryValueExW(key, u"Current", nullptr, &type, reinterpret_cast<BYTE*>(name), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(ascii(name), "Storm");
    // Reopened, the page names the scheme by "Current".
    close();
    open();
    LXScheme storm{};
    LXReadScheme(u"Storm", &storm);
    set_state(storm);
    EXPECT_EQ(ascii(selected_text(2237)), "Storm");
    // Clears the selection without telling the page, so Apply finds no name to store and has to
    // delete the value.
    SendMessageW(item(2237), CB_SETCURSEL, WPARAM(-1), 0);
    EXPECT_EQ(send(LXM_APPLIED), 1);
    // The earlier query replaced the size with the number of bytes it read, so the full buffer
    // size is set again.
    size = sizeof name;
    EXPECT_EQ(RegQueryValueExW(key, u"Current", nullptr, &type, reinterpret_cast<BYTE*>(name), &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(AppearancePage, ASecondOpeningWorksAsThePreviewClassIsUnregistered) {
    start();
    // Two rounds, because a class left registered by the first would make RegisterClassW fail in
    // the second.
    for (int opening = 0; opening < 2; ++opening) {
        open();
        ASSERT_NE(preview(), nullptr) << opening;
        LXScheme current{};
        LXGetCurrentScheme(&current);
        LXScheme shown = state();
        // Compares the whole record, so a font or a colour changed merely by opening the page
        // would be noticed.
        EXPECT_EQ(std::memcmp(&shown, &current, sizeof shown), 0) << "opens on the scheme in force";
        close();
        WNDCLASSW wc{};
        EXPECT_FALSE(GetClassInfoW(nullptr, kPreviewClass, &wc)) << opening;
    }
}

// Save as: the prompt proposes the scheme last chosen; a new name joins the list, an existing one
// is overwritten and stays once, Cancel stores nothing.
TEST_F(AppearancePage, SaveAsStoresTheWorkingSchemeUnderTheNameTyped) {
    start();
    // Replaced before open(), because run_page() loads the library the templates come from.
    std::filesystem::copy_file(image_->host("Windows/AppearanceDialogs.dll"),
                               image_->host("Windows/HLXDialog.dll"),
                               std::filesystem::copy_options::overwrite_existing);
    open();
    choose(2237, find(2237, u"Reference Slate"));
    LXScheme edited = state();
    // The edit marks the working scheme, so that a stored copy can be told from the original
    // "Reference Slate".
    edited.Colors[5] = RGB(9, 9, 9);
    set_state(edited);
    const LRESULT before = SendMessageW(item(2237), CB_GETCOUNT, 0, 0);
    struct Case {
        const char16_t* typed; // null: Cancel
        bool stored;
        LRESULT added;
    };
    // The rounds build on one another. Cancel adds nothing, "Mine" adds one entry, and overwriting
    // "Reference Slate" adds none, so the count stays one above the start.
    const Case cases[] = {{nullptr, false, 0}, {u"Mine", true, 1}, {u"Reference Slate", true, 1}};
    for (const Case& c : cases) {
        click(2102);
        ASSERT_TRUE(cehost::wait_device_idle());
        HWND prompt = FindWindowW(nullptr, u"Save Scheme");
        ASSERT_NE(prompt, nullptr);
        // Checked in all three rounds, so it also shows that saving as "Mine" does not change the
        // name proposed next.
        EXPECT_EQ(ascii(window_text(GetDlgItem(prompt, 16100))), "Reference Slate") << "the last chosen";
        if (c.typed) SetWindowTextW(GetDlgItem(prompt, 16100), c.typed);
        PostMessageW(prompt, WM_COMMAND, c.typed ? IDOK : IDCANCEL, 0);
        ASSERT_TRUE(cehost::wait_device_idle());
        EXPECT_EQ(SendMessageW(item(2237), CB_GETCOUNT, 0, 0), before + c.added);
        if (!c.typed) {
            // After Cancel there is no typed name to read back, so the round ends here. "Mine" is
            // not stored until the next one.
            EXPECT_FALSE(LXSchemeExist(u"Mine"));
            continue;
        }
        LXScheme read{};
        ASSERT_TRUE(LXReadScheme(c.typed, &read));
        EXPECT_EQ(read.Colors[5], RGB(9, 9, 9)) << ascii(c.typed);
    }
}

// Delete asks; Yes removes the stored scheme and loads the one in force, No keeps it, and the two
// fixed entries are never deleted.
TEST_F(AppearancePage, DeleteRemovesAStoredSchemeOnlyWhenConfirmed) {
    start();
    open();
    LXScheme in_force{};
    LXGetCurrentScheme(&in_force);
    const LRESULT before = SendMessageW(item(2237), CB_GETCOUNT, 0, 0);
    struct Case {
        const char16_t* entry;
        int answer;
        bool asked, kept;
    };
    // The fixed entries come with a waiting Yes, so if the page did ask about them the deletion
    // would go ahead and be noticed. "Reference Slate" is first refused, then confirmed, which
    // needs it to survive the third round.
    const Case cases[] = {{u"Current", IDYES, false, true},
                          {u"Default", IDYES, false, true},
                          {u"Reference Slate", IDNO, true, true},
                          {u"Reference Slate", IDYES, true, false}};
    for (const Case& c : cases) {
        cehost::clear_message_boxes();
        // Selected without loading: choosing "Current" would select the stored scheme equal to it.
        SendMessageW(item(2237), CB_SETCURSEL, WPARAM(find(2237, c.entry)), 0);
        cehost::push_message_box_answer(c.answer);
        click(2103);
        ASSERT_TRUE(cehost::wait_device_idle());
        EXPECT_EQ(cehost::message_boxes().size(), c.asked ? 1u : 0u) << ascii(c.entry);
        // Where no question is asked the queued answer is left over; kept, it would answer the
        // next round's question.
        cehost::clear_message_box_answers();
        EXPECT_EQ(find(2237, c.entry) >= 0, c.kept) << ascii(c.entry);
    }
    EXPECT_FALSE(LXSchemeExist(u"Reference Slate"));
    EXPECT_EQ(SendMessageW(item(2237), CB_GETCOUNT, 0, 0), before - 1);
    LXScheme shown = state();
    EXPECT_EQ(std::memcmp(&shown, &in_force, sizeof shown), 0) << "the scheme in force is loaded";
}

TEST_F(AppearancePage, CreateSamplesAndReloadRefillTheChooser) {
    start();
    open();
    // The profile's own schemes are there from the start.
    const LRESULT before = SendMessageW(item(2237), CB_GETCOUNT, 0, 0);
    EXPECT_EQ(ascii(selected_text(2237)), "Reference Blue") << "the stored scheme equal to the one in force";
    EXPECT_EQ(send(LXM_CREATESAMPLES), 1);
    // The samples add 13 entries to those the profile brings.
    EXPECT_EQ(SendMessageW(item(2237), CB_GETCOUNT, 0, 0), before + 13);
    EXPECT_EQ(find(2237, u"Brick"), 2) << "sorted after the two fixed entries";
    // Deleted behind the page's back, so the chooser still lists it until LXM_RELOAD reads the
    // stored schemes again and leaves 12 of the 13.
    LXDeleteScheme(u"Brick");
    EXPECT_EQ(send(LXM_RELOAD), 1);
    EXPECT_EQ(SendMessageW(item(2237), CB_GETCOUNT, 0, 0), before + 12);
    EXPECT_EQ(ascii(selected_text(2237)), "Reference Blue") << "reloaded on the working scheme";
}

TEST_F(AppearancePage, WithoutTheStringLibraryThePageStaysEmpty) {
    start();
    // Removed before open(), since the page loads its strings while it initialises.
    remove("HLXString.dll");
    open();
    EXPECT_EQ(SendMessageW(item(2237), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(item(3105), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(preview(), nullptr);
    LXScheme s{};
    // Answers 0 where a working page answers 1, so the sender can tell that the scheme was not
    // taken.
    EXPECT_EQ(send(LXM_SETSTATE, reinterpret_cast<WPARAM>(&s)), 0);
}

TEST_F(AppearancePage, TheTemplateFitsTheScreenInBothShapes) {
    struct Case {
        const char* profile;
        LONG width, height;
    };
    // The space a page may take on each screen, measured from the page's own top left corner.
    const Case cases[] = {{"ppc-421-qvga", 240, 268}, {"hpc-30-wide", 320, 188}};
    for (const Case& c : cases) {
        close();
        if (image_) LanguageDevice::TearDown();
        start(c.profile);
        open();
        RECT page{}, shown{};
        GetWindowRect(page_, &page);
        GetWindowRect(preview(), &shown);
        for (HWND child = GetWindow(page_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT r{};
            GetWindowRect(child, &r);
            EXPECT_LE(r.right - page.left, c.width) << c.profile << " control " << GetDlgCtrlID(child);
            EXPECT_LE(r.bottom - page.top, c.height) << c.profile << " control " << GetDlgCtrlID(child);
            EXPECT_GE(r.left, page.left);
            int id = GetDlgCtrlID(child);
            // Strict comparisons, as right and bottom edges lie outside a rectangle: controls that
            // merely touch the preview do not overlap it.
            bool overlaps =
                r.left < shown.right && shown.left < r.right && r.top < shown.bottom && shown.top < r.bottom;
            // The preview overlaps itself, and control 3116 is allowed to share its place; the
            // remaining controls have to stay clear of it.
            bool under_preview = child == preview() || id == 3116;
            EXPECT_TRUE(under_preview || !overlaps)
                << c.profile << " control " << id << " is under the preview";
        }
        EXPECT_NE(preview(), nullptr);
    }
}

} // namespace
