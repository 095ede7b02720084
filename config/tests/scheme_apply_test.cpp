// Setting appearance schemes on a booted device, alone and with a configuration: colours for the
// next start on a Pocket PC and at once elsewhere, the fonts, the broadcasts, the one warning for
// both changes and the drivers a scheme's reset starts.
#include "config/activation.h"
#include "config/apply.h"
#include "config/scheme_apply.h"
#include "config/schemes.h"
#include "config/store.h"
#include "config/running.h"
#include "config/validation.h"

#include "answered_device.h"

#include <ce/message_box.h>
#include <ce/resources.h>
#include <ce/window.h>
#include <cehost/answers.h>
#include <cehost/registry.h>
#include <cehost/system.h>

#include <cstring>
#include <vector>

namespace {

// A window procedure has no access to the fixture, so the messages are kept in one list that
// outlives the single test; listen() empties it before use.
std::vector<UINT>& heard() {
    static std::vector<UINT> messages;
    return messages;
}

LRESULT CALLBACK listener(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SYSCOLORCHANGE || message == WM_FONTCHANGE) heard().push_back(message);
    return DefWindowProcW(window, message, wparam, lparam);
}

using configtest::string_of;

// The tests take the current scheme, change a colour or a font and hand it back to be set. A
// taller font is their usual means of forcing a reset, since colours alone may change at once, as
// they do on the Handheld PC below.
class SetScheme : public configtest::AnsweredDevice {
  protected:
    // A top-level window of this thread that notes the appearance broadcasts.
    static HWND listen() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = listener;
        wc.lpszClassName = u"SchemeListener";
        RegisterClassW(&wc);
        heard().clear();
        return CreateWindowExW(0, u"SchemeListener", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    }
    static void pump() {
        MSG msg;
        // Takes the messages of all windows of this thread. PeekMessageW also delivers those sent
        // from other threads, so sent and posted broadcasts both reach the listener.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    static LXScheme current() {
        LXScheme scheme{};
        EXPECT_TRUE(LXGetCurrentScheme(&scheme));
        return scheme;
    }
    // The current scheme with a system font twice as high.
    static LXScheme taller_font() {
        LXScheme scheme = current();
        // Doubling a height of 0 would change nothing, so 12 takes its place: 0 becomes 24, while
        // 11 becomes 22.
        scheme.Fonts[0].Ht = (scheme.Fonts[0].Ht ? scheme.Fonts[0].Ht : 12) * 2;
        return scheme;
    }
    static DWORD binary_size(LPCWSTR key_name, LPCWSTR name, DWORD* type = nullptr) {
        HKEY key = nullptr;
        DWORD bytes = 0, kind = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_name, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
        // Asked without a buffer, the query gives just the size and type. A missing value or key
        // counts as 0 bytes, and without the key the caller's type is left untouched.
        if (RegQueryValueExW(key, name, nullptr, &kind, nullptr, &bytes) != ERROR_SUCCESS) bytes = 0;
        RegCloseKey(key);
        if (type) *type = kind;
        return bytes;
    }
};

// One colour and one font change, yet the whole colour table, 29 entries of 4 bytes, and the
// untouched system font are written too. The live colour stays as it was while the current scheme
// already gives the new one.
TEST_F(SetScheme, OnAPocketPCTheColoursWaitForTheNextStartAndEveryFontIsWritten) {
    HWND window = listen();
    ASSERT_NE(window, nullptr);
    LXScheme scheme = current();
    COLORREF before = GetSysColor(COLOR_ACTIVECAPTION);
    scheme.Colors[COLOR_ACTIVECAPTION] = 0x2F0000;
    lstrcpyW(scheme.Fonts[2].Nm, u"DejaVu Serif");
    scheme.Fonts[2].Ht = 11;
    BOOL reset = FALSE;
    ASSERT_TRUE(LXSetScheme(&scheme, 0, FALSE, &reset));
    EXPECT_TRUE(reset);
    EXPECT_FALSE(cehost::reset_requested()) << "the caller resets later";
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), before) << "not before the next start";
    EXPECT_EQ(binary_size(u"SYSTEM\\GWE", u"SysColor"), 29u * 4);
    DWORD type = 0;
    // The name has 12 characters with its space, and its terminator is stored too: 26 bytes.
    EXPECT_EQ(binary_size(u"SYSTEM\\GWE\\Menu\\BarFnt", u"Nm", &type), (12u + 1) * 2);
    EXPECT_EQ(type, DWORD(REG_SZ));
    for (LPCWSTR number : {u"Ht", u"It", u"Wt", u"CS", u"HtInPts"}) {
        EXPECT_EQ(binary_size(u"SYSTEM\\GDI\\SYSFNT", number, &type), 4u);
        EXPECT_EQ(type, DWORD(REG_DWORD));
    }
    LXScheme now = current();
    EXPECT_EQ(now.Colors[COLOR_ACTIVECAPTION], 0x2F0000u);
    EXPECT_EQ(std::u16string(now.Fonts[2].Nm), u"DejaVu Serif");
    EXPECT_EQ(now.Fonts[2].Ht, 11u);
    // The queue has to be emptied before the list is read; colours are announced ahead of fonts.
    pump();
    EXPECT_EQ(heard(), (std::vector<UINT>{WM_SYSCOLORCHANGE, WM_FONTCHANGE}));

    // Allowed, the reset follows at once.
    scheme.Fonts[0].Ht += 3;
    ASSERT_TRUE(LXSetScheme(&scheme, 0, TRUE, nullptr));
    EXPECT_TRUE(cehost::reset_requested());
}

