// The locking lane's stress cases (CTest label "locks", each also under drd): escapes from GWES's
// thread while the stylus scrolls the view through the input thread and the keys pan it, the
// stylus and keys from their drivers' threads while GWES draws, and while GWES disables and enables
// the screen. Each fails on a deadlock, a crash, a write outside a caller's buffer, or a view that
// has left the screen.
#include "config/escape_codes.h"
#include "devices/input/input_callbacks.h"
#include "devices/internal_display/internal_display.h"

#include "escape_fixture.h"
#include "stress_threads.h"

#include <ce/files.h>
#include <ce/keybd.h>
#include <ce/system.h>
#include <ce/touch.h>
#include <ce/window.h>
#include <cehost/clock.h>
#include <cehost/system.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using escapetest::kVirtualHeight;
using escapetest::kVirtualWidth;

constexpr DWORD kDown = TouchSampleValidFlag | TouchSampleDownFlag | TouchSampleIsCalibratedFlag;
constexpr DWORD kMove = kDown | TouchSamplePreviousDownFlag;
constexpr DWORD kUp = TouchSampleValidFlag | TouchSampleIsCalibratedFlag | TouchSamplePreviousDownFlag;

BOOL take_delivery(DWORD, LONG, LONG) {
    return TRUE;
}

using stresstest::Ticker;

// The escapes that move or read what the input side moves too, each with the size its wire
// format fixes; the payload is random.
struct Call {
    ULONG code;
    ULONG in_size;
    ULONG out_size;
};
const Call kCalls[] = {
    {LX_ESC_SCROLL_VIEW, 8, 0},     {LX_ESC_SCROLL_VIEW_TO, 8, 0},  {LX_ESC_VIEW_RECT, 0, 16},
    {LX_ESC_MOVE_CONTROL, 8, 0},    {LX_ESC_CONTROL_RECT, 0, 16},   {LX_ESC_MOVE_CURSOR, 8, 0},
    {LX_ESC_CURSOR_POSITION, 0, 8}, {LX_ESC_REFRESH, 0, 0},         {LX_ESC_FREEZE_UPDATES, 0, 0},
    {LX_ESC_THAW_UPDATES, 0, 0},    {LX_ESC_DEVICE_ROTATION, 0, 4}, {DRVESC_SETSCREENROTATION, 0, 0},
    {LX_ESC_CONFIGURATION, 0, 144}, {LX_ESC_PRESENT, 0, 0},
};

// FULL calls scaled by LX_LOCK_STRESS_PERCENT (the drd runs take a few: drd orders accesses by
// what synchronises them, not by when they happen, so every path is checked in a short run).
int scaled(int full) {
    const char* percent = std::getenv("LX_LOCK_STRESS_PERCENT");
    int share = percent ? int(full * std::strtol(percent, nullptr, 10) / 100) : full;
    return share > 0 ? share : 1;
}

class LockStress : public escapetest::RunningScreen {
  protected:
    void SetUp() override {
        RunningScreen::SetUp();
        if (HasFatalFailure()) return;
        // The input thread serves the edge band once the shell is up.
        cehost::set_api_ready(SH_SHELL, true);
        LXTouchRegistration registration{sizeof registration, nullptr, take_delivery, nullptr};
        ASSERT_TRUE(LXRegisterTouchDriver(*driver_, &registration));
    }
    void TearDown() override {
        RunningScreen::TearDown();
        cehost::set_api_ready(SH_SHELL, false);
    }

    // Whether the screen still has its two sides and the view lies on it.
    bool view_on_screen() const {
        const LXConfiguration& c = driver_->Config;
        bool upright = c.Width == DWORD(kVirtualWidth) && c.Height == DWORD(kVirtualHeight);
        bool turned = c.Width == DWORD(kVirtualHeight) && c.Height == DWORD(kVirtualWidth);
        const RECT& v = driver_->ViewRect;
        return (upright || turned) && v.left >= 0 && v.top >= 0 && v.right <= LONG(c.Width) &&
               v.bottom <= LONG(c.Height);
    }

