// The Today-screen monitor: the density rule on its own, and on a whole device running the
// product with the shell, the "DPI" setting held while the Today screen paints and put back after,
// and what the monitor leaves alone.
#include "ui/today_density.h"
#include "ui/today_monitor.h"

#include "config/shell_items.h"
#include "config/store.h"
#include "util/window_helpers.h"

#include "gwes_device.h"
#include "whole_device.h"

#include <ce/shellapi.h>
#include <ce/window.h>
#include <cehost/clock.h>

#include <chrono>
#include <cehost/gwes.h>
#include <cehost/panel.h>
#include <cehost/subsystems.h>

namespace {

LXConfiguration screen(DWORD width, DWORD height, DWORD orientation, DWORD panel_orientation) {
    LXConfiguration c{};
    c.Width = width;
    c.Height = height;
    c.Orientation = orientation;
    c.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, 240, 320, panel_orientation, 16, 60};
    return c;
}

struct DensityCase {
    DWORD zoom, base, width, height, orientation, panel_orientation, density;
};
// The panel is 240 x 320; a quarter turn between the screen and the panel exchanges its sides.
constexpr DensityCase kDensities[] = {
    {0, 96, 240, 320, 0, 0, 96},    {100, 96, 240, 320, 0, 0, 96}, {200, 96, 240, 320, 0, 0, 48},
    {200, 120, 240, 320, 0, 0, 60}, {50, 96, 240, 320, 0, 0, 192}, {1, 96, 480, 640, 0, 0, 48},
    {1, 96, 480, 480, 0, 0, 64},    {2, 96, 480, 480, 0, 0, 48},   {3, 96, 480, 480, 0, 0, 64},
    {1, 96, 480, 640, 90, 0, 64},   {2, 96, 480, 640, 90, 0, 64},  {3, 96, 480, 640, 90, 0, 36},
    {2, 96, 480, 640, 270, 90, 48}, {3, 96, 480, 640, 180, 0, 48},
};

TEST(TodayDensity, FollowsTheZoomOrTheScreenOverThePanel) {
    for (const DensityCase& c : kDensities) {
        LXConfiguration config = screen(c.width, c.height, c.orientation, c.panel_orientation);
        EXPECT_EQ(LXTodayDensity(c.zoom, c.base, &config), c.density)
            << "zoom " << c.zoom << " base " << c.base << " " << c.width << "x" << c.height << " at "
            << c.orientation << " on a panel at " << c.panel_orientation;
    }
    LXConfiguration no_panel = screen(480, 640, 0, 0);
    no_panel.PhysicalMode.Width = 0;
    EXPECT_EQ(LXTodayDensity(1, 96, &no_panel), 96u) << "nothing to divide by: as it is";
}

constexpr LPCWSTR kTodayKey = u"Software\\Microsoft\\Today";

// "DPI" of HKCU "Software\Microsoft\Today", or 0 when it is missing.
DWORD dpi_now() {
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTodayKey, 0, 0, &key) != ERROR_SUCCESS) return 0;
    if (RegQueryValueExW(key, u"DPI", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS)
        value = 0;
    RegCloseKey(key);
    return value;
}
void set_dpi(DWORD value) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kTodayKey, 0, nullptr, 0, 0, nullptr, &key, nullptr);
    RegSetValueExW(key, u"DPI", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

HWND desktop() {
    return FindWindowW(SHELL_DESKTOP_CLASS, SHELL_DESKTOP_TITLE);
}
// The desktop class's own procedure: the window's may be the monitor's already, as the set-up can
// run before a test looks.
LONG_PTR shell_proc() {
    WNDCLASSW shell{};
    return GetClassInfoW(nullptr, SHELL_DESKTOP_CLASS, &shell) ? reinterpret_cast<LONG_PTR>(shell.lpfnWndProc)
                                                               : 0;
}
HWND inner_worker() {
    return GetWindow(GetWindow(desktop(), GW_CHILD), GW_CHILD);
}

// Lets the monitor's set-up poll until the shell is there and it has subclassed the desktop. How
// many 300 ms polls that takes in device time is not the point here; a loaded machine may need
// more of them before the set-up thread has run at all, so it is given five seconds of real time.
bool let_monitor_set_up(LONG_PTR shell_proc) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        cehost::wait_device_idle();
        if (GetWindowLongPtrW(desktop(), GWL_WNDPROC) != shell_proc) return true;
        cehost::advance_clock(300);
    } while (std::chrono::steady_clock::now() < limit);
    return false;
}

