// The stylus and keys end to end over the handheld's own drivers: a tap on the glass reaches the
// window shown under it at the right client position on a turned, stretched virtual screen, the
// pen-down's window keeps the gesture, a drag along the glass's edge scrolls a screen larger than
// the panel without GWES seeing it, arrow keys reach the focus window turned or pan the view, and
// the stylus goes on while GWES turns the screen.
#include "stress_threads.h"
#include "touch_device.h"

#include <config/client.h>

#include <ce/keybd.h>
#include <ce/metrics.h>
#include <ce/system.h>
#include <ce/window.h>
#include <cehost/clock.h>
#include <cehost/input.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr LPCWSTR kProbeClass = u"LXProbe";
constexpr WPARAM kLeftButton = 0x0001;

LRESULT probe_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

struct Delivered {
    HWND window;
    UINT message;
    WPARAM wparam;
    LONG x, y;
    bool operator==(const Delivered&) const = default;
};
std::vector<Delivered> delivered() {
    std::vector<Delivered> out;
    for (const cehost::Delivery& d : cehost::deliveries())
        out.push_back({d.window, d.message, d.wparam, d.client.x, d.client.y});
    return out;
}

class StylusDevice : public lxtest::TouchDevice {
  protected:
    // Boots CONFIG over TOUCH.DLL and draws, which activates the virtual screen.
    void start(const LXConfiguration& config) {
        boot_with(config, u"TOUCH.DLL");
        draw_desktop(); // activates the screen, and the driver object re-applies the calibration
        cehost::clear_deliveries();
    }
    HWND window(HWND parent, int x, int y, int width, int height) {
        DWORD style = WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP);
        HWND w = CreateWindowExW(0, kProbeClass, u"", style, x, y, width, height, parent, nullptr, nullptr,
                                 nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    void register_probe() {
        WNDCLASSW c{};
        c.lpfnWndProc = probe_proc;
        c.lpszClassName = kProbeClass;
        ASSERT_NE(RegisterClassW(&c), 0);
    }
    static void tap(int x, int y) {
        cehost::stylus_press(x, y);
        cehost::stylus_release();
    }
};

TEST_F(StylusDevice, TapsReachTheButtonShownUnderThemOnATurnedStretchedScreen) {
    LXConfiguration config = configuration(640, 480, 90, 16);
    config.ZoomX = config.ZoomY = LX_ZOOM_STRETCH;
    config.Options |= LX_OPTION_HIDECONTROL;
    start(config);
    register_probe();
    HWND desktop = window(nullptr, 0, 0, 640, 480);
    // Turned by 90 degrees and halved, glass (gx, gy) shows virtual (638 - 2 gy, 2 gx).
    struct Case {
        const char* where;
        RECT button;  // virtual
        POINT glass;  // where the person taps
        POINT client; // where the button hears it
    };
    const Case cases[] = {
        {"top left", {0, 0, 40, 40}, {5, 314}, {10, 10}},
        {"top right", {600, 0, 640, 40}, {5, 4}, {30, 10}},
        {"bottom left", {0, 440, 40, 480}, {235, 314}, {10, 30}},
        {"bottom right", {600, 440, 640, 480}, {235, 4}, {30, 30}},
        {"centre", {300, 220, 340, 260}, {120, 159}, {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        HWND button = window(desktop, c.button.left, c.button.top, c.button.right - c.button.left,
                             c.button.bottom - c.button.top);
        cehost::clear_deliveries();
        tap(c.glass.x, c.glass.y);
        EXPECT_EQ(delivered(),
                  (std::vector<Delivered>{{button, WM_LBUTTONDOWN, kLeftButton, c.client.x, c.client.y},
                                          {button, WM_LBUTTONUP, 0, c.client.x, c.client.y}}))
            << log_;
    }
}

TEST_F(StylusDevice, TheWindowOfThePenDownKeepsTheGestureUntilTheLift) {
    LXConfiguration config = configuration(240, 320, 0, 16);
    config.Options |= LX_OPTION_HIDECONTROL;
    start(config);
    register_probe();
    HWND desktop = window(nullptr, 0, 0, 240, 320);
    HWND left = window(desktop, 0, 0, 100, 320);
    HWND right = window(desktop, 100, 0, 140, 320);
    cehost::stylus_press(50, 60);
    cehost::stylus_move(150, 70); // over the right window, still the left one's
    cehost::stylus_release();     // where the pen last touched
    cehost::stylus_press(150, 70);
    cehost::stylus_release();
    EXPECT_EQ(delivered(), (std::vector<Delivered>{{left, WM_LBUTTONDOWN, kLeftButton, 50, 60},
                                                   {left, WM_MOUSEMOVE, kLeftButton, 150, 70},
                                                   {left, WM_LBUTTONUP, 0, 150, 70},
                                                   {right, WM_LBUTTONDOWN, kLeftButton, 50, 70},
                                                   {right, WM_LBUTTONUP, 0, 50, 70}}));
}

// Keys on a turned screen, through the keyboard interposer over the handheld's own driver: the
// focus window hears the arrow turned with the screen.
TEST_F(StylusDevice, ArrowKeysReachTheFocusWindowTurnedWithTheScreen) {
    ASSERT_TRUE(boot()) << error_;
    activate(configuration(320, 240, 90, 16));
    set_keyboard_driver(u"HLXKeyboard.dll", u"keybddr.dll");
    ASSERT_TRUE(device_.reset(error_)) << error_;
    draw_desktop();
    register_probe();
    HWND focus = window(nullptr, 0, 0, 320, 240);
    SetFocus(focus);
    cehost::clear_deliveries();
    cehost::key_press(VK_LEFT, true);
    cehost::key_press(VK_LEFT, false);
    std::vector<cehost::Delivery> got = cehost::deliveries();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].window, focus);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wparam, WPARAM(VK_UP));
    EXPECT_EQ(got[1].message, WM_KEYUP);
    EXPECT_EQ(got[1].wparam, WPARAM(VK_UP));
}

