// The client API on a booted device: single fields read and changed through the running
// configuration, and the escape wrappers with and without the virtual-screen driver.
#include "config/apply.h"
#include "config/client.h"
#include "config/store.h"

#include "whole_device.h"

#include <ce/escape.h>
#include <ce/system.h>
#include <ce/window.h>
#include <cehost/clock.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Every test boots a device that runs its own driver; run_with then restarts it with a virtual
// screen. Setters are mostly judged by the record they leave in the store, getters by what the
// running screen reports.
class Client : public lxtest::WholeDevice {
  protected:
    void SetUp() override {
        WholeDevice::SetUp();
        ASSERT_TRUE(boot()) << error_;
    }
    // Runs the virtual screen with RECORD.
    void run_with(const LXConfiguration& record) {
        // The record takes effect with the restart. A failed ASSERT leaves this helper but not the
        // calling test, which would go on with the old screen.
        activate(record);
        ASSERT_TRUE(device_.reset(error_)) << error_;
    }
    static LXConfiguration stored() {
        LXConfiguration record{};
        EXPECT_TRUE(LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &record));
        return record;
    }
};

TEST_F(Client, ASetterChangesOnlyItsField) {
    // A side given as 0 keeps its value: the width stays 240 and the height becomes 600.
    ASSERT_TRUE(LXSetResolution(LX_DISPLAY_INTERNAL, 0, 600, 0));
    LXConfiguration record = stored();
    EXPECT_EQ(record.Width, 240u);
    EXPECT_EQ(record.Height, 600u);
    DWORD width = 0;
    EXPECT_FALSE(LXGetResolution(LX_DISPLAY_INTERNAL, nullptr, nullptr)) << "no out pointer";
    ASSERT_TRUE(LXGetResolution(LX_DISPLAY_INTERNAL, &width, nullptr));
    EXPECT_EQ(width, 240u) << "without the driver the running configuration is the disable one";
}