// The height the inner worker drew its heading at, when painted now.
int heading_height() {
    InvalidateRect(inner_worker(), nullptr, TRUE);
    cehost::wait_device_idle();
    for (const cehost::DrawnText& t : cehost::texts_drawn(inner_worker()))
        if (t.text == u"Today") return t.height;
    return 0;
}

class TodayZoom : public lxtest::WholeDevice {
  protected:
    void TearDown() override {
        WholeDevice::TearDown();
        cehost::set_shell_at_boot(false);
    }
    // The product on a WIDTH x HEIGHT screen with the Today zoom ZOOM; "DPI" at DPI (0: none).
    void start(DWORD zoom, DWORD dpi, DWORD width = 240, DWORD height = 320, DWORD logical_pixels = 96) {
        cehost::set_shell_at_boot(true);
        ASSERT_TRUE(boot()) << error_;
        LXConfiguration record = configuration(width, height, 0, 16);
        record.TodayScreenZoom = zoom;
        record.LogicalPixelsX = record.LogicalPixelsY = logical_pixels;
        activate(record);
        if (dpi)
            set_dpi(dpi);
        else
            RegDeleteKeyW(HKEY_CURRENT_USER, kTodayKey);
        device_.set_log([this](const std::string& line) {
            if (line.rfind("shell: Today items", 0) == 0) reloads_.push_back(line);
        });
        ASSERT_TRUE(device_.reset(error_)) << error_;
        cehost::wait_device_idle();
        shell_proc_ = shell_proc();
        ASSERT_NE(shell_proc_, 0);
        HDC screen = GetDC(nullptr); // the first drawing starts the product's screen
        PatBlt(screen, 0, 0, 1, 1, BLACKNESS);
        ReleaseDC(nullptr, screen);
        ASSERT_TRUE(let_monitor_set_up(shell_proc_));
    }
    LONG_PTR shell_proc_ = 0;
    std::vector<std::string> reloads_; // the shell's loads of its items since the reset
};

// The shell loads its items as it starts, and once more when the monitor's set-up is done.
TEST_F(TodayZoom, TheSetUpsBroadcastReloadsTheItemsOnce) {
    start(100, 0);
    if (HasFatalFailure()) return;
    cehost::advance_clock(3000);
    cehost::wait_device_idle();
    EXPECT_EQ(reloads_.size(), 2u);
}

struct ZoomCase {
    DWORD zoom, dpi_before, width, height;
    int heading_numerator, heading_denominator; // over the heading's height at 96 dpi
};
constexpr ZoomCase kZooms[] = {
    {100, 0, 240, 320, 1, 1},   // never touched
    {100, 120, 240, 320, 4, 5}, // the shell's own setting, untouched
    {200, 0, 240, 320, 2, 1},   // 48
    {200, 120, 240, 320, 8, 5}, // 60
    {1, 0, 480, 640, 2, 1},     // twice the panel: 200, so 48
};

TEST_F(TodayZoom, TheHeadingIsDrawnAtTheZoomAndDpiIsPutBack) {
    LOGFONTW system{};
    ASSERT_TRUE(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system));
    int normal = system.lfHeight < 0 ? -system.lfHeight : system.lfHeight;
    for (const ZoomCase& c : kZooms) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", DPI before " + std::to_string(c.dpi_before));
        start(c.zoom, c.dpi_before, c.width, c.height);
        if (HasFatalFailure()) return;
        EXPECT_EQ(heading_height(), normal * c.heading_numerator / c.heading_denominator);
        EXPECT_EQ(dpi_now(), c.dpi_before) << "as it was, outside the Today screen's messages";
        device_.shutdown();
    }
}

