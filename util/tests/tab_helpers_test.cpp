// The tab helpers on a booted device with commctrl.dll: pages from templates made children of
// the tab control with their captions, a selected page placed over the display area widened by
// 2 scaled pixels (4 on a virtual screen of 192 logical pixels), and the tab control a Pocket PC
// makes with its tabs at the bottom.
#include "util/tab_helpers.h"

#include "language_device.h"
#include "whole_device.h"

#include <ce/commctrl.h>
#include <ce/modules.h>
#include <cehost/clock.h>

#include <string>

namespace {

// PromptTest.dll's pages and their captions.
constexpr UINT kFirstPage = 200, kSecondPage = 201, kGeneral = 7, kColours = 8, kMissingPage = 99;

BOOL page_proc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// Loads commctrl.dll and registers the tab control; the module (freed by the caller).
HMODULE load_tab_class() {
    HMODULE module = LoadLibraryW(u"commctrl.dll");
    EXPECT_NE(module, nullptr);
    auto init = reinterpret_cast<PFN_InitCommonControlsEx>(GetProcAddressW(module, u"InitCommonControlsEx"));
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
    EXPECT_TRUE(init && init(&icc));
    return module;
}

HWND parent_window() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TabParent";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"TabParent", u"", WS_VISIBLE, 0, 30, 240, 240, nullptr, nullptr, nullptr,
                           nullptr);
}

std::u16string item_text(HWND tab, int index) {
    WCHAR text[32] = {};
    TCITEMW item{TCIF_TEXT, 0, 0, text, 32, 0, 0};
    SendMessageW(tab, TCM_GETITEMW, WPARAM(index), LPARAM(&item));
    return text;
}

// A rectangle of CHILD in its parent's client area.
RECT placed(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class TabHelpers : public lxtest::WholeDevice {
  protected:
    // The device on the panel (96 logical pixels) or on the product's virtual screen of
    // LOGICAL_PIXELS, with a tab control of two pages.
    void start(DWORD logical_pixels) {
        ASSERT_TRUE(boot()) << error_;
        if (logical_pixels != 96) {
            LXConfiguration record = configuration(240, 320, 0, 16);
            record.LogicalPixelsX = record.LogicalPixelsY = logical_pixels;
            activate(record);
            ASSERT_TRUE(device_.reset(error_)) << error_;
            cehost::wait_device_idle();
        }
        commctrl_ = load_tab_class();
        pages_module_ = LoadLibraryW(u"PromptTest.dll");
        ASSERT_NE(pages_module_, nullptr);
        parent_ = parent_window();
        tab_ = PWCreateTabControl(0, 0, 240, 200, parent_, nullptr);
        ASSERT_NE(tab_, nullptr);
    }
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
        if (pages_module_) FreeLibrary(pages_module_);
        if (commctrl_) FreeLibrary(commctrl_);
        WholeDevice::TearDown();
    }
    HWND add(int index, UINT page, UINT caption, int image) {
        return AddTabDialogItemFromResource(tab_, index, pages_module_, page, page_proc, pages_module_,
                                            caption, image);
    }

    HMODULE commctrl_ = nullptr, pages_module_ = nullptr;
    HWND parent_ = nullptr, tab_ = nullptr;
};

TEST_F(TabHelpers, PagesAreChildrenOfTheTabControlWithTheirCaptionsAndImages) {
    start(96);
    struct Case {
        const char* what;
        int index;
        UINT page, caption;
        int image;
        bool made;
        int at; // where the item stands after it
        const char16_t* text;
        int read_image; // what TCM_GETITEM gives back
    };
    const Case cases[] = {
        {"a caption, no image", 0, kFirstPage, kGeneral, -1, true, 0, u"General", -1},
        {"no caption, an image", 0, kSecondPage, 0, 3, true, 0, u"", 3},
        {"no template", 0, kMissingPage, kColours, -1, false, -1, u"", 0},
    };
    for (const Case& c : cases) {
        int before = int(SendMessageW(tab_, TCM_GETITEMCOUNT, 0, 0));
        HWND page = add(c.index, c.page, c.caption, c.image);
        ASSERT_EQ(page != nullptr, c.made) << c.what;
        EXPECT_EQ(SendMessageW(tab_, TCM_GETITEMCOUNT, 0, 0), before + (c.made ? 1 : 0)) << c.what;
        if (!page) continue;
        EXPECT_EQ(GetParent(page), tab_) << c.what;
        EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_CHILD) << c.what;
        TCITEMW item{TCIF_PARAM | TCIF_IMAGE, 0, 0, nullptr, 0, -9, 0};
        SendMessageW(tab_, TCM_GETITEMW, WPARAM(c.at), LPARAM(&item));
        EXPECT_EQ(reinterpret_cast<HWND>(item.lParam), page) << c.what;
        EXPECT_EQ(item.iImage, c.read_image) << c.what;
        EXPECT_EQ(item_text(tab_, c.at), c.text) << c.what;
    }
    EXPECT_EQ(item_text(tab_, 1), u"General") << "the later page was inserted before it";
}

