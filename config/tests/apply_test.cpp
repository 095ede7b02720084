// Applying configurations on a booted device: the warnings asked through message boxes, saving
// for the next start with the drivers registered for it, and the cases that change nothing.
#include "config/apply.h"
#include "config/registry_places.h"
#include "config/store.h"
#include "config/running.h"
#include "config/validation.h"
#include "util/registry_helpers.h"

#include "answered_device.h"

#include <ce/message_box.h>
#include <ce/resources.h>
#include <cehost/answers.h>
#include <cehost/system.h>

#include <cstring>

namespace {

// Compares the raw bytes, so padding and fields that a test does not name count as well; the
// callers' records start value-initialised for that reason.
bool same(const LXConfiguration& a, const LXConfiguration& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using configtest::string_of;

// Each test hands a record to the apply functions and then looks at what they leave behind: the
// saved current record, the names in Display and OldDriverName, the boxes shown and the reset
// request. A request is only noted here; the test's thread runs on past it.
class Apply : public configtest::AnsweredDevice {
  protected:
    static LXConfiguration landscape() {
        LXConfiguration record{};
        record.Width = 640;
        record.Height = 480;
        record.Orientation = 90;
        record.ZoomX = record.ZoomY = LX_ZOOM_STRETCH;
        return record;
    }
    static bool stored_current(LXConfiguration& record) {
        return LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &record);
    }
    // The text ids of the boxes shown, in order.
    static std::vector<std::u16string> boxes() {
        std::vector<std::u16string> texts;
        for (const auto& box : cehost::message_boxes())
            texts.push_back(box.text);
        return texts;
    }
};

// Without the virtual-screen driver the running record is the disable configuration. Passing it
// back must end early although all warnings are on and the reset is allowed. The reset output
// starts as TRUE, so the FALSE found afterwards was written by the call.
TEST_F(Apply, AnEqualRecordChangesNothing) {
    LXConfiguration running{};
    ASSERT_TRUE(LXGetCurrentConfiguration(LX_DISPLAY_GWES, &running));
    BOOL reset = TRUE;
    EXPECT_TRUE(LXSetConfiguration(LX_DISPLAY_GWES, &running, LX_WARN_ALL, TRUE, &reset));
    EXPECT_FALSE(reset);
    EXPECT_TRUE(cehost::message_boxes().empty()) << "no warning";
    LXConfiguration stored{};
    EXPECT_FALSE(stored_current(stored)) << "no registry write";
    EXPECT_EQ(driver_value(u"Display"), u"DDI.DLL");
    EXPECT_EQ(driver_value(u"OldDriverName"), u"<none>");
    EXPECT_FALSE(cehost::reset_requested());
}

TEST_F(Apply, ALandscapeScreenAsksBeforeTheResetAndIsSavedForTheNextStart) {
    LXConfiguration record = landscape();
    BOOL reset = FALSE;
    // The answer has to be queued before the call, because the box is shown and answered inside
    // it.
    cehost::push_message_box_answer(IDOK);
    ASSERT_TRUE(LXSetConfiguration(LX_DISPLAY_GWES, &record, LX_WARN_RESET, FALSE, &reset));
    EXPECT_TRUE(reset);
    ASSERT_EQ(boxes(), std::vector<std::u16string>{string_of(24840)});
    auto box = cehost::message_boxes()[0];
    EXPECT_EQ(box.style, 0x40031u);
    EXPECT_EQ(box.caption, string_of(24577));
    LXConfiguration stored{};
    ASSERT_TRUE(stored_current(stored));
    // The call completes the record in the caller's own variable: Size was zero in landscape(),
    // yet the saved copy has it filled in and still equals record byte for byte.
    EXPECT_TRUE(same(stored, record)) << "the validated record is what is saved";
    EXPECT_EQ(stored.Size, sizeof stored);
    // Registering puts the virtual-screen driver in Display and keeps the device's own name in
    // OldDriverName, from where it can be put back.
    EXPECT_EQ(driver_value(u"Display"), u"HLXDDI.dll");
    EXPECT_EQ(driver_value(u"OldDriverName"), u"DDI.DLL");
    EXPECT_FALSE(cehost::reset_requested()) << "the caller resets later";

    // With the reset allowed the device is reset at once.
    record.Darken = 25;
    ASSERT_TRUE(LXSetConfiguration(LX_DISPLAY_GWES, &record, 0, TRUE, nullptr));
    EXPECT_TRUE(cehost::reset_requested());
}

TEST_F(Apply, ADeclinedWarningLeavesEverythingAsItWas) {
    LXConfiguration record = landscape();
    BOOL reset = FALSE;
    cehost::push_message_box_answer(IDCANCEL);
    EXPECT_FALSE(LXSetConfiguration(LX_DISPLAY_GWES, &record, LX_WARN_RESET, TRUE, &reset));
    // The output says that the record needs a reset, not that one will come, so it is TRUE even
    // though the call fails.
    EXPECT_TRUE(reset);
    LXConfiguration stored{};
    EXPECT_FALSE(stored_current(stored));
    EXPECT_EQ(driver_value(u"Display"), u"DDI.DLL");
    EXPECT_EQ(driver_value(u"OldDriverName"), u"<none>");
    EXPECT_FALSE(cehost::reset_requested());
}

// A box needs both its flag and its condition: a zoom of 1 asks 24838 under LX_WARN_ZOOM, while
// 100 with 0 asks nothing. In the fourth row both flags are set, but a zoom of 150 raises no zoom
// question, so the preserve box is the only one.
TEST_F(Apply, WarningsFollowTheirFlags) {
    struct Case {
        const char* what;
        DWORD flags;
        LONG zoom_x, zoom_y;
        DWORD options;
        std::vector<UINT> shown;
    } cases[] = {
        {"zoom 100 and 0", LX_WARN_ZOOM, 100, 0, 0, {}},
        {"zoom 1", LX_WARN_ZOOM, 1, 1, 0, {24838}},
        {"no flags", 0, 150, 150, LX_OPTION_PRESERVEONSOFTRESET, {}},
        {"preserve and zoom",
         LX_WARN_PRESERVE | LX_WARN_ZOOM,
         150,
         150,
         LX_OPTION_PRESERVEONSOFTRESET,
         {24866}},
        {"preserve without its bit", LX_WARN_PRESERVE, 150, 150, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes add up over calls, so each row has to start from an empty list.
        cehost::clear_message_boxes();
        LXConfiguration record{};
        ASSERT_TRUE(LXGetDefaultConfiguration(LX_DISPLAY_GWES, &record));
        record.ZoomX = c.zoom_x;
        record.ZoomY = c.zoom_y;
        record.Options = c.options;
        EXPECT_TRUE(LXShowWarnings(LX_DISPLAY_GWES, &record, nullptr, c.flags, nullptr, nullptr));
        std::vector<std::u16string> expected;
        for (UINT id : c.shown)
            expected.push_back(string_of(id));
        EXPECT_EQ(boxes(), expected);
    }
}

// The first call fails although no cancelling answer is queued: this box leaves no choice. The
// same record passes once the registry marks the resource pack as installed, so the mark is looked
// up anew on the second call.
TEST_F(Apply, ADensityOtherThanThePanelsIsRefusedWithoutTheResourcePack) {
    LXConfiguration record{};
    ASSERT_TRUE(LXGetDefaultConfiguration(LX_DISPLAY_GWES, &record));
    record.LogicalPixelsX = record.LogicalPixelsY = 192;
    EXPECT_FALSE(LXShowWarnings(LX_DISPLAY_GWES, &record, nullptr, LX_WARN_DPI, nullptr, nullptr));
    auto shown = cehost::message_boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The text is a format with the density put in, so it is searched for the number and not
    // compared with the string resource.
    EXPECT_NE(shown[0].text.find(u"192"), std::u16string::npos) << "the format is filled";
    EXPECT_EQ(shown[0].style, 0x40030u);

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\Halvorin 96 DPI Resource Pack", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD installed = 1;
    RegSetValueExW(key, u"Instl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&installed), sizeof installed);
    RegCloseKey(key);
    EXPECT_TRUE(LXShowWarnings(LX_DISPLAY_GWES, &record, nullptr, LX_WARN_DPI, nullptr, nullptr));
}

// LXSetConfigurationByName also remembers the name it was given. The special name is kept as an
// empty text, an ordinary one as it is, even at 130 characters. A name without a saved record
// fails.
TEST_F(Apply, ByTheSpecialNamePreviousTheNameStoredIsEmpty) {
    LXConfiguration previous = landscape();
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_PREVIOUS), &previous));
    BOOL reset = FALSE;
    ASSERT_TRUE(LXSetConfigurationByName(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_PREVIOUS), 0, FALSE, &reset));
    EXPECT_TRUE(reset);
    auto name = [] {
        // The buffer begins with an x and is zero after it, so a query that wrote nothing would
        // not pass for an empty name. Its 200 characters hold the long name of 130 with its
        // terminator.
        WCHAR text[200] = {u'x'};
        DWORD bytes = sizeof text;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, LX_KEY_DISPLAY, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::u16string(u"<none>");
        LONG result = RegQueryValueExW(key, LX_VALUE_CURRENT_CONFIGURATION_NAME, nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(text), &bytes);
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? std::u16string(text) : std::u16string(u"<none>");
    };
    EXPECT_EQ(name(), u"");

    const std::u16string long_name(130, u'n');
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_GWES, long_name.c_str(), &previous));
    ASSERT_TRUE(LXSetConfigurationByName(LX_DISPLAY_GWES, long_name.c_str(), 0, FALSE, nullptr));
    EXPECT_EQ(name(), long_name) << "a long name is stored whole";
    EXPECT_FALSE(LXSetConfigurationByName(LX_DISPLAY_GWES, u"No such", 0, FALSE, nullptr));
}

