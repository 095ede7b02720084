// The pop-up menu on a whole device running the product's driver: each command kind by its
// effect, where the menu stands for each mode, one menu at a time, and its failure paths.
#include "ui/menu_placement.h"
#include "ui/popup_menu.h"

#include "config/apply.h"
#include "config/client.h"
#include "config/store.h"
#include "devices/video_modes.h"
#include "engine/exports.h"

#include "whole_device.h"

#include <ce/menus.h>
#include <ce/shellapi.h>
#include <ce/touch.h>
#include <ce/window.h>
#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/faults.h>
#include <cehost/input.h>
#include <cehost/system.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

class PopupMenu : public lxtest::WholeDevice {
  protected:
    void SetUp() override {
        WholeDevice::SetUp();
        cehost::clear_menu_answers();
        cehost::clear_menus_shown();
        cehost::clear_message_box_answers();
        cehost::clear_message_boxes();
        cehost::set_shell_at_boot(true); // the menu bar
        ASSERT_TRUE(boot()) << error_;
        start();
    }
    void TearDown() override {
        cehost::clear_faults();
        cehost::clear_menu_answers();
        cehost::clear_menus_shown();
        cehost::clear_message_box_answers();
        cehost::clear_message_boxes();
        cehost::clear_reset_request();
        WholeDevice::TearDown();
        cehost::set_shell_at_boot(false);
    }
    // The product's driver on a 480 x 640 screen shown at ZOOM percent (at half size the view holds
    // all of it); the on-screen control hidden, so that a touch goes past it.
    void start(LONG zoom = 50) {
        LXConfiguration record = configuration(480, 640, 0, 16);
        record.ZoomX = record.ZoomY = zoom;
        record.Options = LX_OPTION_PRESERVEONSOFTRESET | LX_OPTION_HIDECONTROL;
        activate(record);
        ASSERT_TRUE(device_.reset(error_)) << error_;
        HDC screen = GetDC(nullptr); // the screen is activated by the first drawing on it
        PatBlt(screen, 0, 0, 1, 1, BLACKNESS);
        ReleaseDC(nullptr, screen);
        cehost::wait_device_idle();
    }
    static LXConfiguration stored(LPCWSTR name = LXSpecialName(LX_NAME_CURRENT)) {
        LXConfiguration record{};
        EXPECT_TRUE(LXReadConfiguration(LX_DISPLAY_INTERNAL, name, &record));
        return record;
    }
    static std::u16string orientation_caption(LONG angle) {
        WCHAR text[256] = {};
        LXGetOrientationDesription(LX_DISPLAY_INTERNAL, angle, text, 255);
        return text;
    }
    std::string file(const std::string& relative) const {
        std::ifstream in(image_.host(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string registry() const {
        RegFlushKey(HKEY_LOCAL_MACHINE);
        RegFlushKey(HKEY_CURRENT_USER);
        return file("registry.reg");
    }
    // The menu on this thread, answered with PATH (nothing queued: dismissed).
    static DWORD pick(const std::u16string& path) {
        if (!path.empty()) cehost::push_menu_answer(path);
        return LXShowPopupMenu(0, 0, LX_MENU_AT_VIEW_CENTRE, 1);
    }
    static cehost::MenuRecord last() { return cehost::menus_shown().back(); }
    // The launch recorders' log once it holds a line (the programs run on the device's threads).
    std::string launched() const {
        for (int i = 0; i < 100 && file("Windows/launched.log").empty(); ++i)
            cehost::wait_device_idle();
        return file("Windows/launched.log");
    }
};

TEST_F(PopupMenu, EachCommandKindActsThroughTheClientApi) {
    ASSERT_TRUE(LXSaveBasicConfiguration(LX_DISPLAY_INTERNAL, u"Alpha", 320, 240, 90, 0));
    const LXConfiguration previous = configuration(640, 480, 90, 16);
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_PREVIOUS), &previous));
    const LXConfiguration before = stored();
    struct Case {
        const char* what;
        std::u16string path;
        std::function<void()> check;
    };
    auto options_flipped = [&](DWORD bit) {
        return [&before, bit]() { EXPECT_EQ(stored().Options, before.Options ^ bit); };
    };
    auto applied_with_questions = [](UINT_PTR name) {
        return [name]() {
            EXPECT_TRUE(cehost::reset_requested());
            EXPECT_FALSE(cehost::message_boxes().empty()) << "the warnings were asked";
            LXConfiguration now = stored(), wanted = stored(LXSpecialName(name));
            EXPECT_EQ(now.Width, wanted.Width);
            EXPECT_EQ(now.Options & LX_OPTION_DISABLED, wanted.Options & LX_OPTION_DISABLED);
        };
    };
    const Case cases[] = {
        {"8000 + i turns", u"Orientation/" + orientation_caption(90),
         []() { EXPECT_EQ(stored().Orientation, 90u); }},
        {"9003 + i zooms both ways", u"Zoom/75%",
         []() {
             EXPECT_EQ(stored().ZoomX, 75);
             EXPECT_EQ(stored().ZoomY, 75);
         }},
        {"9002 takes the next touch for the zoom", u"Zoom/Zoom at next tap",
         [&before]() {
             LXVideoCallbacks callbacks{};
             callbacks.Size = sizeof callbacks;
             ASSERT_TRUE(LXGetVideoCallbacks(0, &callbacks));
             EXPECT_TRUE(callbacks.TouchEvent(TouchSampleValidFlag | TouchSampleDownFlag, 400, 400));
             EXPECT_EQ(stored().ZoomX, before.ZoomX) << "not before the touch ends";
         }},
        {"9030 + i darkens", u"Darken/50%", []() { EXPECT_EQ(stored().Darken, 50u); }},
        {"9100 flips the control's bit", u"Options/Show on-screen control",
         options_flipped(LX_OPTION_HIDECONTROL)},
        {"9101", u"Options/Pan with the arrow keys", options_flipped(LX_OPTION_ARROWKEYSPAN)},
        {"9103", u"Options/Swap width and height on rotation",
         options_flipped(LX_OPTION_KEEPRESOLUTIONONROTATE)},
        {"9200", u"Cursor and touch pad/Show cursor", options_flipped(LX_OPTION_SHOWCURSOR)},
        {"9201 flips its bit without an external display", u"Cursor and touch pad/Touch pad mode",
         options_flipped(LX_OPTION_TOUCHPAD)},
        {"7001 applies the previous configuration", u"Configurations/Previous",
         applied_with_questions(LX_NAME_PREVIOUS)},
        {"7002 the disable configuration", u"Configurations/Off", applied_with_questions(LX_NAME_DISABLE)},
        {"7003 the default configuration", u"Configurations/Default",
         applied_with_questions(LX_NAME_DEFAULT)},
        {"7010 + i the stored one its caption names", u"Configurations/Alpha",
         []() {
             EXPECT_EQ(stored().Width, 320u);
             EXPECT_EQ(stored().Orientation, 90u);
         }},
        {"9500 opens the settings", u"Settings...",
         [this]() { EXPECT_EQ(launched(), "ctlpnl.exe|HLXControlPanel.cpl,,0,0\r\n"); }},
        {"9501 opens the help", u"Help",
         [this]() { EXPECT_EQ(launched(), "PEGHELP.exe|file:HLXHelp.htm#Working_with_a_Lumaxis\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        std::remove(image_.host("Windows/launched.log").c_str());
        cehost::clear_reset_request();
        cehost::clear_message_boxes();
        EXPECT_EQ(pick(c.path), 1u);
        EXPECT_NE(last().chosen, 0u) << "the path names an item";
        c.check();
    }
}

TEST_F(PopupMenu, DismissedItChangesNothing) {
    const std::string before = registry();
    ASSERT_NE(before.find("CurrentConfiguration"), std::string::npos);
    EXPECT_EQ(pick(u""), 1u);
    EXPECT_EQ(last().ended, cehost::MenuEnd::NoAnswer);
    EXPECT_EQ(registry(), before);
    EXPECT_TRUE(cehost::message_boxes().empty());
}

TEST_F(PopupMenu, ItStandsWhereItsModeSays) {
    // At 75 % the glass shows 320 x 427 of the screen; moved by (1, 1) its edges sum to 322 and 429.
    start(75);
    const POINT moved{1, 1};
    ASSERT_TRUE(LXSetViewWindowPos(LX_DISPLAY_INTERNAL, &moved));
    RECT view{};
    ASSERT_TRUE(LXGetViewWindowRect(LX_DISPLAY_INTERNAL, &view));
    ASSERT_EQ(view.left, 1);
    ASSERT_EQ(view.top, 1);
    ASSERT_EQ(view.right, 321);
    ASSERT_EQ(view.bottom, 428);
    LXShowPopupMenu(5, 6, LX_MENU_AT_VIEW_CENTRE, 1);
    EXPECT_EQ(last().x, 161);
    EXPECT_EQ(last().y, 214) << "the half rounded toward zero";
    EXPECT_EQ(last().flags, TPM_CENTERALIGN | TPM_VCENTERALIGN | TPM_RETURNCMD);

    HWND bar = FindWindowW(SHELL_MENUBAR_CLASS, nullptr);
    ASSERT_NE(bar, nullptr);
    RECT r{};
    GetWindowRect(bar, &r);
    LXShowPopupMenu(5, 6, LX_MENU_AT_MENU_BAR, 1);
    EXPECT_EQ(last().x, r.right);
    EXPECT_EQ(last().y, r.top);
    EXPECT_EQ(last().flags, TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD);
    SendMessageW(bar, WM_CLOSE, 0, 0);
    cehost::wait_device_idle();
    ASSERT_EQ(FindWindowW(SHELL_MENUBAR_CLASS, nullptr), nullptr);
    LXShowPopupMenu(5, 6, LX_MENU_AT_MENU_BAR, 1);
    EXPECT_EQ(last().x, 5);
    EXPECT_EQ(last().y, 6);
    EXPECT_EQ(last().flags, TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD);
}

// Beside the on-screen control: four places of a 20 x 20 control in a 480 x 640 view.
TEST(MenuBesideControl, OpensTowardsTheRoomTiesToTheRightAndUpward) {
    const RECT view{0, 0, 480, 640};
    struct Case {
        const char* what;
        RECT ctl;
        LXMenuAnchor expected;
    } cases[] = {
        {"top left corner: right and down", {0, 0, 20, 20}, {20, 20, TPM_LEFTALIGN | TPM_TOPALIGN}},
        {"bottom right corner: left and up",
         {460, 620, 480, 640},
         {460, 620, TPM_RIGHTALIGN | TPM_BOTTOMALIGN}},
        {"equal rooms: right and up", {230, 310, 250, 330}, {250, 310, TPM_LEFTALIGN | TPM_BOTTOMALIGN}},
        // The room on the left and above is negative, a huge number unsigned.
        {"half outside the top left", {-10, -10, 10, 10}, {-10, -10, TPM_RIGHTALIGN | TPM_BOTTOMALIGN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LXMenuAnchor at = LXMenuBesideControl(view, c.ctl);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
        EXPECT_EQ(at.flags, c.expected.flags);
    }
}

// On the device the menu takes the control's rectangle as the driver gives it.
TEST_F(PopupMenu, BesideTheControlItStandsAsTheControlsRectangleSays) {
    RECT view{}, ctl{};
    ASSERT_TRUE(LXGetViewWindowRect(LX_DISPLAY_INTERNAL, &view));
    ASSERT_TRUE(LXGetOnscreenControlRect(LX_DISPLAY_INTERNAL, &ctl));
    LXShowPopupMenu(0, 0, LX_MENU_AT_CONTROL, 1);
    LXMenuAnchor at = LXMenuBesideControl(view, ctl);
    EXPECT_EQ(last().x, at.x);
    EXPECT_EQ(last().y, at.y);
    EXPECT_EQ(last().flags, at.flags | TPM_RETURNCMD);
}

// The first menu held open on a worker thread of the asynchronous form: a second call in any
// thread is ignored.
TEST_F(PopupMenu, OneMenuAtATimeAndTheAsynchronousFormRunsElsewhere) {
    cehost::push_menu_open();
    EXPECT_EQ(LXShowPopupMenu(0, 0, LX_MENU_AT_CONTROL, 0), 1u);
    cehost::wait_device_idle();
    ASSERT_EQ(cehost::open_menu().size(), 1u);
    ASSERT_EQ(cehost::menus_shown().size(), 1u);
    EXPECT_NE(GetWindowThreadProcessId(last().owner, nullptr), GetCurrentThreadId());
    cehost::push_menu_answer(u"Help");
    EXPECT_EQ(LXShowPopupMenu(0, 0, LX_MENU_AT_VIEW_CENTRE, 1), 1u);
    EXPECT_EQ(LXShowPopupMenu(0, 0, LX_MENU_AT_VIEW_CENTRE, 0), 1u);
    cehost::wait_device_idle();
    EXPECT_EQ(cehost::menus_shown().size(), 1u);
    EXPECT_EQ(cehost::pending_menu_answers(), 1u);
    cehost::clear_menu_answers();
    // A tap outside every level dismisses it; then the next call shows its menu.
    cehost::touch_screen(479, 639, true);
    cehost::wait_device_idle();
    cehost::touch_screen(479, 639, false);
    cehost::wait_device_idle();
    ASSERT_TRUE(cehost::open_menu().empty());
    EXPECT_EQ(pick(u""), 1u);
    EXPECT_EQ(cehost::menus_shown().size(), 2u);
}

TEST_F(PopupMenu, FailuresShowNothingAndLeaveTheNextCallFree) {
    cehost::count_only_this_thread(true);
    cehost::fail_next(cehost::FaultPoint::Thread, 1);
    EXPECT_EQ(LXShowPopupMenu(0, 0, LX_MENU_AT_CONTROL, 0), 0u) << "no worker thread";
    cehost::fail_next(cehost::FaultPoint::Window, 1);
    EXPECT_EQ(pick(u""), 1u) << "no owner window";
    EXPECT_TRUE(cehost::menus_shown().empty());
    EXPECT_EQ(pick(u""), 1u);
    ASSERT_EQ(cehost::menus_shown().size(), 1u) << "MenuBusy was cleared";
    const auto whole = last().items;

    // The third menu made is the orientation sub-menu (the top menu and the configurations first).
    cehost::fail_next(cehost::FaultPoint::Menu, 3);
    EXPECT_EQ(pick(u"Zoom/75%"), 1u);
    auto without = last().items;
    ASSERT_EQ(without.size() + 1, whole.size());
    EXPECT_EQ(whole[2].caption, u"Orientation");
    for (size_t i = 0, j = 0; i < whole.size(); ++i) {
        if (i == 2) continue;
        EXPECT_EQ(whole[i].caption, without[j].caption);
        for (size_t k = 0; k < whole[i].items.size(); ++k)
            EXPECT_EQ(whole[i].items[k].id, without[j].items[k].id) << "ids stay";
        ++j;
    }
    EXPECT_EQ(last().chosen, 9007u);

    EXPECT_GT(cehost::remove_module_from_image(u"HLXString.dll"), 0);
    cehost::clear_menus_shown();
    EXPECT_EQ(pick(u""), 0u) << "no string library";
    EXPECT_TRUE(cehost::menus_shown().empty());
}

} // namespace