TEST_F(StylusDevice, WithArrowKeyPanningArrowsPanAndOnlyOtherKeysReachTheFocusWindow) {
    ASSERT_TRUE(boot()) << error_;
    LXConfiguration config = configuration(640, 480, 90, 16);
    config.Options |= LX_OPTION_ARROWKEYSPAN;
    activate(config);
    set_keyboard_driver(u"HLXKeyboard.dll", u"keybddr.dll");
    ASSERT_TRUE(device_.reset(error_)) << error_;
    draw_desktop();
    register_probe();
    HWND focus = window(nullptr, 0, 0, 640, 480);
    SetFocus(focus);
    cehost::advance_clock(1000);
    cehost::clear_deliveries();
    cehost::key_press(VK_RIGHT, true); // down on the turned screen
    cehost::key_press(VK_RIGHT, false);
    RECT view{};
    ASSERT_TRUE(LXGetViewWindowRect(1, &view));
    EXPECT_EQ(std::pair(view.left, view.top), std::pair(LONG(0), LONG(16)));
    EXPECT_TRUE(delivered().empty());
    cehost::key_press('A', true);
    std::vector<cehost::Delivery> got = cehost::deliveries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, focus);
    EXPECT_EQ(got[0].wparam, WPARAM('A'));
}

// A profile whose keyboard driver lacks the newer entry: GWES starts it through the old one, and
// through the keyboard interposer, which serves GWES's newer entry with mapped scan codes.
TEST_F(StylusDevice, AKeyboardDriverWithoutTheNewEntryStillReachesTheFocusWindow) {
    profile_.system.absent_functions.push_back("KeybdDriverInitializeEx");
    for (bool interposed : {false, true}) {
        SCOPED_TRACE(interposed ? "through HLXKeyboard.dll" : "the device's own driver");
        if (interposed) {
            activate(configuration(240, 320, 0, 16));
            set_keyboard_driver(u"HLXKeyboard.dll", u"keybddr.dll");
            ASSERT_TRUE(device_.reset(error_)) << error_;
        } else {
            ASSERT_TRUE(boot()) << error_;
        }
        ASSERT_NE(GetModuleHandleW(u"keybddr.dll"), nullptr);
        EXPECT_EQ(GetProcAddress(GetModuleHandleW(u"keybddr.dll"), "KeybdDriverInitializeEx"), nullptr);
        ASSERT_NE(GetModuleHandleW(u"keybddr.dll"), nullptr);
        EXPECT_EQ(GetProcAddress(GetModuleHandleW(u"keybddr.dll"), "KeybdDriverInitializeEx"), nullptr);
        WNDCLASSW c{};
        c.lpfnWndProc = probe_proc;
        c.lpszClassName = kProbeClass;
        RegisterClassW(&c);
        HWND focus = window(nullptr, 0, 0, 240, 320);
        SetFocus(focus);
        cehost::clear_deliveries();
        cehost::key_press('Q', true);
        std::vector<cehost::Delivery> got = cehost::deliveries();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].window, focus);
        EXPECT_EQ(got[0].message, WM_KEYDOWN);
        EXPECT_EQ(got[0].wparam, WPARAM('Q'));
        cehost::key_press('Q', false);
    }
}