    // GWES's thread: CALLS random escapes of kCalls, each between guard bytes.
    void escape_a_while(unsigned seed, int calls, bool& guards_ok) {
        std::mt19937 random(seed);
        guards_ok = true;
        for (int i = 0; i < calls && guards_ok; ++i) {
            const Call& call = kCalls[random() % std::size(kCalls)];
            escapetest::Guarded in(call.in_size ? call.in_size : 1, 0),
                out(call.out_size ? call.out_size : 1, 0);
            for (ULONG b = 0; b + 4 <= call.in_size; b += 4) {
                LONG value = LONG(random() % 24) - 8;
                std::memcpy(in.data() + b, &value, 4);
            }
            ULONG in_size = call.in_size;
            if (call.code == DRVESC_SETSCREENROTATION) in_size = random() % 5; // the angle code
            escape(call.code, in_size, call.in_size ? in.data() : nullptr, call.out_size,
                   call.out_size ? out.data() : nullptr);
            device_.calls.clear();
            if (!driver_->Activated) driver_->ActivateVirtualScreen(FALSE, screen_);
            guards_ok = in.guards_intact() && out.guards_intact();
        }
    }

    // The touch driver's thread: strokes of a few samples over the glass and into the edge band,
    // in quarter pixels as delivered, until STOP.
    void stroke_until(unsigned seed, std::chrono::microseconds pause, const std::atomic<bool>& stop) {
        std::mt19937 random(seed);
        do {
            LONG x = LONG(random() % kVirtualWidth), y = LONG(random() % kVirtualHeight);
            LXTouchEvent(*driver_, kDown, 4 * x, 4 * y);
            for (int m = 0; m < 3; ++m)
                LXTouchEvent(*driver_, kMove, 4 * LONG(random() % kVirtualWidth),
                             4 * LONG(random() % kVirtualHeight));
            LXTouchEvent(*driver_, kUp, 4 * x, 4 * y);
            if (pause.count()) std::this_thread::sleep_for(pause);
        } while (!stop);
    }