// The product's Today item on a virtual screen of 192 logical pixels: twice its 20 units.
TEST_F(TodayZoom, TheItemFollowsTheScreensLogicalPixels) {
    cehost::set_shell_at_boot(true);
    ASSERT_TRUE(boot()) << error_;
    ASSERT_TRUE(LXCreateTodayItem());
    device_.shutdown();
    start(100, 0, 240, 320, 192);
    if (HasFatalFailure()) return;
    HWND item = nullptr;
    for (HWND w = GetWindow(inner_worker(), GW_CHILD); w && !item; w = GetWindow(w, GW_HWNDNEXT)) {
        WCHAR name[16] = {};
        GetClassNameW(w, name, 16);
        if (std::u16string(name) == u"LXToday") item = w;
    }
    ASSERT_NE(item, nullptr);
    RECT r{};
    GetWindowRect(item, &r);
    EXPECT_EQ(r.bottom - r.top, 40);
}

// The desktop handles a reload by laying out its workers (their WM_SIZE nested in it): the
// outermost message puts the setting back.
TEST_F(TodayZoom, NestedMessagesLeaveTheSettingAsItWas) {
    start(200, 0);
    if (HasFatalFailure()) return;
    SendMessageW(desktop(), WM_SETTINGCHANGE, 0xF2, 0);
    cehost::wait_device_idle();
    EXPECT_EQ(dpi_now(), 0u);
    EXPECT_EQ(heading_height() > 0, true);
    EXPECT_EQ(dpi_now(), 0u);
}

class TodayMonitorOff : public gwestest::GwesDevice {
  protected:
    void TearDown() override {
        GwesDevice::TearDown();
        cehost::set_shell_at_boot(false);
    }
    // The shell on the panel's own driver of PROFILE, then the monitor started and let run.
    void start(const std::string& profile) {
        cehost::set_shell_at_boot(true);
        ASSERT_TRUE(boot(
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n", profile))
            << error_;
        cehost::wait_device_idle();
        shell_proc_ = shell_proc();
        ASSERT_NE(shell_proc_, 0);
        ASSERT_TRUE(StartTodayScreenMonitor());
    }
    LONG_PTR shell_proc_ = 0;
};

std::string place_of(HWND window) {
    RECT r{};
    if (!GetWindowRectScreenToClient(window, &r)) return "none";
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A 4.20 shell leaves its workers as they were when the desktop grows, and paints no background
// for them: the monitor does both, and leaves the task bar alone.
TEST_F(TodayMonitorOff, AnOlderShellsWorkersFollowTheDesktop) {
    start("ppc-420-qvga");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(let_monitor_set_up(shell_proc_));
    HWND worker = GetWindow(desktop(), GW_CHILD);
    EXPECT_EQ(place_of(worker), "0,26,240,294") << "as the shell made it";
    ASSERT_TRUE(SetWindowPos(desktop(), nullptr, 0, 0, 240, 300, SWP_NOZORDER | SWP_NOACTIVATE));
    cehost::wait_device_idle();
    EXPECT_EQ(place_of(worker), "0,26,241,301");
    EXPECT_EQ(place_of(inner_worker()), "0,0,241,277") << "24 above the desktop's bottom";
    HDC glass = GetDC(nullptr);
    RECT all{0, 26, 240, 294};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(glass, &all, black);
    ReleaseDC(nullptr, glass);
    InvalidateRect(inner_worker(), nullptr, TRUE);
    InvalidateRect(FindWindowW(SHELL_TASKBAR_CLASS, nullptr), nullptr, TRUE);
    cehost::wait_device_idle();
    COLORREF window_colour = GetSysColor(COLOR_WINDOW);
    uint32_t rgb = (window_colour & 0xFF) << 16 | (window_colour & 0xFF00) | (window_colour >> 16 & 0xFF);
    EXPECT_EQ(cehost::panel_pixel(200, 200) & 0xF8F8F8, rgb & 0xF8F8F8) << "erased in the window colour";
}

TEST_F(TodayMonitorOff, AnotherPlatformIsLeftAlone) {
    start("hpc-30-wide");
    if (HasFatalFailure()) return;
    EXPECT_FALSE(let_monitor_set_up(shell_proc_)) << "the desktop's procedure is the shell's";
}

} // namespace