// Only the width is named in dmFields, so the height of 999 has to be ignored and the 320 of the
// running record stays: 480 x 320 is saved.
TEST_F(Apply, ChangeDisplaySettingsTakesOnlyTheFieldsItNames) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH;
    mode.dmPelsWidth = 480;
    mode.dmPelsHeight = 999;
    EXPECT_EQ(LXChangeDisplaySettingsEx(nullptr, &mode), DISP_CHANGE_SUCCESSFUL);
    LXConfiguration stored{};
    ASSERT_TRUE(stored_current(stored));
    EXPECT_EQ(stored.Width, 480u);
    EXPECT_EQ(stored.Height, 320u);
    EXPECT_EQ(stored.Options & LX_OPTION_DISABLED, 0u) << "a changed disable record is an ordinary one";
    EXPECT_TRUE(cehost::reset_requested()) << "all warnings answered by default, reset allowed";
    EXPECT_EQ(LXChangeDisplaySettingsEx(nullptr, nullptr), DISP_CHANGE_FAILED);
}

// A record the driver could not run would fail the next start: a depth without a format code, or a
// zoom that is negative or makes one virtual pixel wider or taller than the 240 x 320 panel (or the
// external display's mode). It is refused before any question, save or driver change. What runs is
// saved as given.
TEST_F(Apply, ARecordTheDriverCannotRunIsRefusedBeforeAnythingIsStored) {
    // The mode is 640 x 480, so its height sets the limit for ExtZoomY: 48000 % makes one virtual
    // pixel 480 pixels tall and runs, 48001 % does not.
    constexpr LXVideoMode kMonitor{sizeof(LXVideoMode), 0x800, 640, 480, 0, 16, 60};
    // Zooms are percentages, so 24000 by 32000 is one virtual pixel of 240 x 320. At 90 degrees
    // the panel's sides change places and 32000 by 24000 still runs. Two fit codes that each
    // depend on the other side are accepted. An external depth of 0 is accepted too, while 15 is
    // refused on either display.
    struct Case {
        const char* what;
        DWORD bpp, orientation;
        LONG zoom_x, zoom_y;
        DWORD ext_bpp;
        LONG ext_zoom_y;
        bool runs;
    } cases[] = {
        {"1:1", 16, 0, 100, 100, 0, 100, true},
        {"12 bits", 12, 0, 100, 100, 0, 100, false},
        {"15 bits", 15, 0, 100, 100, 0, 100, false},
        {"2 bits", 2, 0, 100, 100, 0, 100, true},
        {"fit the height, 150 % down", 16, 0, LX_ZOOM_FIT_HEIGHT, 150, 0, 100, true},
        {"codes waiting for each other", 16, 0, LX_ZOOM_FIT_HEIGHT, LX_ZOOM_FIT_WIDTH, 0, 100, true},
        {"a virtual pixel as large as the panel", 16, 0, 24000, 32000, 0, 100, true},
        {"one wider than the panel", 16, 0, 24001, 100, 0, 100, false},
        {"one taller than the panel", 16, 0, 100, 32001, 0, 100, false},
        {"turned, x along the panel's 320", 16, 90, 32000, 24000, 0, 100, true},
        {"a negative zoom", 16, 0, -5, 2000, 0, 100, false},
        {"the validation fuzzer's zooms", 16, 0, 16056416, -939524096, 0, 100, false},
        {"15 bits outside", 16, 0, 100, 100, 15, 100, false},
        {"one as tall as the monitor", 16, 0, 100, 100, 0, 48000, true},
        {"one taller than the monitor", 16, 0, 100, 100, 0, 48001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LXConfiguration record = configuration(640, 480, c.orientation, c.bpp);
        record.ZoomX = c.zoom_x;
        record.ZoomY = c.zoom_y;
        record.ExtDisplayDevice = 2000;
        record.ExtPhysicalMode = kMonitor;
        record.ExtBpp = c.ext_bpp;
        record.ExtZoomY = c.ext_zoom_y;
        // A row that runs leaves its record saved; without removing it, a refused row would find
        // that record and seem to have stored one.
        RegDeleteVal(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, LX_VALUE_CURRENT_CONFIGURATION);
        cehost::clear_message_boxes();
        // Earlier rows may have registered the virtual-screen driver, so a refused row is compared
        // with the name found just before its call and not with a fixed one.
        const std::u16string display_driver = driver_value(u"Display");
        SetLastError(0);
        // All warnings are on, so a question asked ahead of the check would show up as a box.
        EXPECT_EQ(LXSetConfiguration(LX_DISPLAY_GWES, &record, LX_WARN_ALL, FALSE, nullptr), BOOL(c.runs));
        LXConfiguration stored{};
        ASSERT_EQ(stored_current(stored), c.runs);
        if (c.runs) {
            EXPECT_EQ(stored.ZoomX, c.zoom_x) << "saved as given";
            EXPECT_EQ(stored.ZoomY, c.zoom_y);
            continue;
        }
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_TRUE(cehost::message_boxes().empty()) << "nothing is asked";
        EXPECT_EQ(driver_value(u"Display"), display_driver);
    }
    EXPECT_FALSE(cehost::reset_requested());
}

// The virtual screen running: switching it off needs a reset and puts the device's drivers back.
class ApplyWhileRunning : public Apply {
  protected:
    void SetUp() override {
        WholeDevice::SetUp();
        ASSERT_TRUE(boot()) << error_;
        // The record has to be activated before the reset, because the virtual screen comes up
        // with the new start.
        activate(configuration(320, 240, 90, 16));
        ASSERT_TRUE(device_.reset(error_)) << error_;
        cehost::clear_message_boxes();
        cehost::clear_reset_request();
    }
};

TEST_F(ApplyWhileRunning, TheDisableConfigurationIsSavedForTheNextStart) {
    HKEY rotation = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\GDI\\Rotation", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &rotation, nullptr),
              ERROR_SUCCESS);
    DWORD angle = 90;
    RegSetValueExW(rotation, u"Angle", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&angle), sizeof angle);
    BOOL reset = FALSE;
    ASSERT_TRUE(LXSetConfiguration(LX_DISPLAY_GWES, nullptr, 0, FALSE, &reset));
    EXPECT_TRUE(reset);
    LXConfiguration stored{}, disable{};
    ASSERT_TRUE(stored_current(stored));
    ASSERT_TRUE(LXGetDisableConfiguration(LX_DISPLAY_GWES, &disable));
    EXPECT_TRUE(same(stored, disable));
    EXPECT_EQ(driver_value(u"Display"), u"DDI.DLL");
    EXPECT_EQ(driver_value(u"OldDriverName"), u"<none>");
    // Starts with a value other than the expected 0, so that a failed query cannot pass for a
    // cleared angle.
    DWORD read = 0xFFFF, bytes = sizeof read;
    RegQueryValueExW(rotation, u"Angle", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &bytes);
    RegCloseKey(rotation);
    EXPECT_EQ(read, 0u) << "the system starts unrotated";
    EXPECT_FALSE(cehost::reset_requested());
}