    // The keyboard driver's thread: arrow keys down and up until STOP; the engine turns and pans.
    void press_until(unsigned seed, std::chrono::microseconds pause, const std::atomic<bool>& stop) {
        const UINT arrows[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
        std::mt19937 random(seed);
        do {
            UINT key = arrows[random() % 4], state = KeyStateDownFlag;
            LXKeyEvent(*driver_, &key, &state);
            key = arrows[random() % 4], state = 0;
            LXKeyEvent(*driver_, &key, &state);
            if (pause.count()) std::this_thread::sleep_for(pause);
        } while (!stop);
    }

    // The drivers' threads for as long as GWES's thread runs WORK, PAUSE between their events
    // (none: as fast as they can).
    template <class Work>
    void with_stylus_and_keys(const char* what, std::chrono::microseconds pause, Work work) {
        stresstest::Watchdog watchdog(what, 100);
        Ticker ticker;
        std::atomic<bool> stop{false};
        std::thread stylus([&] { stroke_until(7, pause, stop); });
        std::thread keys([&] { press_until(11, pause, stop); });
        work();
        stop = true;
        stylus.join();
        keys.join();
    }

    // GWES drawing: fills and screen-to-screen copies anywhere on the virtual screen.
    void draw_a_while(unsigned seed, int calls) {
        std::mt19937 random(seed);
        for (int i = 0; i < calls; ++i) {
            LONG left = LONG(random() % kVirtualWidth), top = LONG(random() % kVirtualHeight);
            RECTL rect{left, top, left + 1 + LONG(random() % 4), top + 1 + LONG(random() % 4)};
            if (random() % 3 == 0) {
                POINTL from{LONG(random() % 4), LONG(random() % 3)};
                driver_->DrvBitBlt(driver_->PrimarySurface, driver_->PrimarySurface, nullptr, nullptr,
                                   nullptr, &rect, &from, nullptr, nullptr, nullptr, 0xCCCC);
            } else {
                BRUSHOBJ brush{ULONG(random() & 0xFFFF), nullptr, 0};
                driver_->DrvBitBlt(driver_->PrimarySurface, nullptr, nullptr, nullptr, nullptr, &rect,
                                   nullptr, nullptr, &brush, nullptr, 0xF0F0);
            }
        }
    }
};

// Before the view was clamped under TransformLock, the escape's scroll and the keys' pan at once
// moved it off the screen and the refresh after it read past the frame buffer.
TEST_F(LockStress, EscapesFromGwesWhileTheStylusScrollsAndTheKeysPan) {
    driver_->Config.Options |= LX_OPTION_ARROWKEYSPAN;
    bool guards_ok = false;
    // As fast as they can, which crashes it in a few runs; drd runs one thread at a time and
    // would starve GWES's thread of turns, and sees the same races with pauses.
    auto pause = std::getenv("LX_LOCK_STRESS_PERCENT") ? 100us : 0us;
    with_stylus_and_keys("escape stress", pause, [&] { escape_a_while(3, scaled(600), guards_ok); });
    EXPECT_TRUE(guards_ok);
    EXPECT_TRUE(view_on_screen());
}

// The input thread alone scrolls here (the keys only turn): the view and its edge band must end
// as one scroll leaves them.
TEST_F(LockStress, StylusAndKeysFromTheirDriversWhileGwesDraws) {
    with_stylus_and_keys("input stress", 100us, [&] { draw_a_while(17, scaled(1500)); });
    EXPECT_TRUE(view_on_screen());
    RECT band = driver_->ScrollRect;
    driver_->UpdateScrollRect();
    EXPECT_EQ(std::tuple(band.left, band.top, band.right, band.bottom),
              std::tuple(driver_->ScrollRect.left, driver_->ScrollRect.top, driver_->ScrollRect.right,
                         driver_->ScrollRect.bottom));
}

// GWES turns the screen by disabling and enabling it again while the keys pan on the keyboard
// driver's thread and the stylus moves the pointer and scrolls through the input thread. Before
// the callbacks were stopped first, they scrolled and moved overlays through freed surfaces and
// deleted locks and crashed.
TEST_F(LockStress, StylusAndKeysWhileGwesDisablesAndEnablesTheScreen) {
    // Without the USB mouse reader, which each enable would start again: it is no part of this,
    // and its stream device carries drd's unexplained report (see escape_stress).
    LXStopUsbMouseReader();
    ASSERT_TRUE(DeleteFileW(u"\\Windows\\usbhid.dll"));
    // Each enable reads the stored configuration.
    LXConfiguration config = escapetest::virtual_configuration();
    config.Options |= LX_OPTION_ARROWKEYSPAN;
    ASSERT_TRUE(host_.save_configuration(config));
    driver_->Config.Options |= LX_OPTION_ARROWKEYSPAN;
    bool enabled = true;
    with_stylus_and_keys("disable stress", 100us, [&] {
        for (int i = 0; i < scaled(150) && enabled; ++i) {
            disable_screen();
            std::this_thread::sleep_for(200us);
            enable_screen();
            enabled = !HasFatalFailure() && driver_->Activated;
        }
    });
    ASSERT_TRUE(enabled);
    EXPECT_TRUE(view_on_screen());
    // The callbacks come back with the screen: a key pans the view again.
    driver_->ScrollViewTo(0, 0);
    driver_->LastScrollTick = GetTickCount() - driver_->GlobalOptions.ControlRepeatDelay - 1;
    UINT key = VK_RIGHT, state = KeyStateDownFlag;
    EXPECT_TRUE(LXKeyEvent(*driver_, &key, &state));
    EXPECT_GT(driver_->ViewRect.left, 0);
}

// In touch-pad mode the stylus's taps wake the click thread, whose releases reach GWES 250 ms later
// while strokes move the pointer and GWES draws; the panel object's end then waits for the thread.
TEST_F(LockStress, TouchPadTapsAndStrokesWhileGwesDraws) {
    ASSERT_EQ(driver_->DeviceType, LX_DEVICE_INTERNAL);
    auto& panel = static_cast<CLXInternalDisplay&>(*driver_);
    driver_->Config.Options |= LX_OPTION_TOUCHPAD;
    driver_->Config.ExtDisplayDevice = 2000;
    LXDrawTouchPadButtons(panel);
    ASSERT_NE(panel.TouchPad.ClickThread, nullptr);
    with_stylus_and_keys("touch pad stress", 100us, [&] { draw_a_while(19, scaled(1500)); });
    LONG x = -1, y = -1;
    ASSERT_TRUE(driver_->GetOverlayPosition(driver_->PointerOverlay, &x, &y));
    EXPECT_TRUE(x >= 0 && y >= 0 && x <= LONG(driver_->Config.Width) && y <= LONG(driver_->Config.Height))
        << x << ", " << y;
}

} // namespace