// The page at the display area, 2 pixels wider on each side and 2 higher at 96 logical pixels,
// scaled with them; an index out of range changes nothing and gives 0.
struct Scale {
    DWORD logical_pixels;
    LONG overlap;
};
class TabPlacement : public TabHelpers, public testing::WithParamInterface<Scale> {};

TEST_P(TabPlacement, TheSelectedPageCoversTheDisplayAreaWidenedByTheScaledOverlap) {
    start(GetParam().logical_pixels);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), int(GetParam().logical_pixels));
    ReleaseDC(nullptr, screen);
    HWND first = add(0, kFirstPage, kGeneral, -1), second = add(1, kSecondPage, kColours, -1);
    ASSERT_TRUE(first && second);
    RECT display;
    GetClientRect(tab_, &display); // inside the Pocket PC's border
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, LPARAM(&display));
    LONG d = GetParam().overlap;
    RECT before = placed(second);
    for (int wrong : {2, -1}) {
        EXPECT_FALSE(SelectTabItem(tab_, wrong)) << wrong;
        EXPECT_EQ(SendMessageW(tab_, TCM_GETCURSEL, 0, 0), 0) << wrong;
        EXPECT_EQ(placed(second).top, before.top) << wrong;
    }
    ASSERT_TRUE(SelectTabItem(tab_, 1));
    EXPECT_EQ(SendMessageW(tab_, TCM_GETCURSEL, 0, 0), 1);
    RECT r = placed(second);
    EXPECT_EQ(r.left, display.left - d);
    EXPECT_EQ(r.top, display.top - d);
    EXPECT_EQ(r.right, display.right + d);
    EXPECT_EQ(r.bottom, display.bottom);
    EXPECT_TRUE(IsWindowVisible(second));
    EXPECT_FALSE(IsWindowVisible(first)) << "the other page is left as it was: never shown";
}

INSTANTIATE_TEST_SUITE_P(LogicalPixels, TabPlacement, testing::Values(Scale{96, 2}, Scale{192, 4}));

class TabControlStyle : public langtest::LanguageDevice {};

TEST_F(TabControlStyle, APocketPcGetsBottomTabsAndTheNewerVersion) {
    struct Case {
        const char* profile;
        DWORD style;
        LRESULT version;
    };
    const Case cases[] = {{"ppc-421-qvga", 0x5080800A, 0x20C}, {"hpc-30-wide", 0x50008000, 0}};
    for (const Case& c : cases) {
        boot(c.profile, 0x0409);
        HMODULE module = load_tab_class();
        HWND parent = parent_window();
        HWND tab = PWCreateTabControl(-3, 22, 246, 167, parent, nullptr);
        ASSERT_NE(tab, nullptr) << c.profile;
        EXPECT_EQ(DWORD(GetWindowLongW(tab, GWL_STYLE)), c.style) << c.profile;
        EXPECT_EQ(GetParent(tab), parent) << c.profile;
        EXPECT_EQ(SendMessageW(tab, CCM_GETVERSION, 0, 0), c.version) << c.profile;
        RECT r = placed(tab);
        EXPECT_EQ(r.left, -3);
        EXPECT_EQ(r.top, 22);
        DestroyWindow(parent);
        FreeLibrary(module);
        TearDown();
    }
}

} // namespace