// A record the running driver cannot activate (a deeper screen than its frame buffer holds): the
// apply escape says so, the change does not count as applied, and the driver's own failure
// handling, not a message, brings the device's drivers back for the reset it asks for.
TEST_F(ApplyWhileRunning, ARecordTheRunningDriverCannotActivateIsNotApplied) {
    // The running screen as validation leaves it, so that only the depth differs.
    LXConfiguration running = configuration(320, 240, 90, 16);
    running.ScrollBarZoom = 100;
    activate(running);
    ASSERT_TRUE(device_.reset(error_)) << error_;
    cehost::clear_reset_request();
    LXConfiguration deeper = running;
    // A depth of 32 passes the check of the record itself, so the refusal comes from the running
    // driver. At 320 x 240 the screen needs 153600 bytes with 16 bits and 307200 with 32.
    deeper.Bpp = 32;
    BOOL reset = TRUE;
    EXPECT_FALSE(LXSetConfiguration(LX_DISPLAY_GWES, &deeper, 0, FALSE, &reset));
    EXPECT_FALSE(reset) << "a depth never needs a reset of its own";
    // The call was told not to reset, so this request comes from the driver's failure handling.
    EXPECT_TRUE(cehost::reset_requested());
    EXPECT_EQ(driver_value(u"Display"), u"DDI.DLL");
    EXPECT_EQ(driver_value(u"OldDriverName"), u"<none>");
    EXPECT_TRUE(boxes().empty());
}

} // namespace