// The input thread scrolls while the stylus moves on: the device runs on its discrete clock,
// this thread taking part in it as cesim's scenario thread does.
TEST_F(StylusDevice, DraggingAlongTheEdgeScrollsAScreenLargerThanThePanel) {
    device_.set_clock(cehost::ClockMode::Discrete);
    cehost::participate_in_clock(true);
    start(configuration(480, 640, 0, 16));
    register_probe();
    window(nullptr, 0, 0, 480, 640);
    // The input thread waits for the shell before it serves edge samples.
    cehost::set_api_ready(SH_SHELL, true);
    cehost::run_device_for(300);
    RECT view{};
    ASSERT_TRUE(LXGetViewWindowRect(1, &view));
    ASSERT_EQ(view.top, 0);
    cehost::stylus_press(120, 318); // the bottom edge band
    for (int x = 100; x >= 40; x -= 20) {
        cehost::run_device_for(100);
        cehost::stylus_move(x, 318);
    }
    cehost::stylus_release();
    cehost::run_device_for(100);
    // The pen is sampled every 10 ms while down, an edge step taken at most once per 75 ms: at
    // 0, 80, ... 400 ms, each 3 pixels down.
    ASSERT_TRUE(LXGetViewWindowRect(1, &view));
    EXPECT_EQ(view.top, 18);
    EXPECT_EQ(view.left, 0);
    EXPECT_TRUE(delivered().empty());
    // A tap in the middle is GWES's again, on the scrolled view.
    tap(120, 160);
    ASSERT_EQ(delivered().size(), 2u);
    EXPECT_EQ(delivered()[0].y, 178);
    cehost::participate_in_clock(false);
}

// GWES turns the screen under its own lock, disabling and enabling the driver, while the stylus
// moves over the glass and past its edge (which moves the system cursor through GWES): the turn
// must not wait for a sample that waits for GWES (a deadlock ends the process), and the stylus
// works on the screen afterwards.
TEST_F(StylusDevice, TheStylusGoesOnWhileGwesTurnsTheScreen) {
    LXConfiguration config = configuration(240, 320, 0, 16);
    config.Options |= LX_OPTION_HIDECONTROL;
    start(config);
    stresstest::Watchdog watchdog("turn stress", 60);
    std::atomic<bool> stop{false};
    std::thread stylus([&] {
        for (int i = 0; !stop; ++i) {
            cehost::stylus_press(20 + i % 200, 40 + i % 240);
            cehost::stylus_move(250, 330); // past the glass
            cehost::stylus_move(120, 160);
            cehost::stylus_release();
        }
    });
    DEVMODEW turn{};
    turn.dmSize = DEVMODEW_SIZE_4;
    turn.dmFields = DM_DISPLAYORIENTATION;
    for (int i = 0; i < 40; ++i) {
        turn.dmDisplayOrientation = i % 2 ? DMDO_0 : DMDO_90;
        EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &turn, nullptr, CDS_RESET, nullptr),
                  DISP_CHANGE_SUCCESSFUL)
            << log_;
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), i % 2 ? 240 : 320);
        draw_desktop();
    }
    stop = true;
    stylus.join();
    register_probe();
    HWND desktop = window(nullptr, 0, 0, 240, 320);
    cehost::clear_deliveries();
    tap(120, 160);
    EXPECT_EQ(delivered(), (std::vector<Delivered>{{desktop, WM_LBUTTONDOWN, kLeftButton, 120, 160},
                                                   {desktop, WM_LBUTTONUP, 0, 120, 160}}))
        << log_;
}

} // namespace