TEST_F(SetScheme, ADeclinedWarningChangesNothing) {
    LXScheme scheme = taller_font();
    // The exported text covers the registry and not just the scheme's keys, so a stray write
    // elsewhere would show as well.
    std::string before = cehost::export_regedit();
    cehost::push_message_box_answer(IDCANCEL);
    BOOL reset = FALSE;
    EXPECT_FALSE(LXSetScheme(&scheme, LX_WARN_ALL, TRUE, &reset));
    ASSERT_EQ(cehost::message_boxes().size(), 1u);
    EXPECT_EQ(cehost::message_boxes()[0].text, string_of(24840));
    EXPECT_EQ(cehost::export_regedit(), before);
    EXPECT_FALSE(cehost::reset_requested());
}

TEST_F(SetScheme, ASchemeAddsItsResetToTheWarnings) {
    LXConfiguration running{};
    // The running record needs no reset of its own, so a box can only come from the scheme. The
    // steps go from no scheme over an unchanged one to a changed one.
    ASSERT_TRUE(LXGetCurrentConfiguration(LX_DISPLAY_GWES, &running));
    LXScheme taller = taller_font();
    BOOL reset = TRUE;
    EXPECT_TRUE(LXShowWarnings(LX_DISPLAY_GWES, &running, nullptr, LX_WARN_RESET, nullptr, &reset));
    EXPECT_FALSE(reset) << "a null scheme adds no reset";
    EXPECT_TRUE(cehost::message_boxes().empty());
    LXScheme same = current();
    EXPECT_TRUE(LXShowWarnings(LX_DISPLAY_GWES, &running, &same, LX_WARN_RESET, nullptr, &reset));
    EXPECT_FALSE(reset);
    cehost::push_message_box_answer(IDOK);
    EXPECT_TRUE(LXShowWarnings(LX_DISPLAY_GWES, &running, &taller, LX_WARN_RESET, nullptr, &reset));
    EXPECT_TRUE(reset);
    ASSERT_EQ(cehost::message_boxes().size(), 1u);
    EXPECT_EQ(cehost::message_boxes()[0].text, string_of(24840));
}

// Runs the same fixture on another device profile, where colours change without a new start.
class SetSchemeOnAHandheldPC : public SetScheme {
    const char* profile_name() const override { return "hpc-30-wide"; }
};

TEST_F(SetSchemeOnAHandheldPC, TheColoursChangeAtOnceWithoutAReset) {
    LXScheme scheme = current();
    scheme.Colors[COLOR_ACTIVECAPTION] = 0x008080;
    scheme.Colors[COLOR_STATICTEXT] = 0x010203;
    BOOL reset = TRUE;
    ASSERT_TRUE(LXSetScheme(&scheme, LX_WARN_ALL, TRUE, &reset));
    EXPECT_FALSE(reset);
    EXPECT_TRUE(cehost::message_boxes().empty());
    EXPECT_FALSE(cehost::reset_requested());
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), 0x008080u);
    EXPECT_EQ(GetSysColor(COLOR_STATICTEXT), 0x010203u);
    EXPECT_EQ(current().Colors[COLOR_ACTIVECAPTION], 0x008080u) << "and kept for the next start";
    SetLastError(0);
    // Any result of GetSysColor could be a colour, so the error code has to tell the failure. With
    // 27 colours the indexes end at 26, and this one is 27.
    GetSysColor(COLOR_GRADIENTACTIVECAPTION);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "27 colours before 4.0";
}