TEST_F(Client, TurningSwapsTheSidesOnlyByAQuarterTurnAndUnlessKept) {
    // A turn of 90 or 270 degrees exchanges the sides, so 0 to 90 makes 480 x 640 out of 640 x
    // 480, while 90 to 270 is a half turn and keeps them. 450 is 90 past a full circle, yet it
    // must not count as a quarter turn.
    struct Case {
        const char* what;
        DWORD from, to, options;
        DWORD width, height, orientation;
    } cases[] = {
        {"0 to 90", 0, 90, 0, 480, 640, 90},
        {"0 to 90, kept", 0, 90, LX_OPTION_KEEPRESOLUTIONONROTATE | LX_OPTION_PRESERVEONSOFTRESET, 640, 480,
         90},
        {"90 to 270", 90, 270, 0, 640, 480, 270},
        {"270 to 0", 270, 0, 0, 480, 640, 0},
        // No right angle, so no quarter turn: validation makes it 0.
        {"0 to 450", 0, 450, 0, 640, 480, 0},
        {"180 to 450", 180, 450, 0, 640, 480, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LXConfiguration record = configuration(640, 480, c.from, 16);
        record.Options = c.options | LX_OPTION_PRESERVEONSOFTRESET;
        // Each row restarts the device, so that the orientation turned from is the one really
        // running.
        run_with(record);
        ASSERT_TRUE(LXSetOrientation(LX_DISPLAY_GWES, c.to, 0));
        LXConfiguration result = stored();
        EXPECT_EQ(result.Orientation, c.orientation);
        EXPECT_EQ(result.Width, c.width);
        EXPECT_EQ(result.Height, c.height);
    }
}

// A zoom the driver could not run is refused and the running record stays; the codes and their
// pairs are stored as given.
TEST_F(Client, AZoomTheDriverCannotRunIsRefusedBeforeItIsStored) {
    LXConfiguration record = configuration(480, 640, 0, 16);
    record.Options = LX_OPTION_PRESERVEONSOFTRESET;
    run_with(record);
    const LXConfiguration before = stored();
    struct Zoom {
        LONG x, y;
    } refused[] = {{-5, 2000}, {16056416, -939524096}, {100, 32001}};
    // The last pair misses by one: 32000 % would be a pixel 320 rows tall, the panel's whole
    // height.
    for (const Zoom& z : refused) {
        SCOPED_TRACE(testing::Message() << z.x << " x " << z.y);
        EXPECT_FALSE(LXSetZoom(LX_DISPLAY_GWES, z.x, z.y, 0));
        LXConfiguration after = stored();
        EXPECT_EQ(after.ZoomX, before.ZoomX);
        EXPECT_EQ(after.ZoomY, before.ZoomY);
    }
    ASSERT_TRUE(LXSetZoom(LX_DISPLAY_GWES, LX_ZOOM_FIT_HEIGHT, 150, 0));
    LXConfiguration after = stored();
    EXPECT_EQ(after.ZoomX, LX_ZOOM_FIT_HEIGHT);
    EXPECT_EQ(after.ZoomY, 150);
}

TEST_F(Client, AStoredTodayZoomOfZeroReadsAsOneHundred) {
    LXConfiguration record = configuration(240, 320, 0, 16);
    // Zero must be read as 100 %. The output below starts at 0, so a getter that passed the stored
    // value on or wrote nothing would fail.
    record.TodayScreenZoom = 0;
    run_with(record);
    DWORD zoom = 0;
    ASSERT_TRUE(LXGetTodayScreenZoom(&zoom));
    EXPECT_EQ(zoom, 100u);
}

TEST_F(Client, EscapesGoOnlyToTheDisplaysThatReachTheDriver) {
    DWORD code = DRVESC_GETSCREENROTATION;
    SetLastError(0);
    // QUERYESCSUPPORT takes the escape's number as its input and answers above zero when the
    // driver knows it. Display 2 gets 0 and an error code, while both named displays answer even
    // though no virtual screen was started.
    EXPECT_EQ(LXExtEscape(2, QUERYESCSUPPORT, sizeof code, reinterpret_cast<LPCSTR>(&code), 0, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LXGetDC(2), nullptr);
    for (DWORD display : {LX_DISPLAY_INTERNAL, LX_DISPLAY_GWES})
        EXPECT_GT(
            LXExtEscape(display, QUERYESCSUPPORT, sizeof code, reinterpret_cast<LPCSTR>(&code), 0, nullptr),
            0);
}

TEST_F(Client, WithoutTheDriverTheViewIsTheWholeScreen) {
    RECT view{};
    ASSERT_TRUE(LXGetViewWindowRect(LX_DISPLAY_INTERNAL, &view));
    EXPECT_EQ(view.left, 0);
    EXPECT_EQ(view.top, 0);
    EXPECT_EQ(view.right, 240);
    EXPECT_EQ(view.bottom, 320);
    const POINT origin{0, 0}, elsewhere{10, 0};
    // The view fills the screen, so the position it already has is accepted and one 10 pixels
    // further is not.
    EXPECT_TRUE(LXSetViewWindowPos(LX_DISPLAY_INTERNAL, &origin));
    EXPECT_FALSE(LXSetViewWindowPos(LX_DISPLAY_INTERNAL, &elsewhere));
}

TEST_F(Client, WithTheDriverTheViewComesFromIt) {
    LXConfiguration record = configuration(480, 640, 0, 16);
    record.ZoomX = record.ZoomY = 100;
    run_with(record);
    RECT view{};
    // The screen is activated by the first drawing on it.
    HDC screen = GetDC(nullptr);
    fill(screen, RECT{0, 0, 480, 640}, RGB(0, 0, 255));
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(LXGetViewWindowRect(LX_DISPLAY_GWES, &view));
    EXPECT_EQ(view.right - view.left, 240) << "the panel's share of a 480 x 640 screen at 1:1";
    EXPECT_EQ(view.bottom - view.top, 320);
    const POINT to{100, 200};
    // A view of 240 x 320 at 100, 200 ends at 340, 520, inside the 480 x 640 screen, so the
    // position must be taken unchanged.
    ASSERT_TRUE(LXSetViewWindowPos(LX_DISPLAY_GWES, &to));
    ASSERT_TRUE(LXGetViewWindowRect(LX_DISPLAY_GWES, &view));
    EXPECT_EQ(view.left, 100);
    EXPECT_EQ(view.top, 200);
}

// A top-level window of CLASS_NAME HEIGHT pixels high across the top of the screen.
HWND make_window(LPCWSTR class_name, int height) {
    WNDCLASSW window_class{};
    // DefWindowProcW destroys its window on WM_CLOSE, which the settings dialog test needs.
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class);
    return CreateWindowExW(0, class_name, u"", WS_VISIBLE, 0, 0, 240, height, nullptr, nullptr, nullptr,
                           nullptr);
}

TEST_F(Client, TheWorkAreaLeavesOutTheTaskBarOfAPocketPC) {
    ASSERT_NE(make_window(u"HHTaskBar", 26), nullptr);
    ASSERT_TRUE(LXResizeWorkArea(LX_DISPLAY_INTERNAL, nullptr));
    RECT area{};
    // Asks the system itself, so the new area must really have been set. The bar covers rows 0 to
    // 25, which leaves the area from 26 to 320.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 26);
    EXPECT_EQ(area.right, 240);
    EXPECT_EQ(area.bottom, 320);
}

TEST_F(Client, TheSettingsDialogAndHelpAreProgramsOfTheirOwn) {
    HWND applet = make_window(u"LX_Manager", 100);
    ASSERT_NE(applet, nullptr);
    EXPECT_TRUE(LXCloseSettingsDialog());
    EXPECT_FALSE(IsWindow(applet)) << "closed by its WM_CLOSE";
    EXPECT_TRUE(LXCloseSettingsDialog()) << "nothing to close is no failure";

    ASSERT_TRUE(LXOpenSettingsDialog());
    ASSERT_TRUE(LXShowHelpTopic(u"zoom"));
    std::vector<std::string> lines;
    // The programs run on their own and write the log in their own time, so the file is read
    // afresh until both lines are there, at most 5000 times with a millisecond between.
    for (int tries = 0; tries < 5000 && lines.size() < 2; ++tries) {
        cehost::wait_device_idle();
        lines.clear();
        // Binary mode keeps the carriage returns, which the loop below cuts off.
        std::ifstream log(image_.host("Windows/launched.log"), std::ios::binary);
        for (std::string line; std::getline(log, line);)
            lines.push_back(line.substr(0, line.find('\r')));
        if (lines.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Either program may write first. Sorting by character code puts the capital P before the
    // small c.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"PEGHELP.exe|file:HLXHelp.htm#zoom",
                                               "ctlpnl.exe|HLXControlPanel.cpl,,0,0"}));
}

} // namespace