// The virtual screen running as the product's driver, whose next start is the device's own.
class SetConfigurationAndScheme : public SetScheme {
  protected:
    void SetUp() override {
        SetScheme::SetUp();
        activate(configuration(320, 240, 90, 16));
        ASSERT_TRUE(device_.reset(error_)) << error_;
        cehost::clear_message_boxes();
        cehost::clear_reset_request();
    }
};

// Both rows change the font and so need a reset; the record decides the driver for it. The running
// record brings the virtual screen back, the disable one leaves the device's own driver.
TEST_F(SetConfigurationAndScheme, OneWarningCoversBothAndTheSchemesResetKeepsTheRecordsDrivers) {
    struct Case {
        const char* what;
        bool disable;
        std::u16string display;
    };
    const Case cases[] = {{"the running record: the virtual screen starts again", false, u"HLXDDI.dll"},
                          {"the disable configuration: the device's own driver", true, u"DDI.DLL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the first row's driver would still be registered in the second. It also
        // means that HLXDDI.dll has to come from the call itself.
        ASSERT_TRUE(LXDeactivateDrivers(FALSE));
        cehost::clear_message_boxes();
        LXConfiguration record{};
        ASSERT_TRUE(c.disable ? LXGetDisableConfiguration(LX_DISPLAY_GWES, &record)
                              : LXGetCurrentConfiguration(LX_DISPLAY_GWES, &record));
        // Built anew from the current scheme, since the row before has already set a taller font
        // and the same one would be no change: 12 becomes 24, then 48.
        LXScheme taller = taller_font();
        cehost::push_message_box_answer(IDOK);
        BOOL reset = FALSE;
        ASSERT_TRUE(
            LXSetConfigurationAndScheme(LX_DISPLAY_GWES, &record, &taller, LX_WARN_ALL, FALSE, &reset));
        EXPECT_TRUE(reset);
        EXPECT_EQ(cehost::message_boxes().size(), 1u) << "one box for both";
        EXPECT_EQ(driver_value(u"Display"), c.display);
        EXPECT_EQ(std::u16string(current().Fonts[0].Nm), std::u16string(taller.Fonts[0].Nm));
        EXPECT_EQ(current().Fonts[0].Ht, taller.Fonts[0].Ht);
    }
    EXPECT_FALSE(cehost::reset_requested());
}

// The virtual screen runs although Display names the device's own driver for the next start. A
// scheme that needs a reset must therefore register the virtual-screen driver again, or the screen
// would be gone afterwards.
TEST_F(SetConfigurationAndScheme, ASchemesResetKeepsTheRunningVirtualScreen) {
    ASSERT_EQ(driver_value(u"Display"), u"DDI.DLL");
    LXScheme taller = taller_font();
    BOOL reset = FALSE;
    ASSERT_TRUE(LXSetScheme(&taller, 0, FALSE, &reset));
    EXPECT_TRUE(reset);
    EXPECT_EQ(driver_value(u"Display"), u"HLXDDI.dll");
}

TEST_F(SetConfigurationAndScheme, FactorySettingsAreTheDisableConfigurationAndTheDefaultScheme) {
    LXScheme defaults{};
    ASSERT_TRUE(LXGetDefaultScheme(&defaults));
    // Changes both a font and a colour, so the restore has to bring back both parts of the scheme.
    LXScheme storm = taller_font();
    storm.Colors[COLOR_ACTIVECAPTION] = 0x2F0000;
    ASSERT_TRUE(LXSetScheme(&storm, 0, FALSE, nullptr));
    BOOL reset = FALSE;
    ASSERT_TRUE(LXRestoreFactorySettings(0, FALSE, &reset));
    EXPECT_TRUE(reset);
    LXScheme now = current();
    EXPECT_EQ(std::memcmp(&now, &defaults, sizeof now), 0);
    LXConfiguration stored{}, disable{};
    ASSERT_TRUE(LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &stored));
    ASSERT_TRUE(LXGetDisableConfiguration(LX_DISPLAY_GWES, &disable));
    EXPECT_EQ(std::memcmp(&stored, &disable, sizeof stored), 0);
    EXPECT_EQ(driver_value(u"Display"), u"DDI.DLL");
}

} // namespace
