// The control panel: its command line on its own, then ctlpnl.exe on a device booted on the
// panel's own driver, running TestApplet.cpl's applets (which write down each call) and showing
// the panel of every applet.
#include "control_panel/applet_command.h"
#include "gwes_device.h"

#include <ce/cpl.h>
#include <ce/errors.h>
#include <ce/message_box.h>
#include <ce/process.h>
#include <ce/registry.h>
#include <ce/window.h>
#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/gwes.h>
#include <cehost/input.h>
#include <cehost/panel.h>

#include <cstddef>
#include <fstream>
#include <sstream>

namespace {

TEST(ControlPanelCommand, ReadsFileIndexAndPage) {
    struct Case {
        std::u16string line;
        bool valid;
        bool applet;
        std::u16string file;
        int index;
    };
    const Case cases[] = {
        {u"", true, false, u"", 0},
        {u" \t", true, false, u"", 0},
        {u"TestApplet.cpl,,1,0", true, true, u"TestApplet.cpl", 1},
        {u"TestApplet.cpl", true, true, u"TestApplet.cpl", 0},
        {u" \"\\My Files\\a.cpl\" ,, 12 , 3", true, true, u"\\My Files\\a.cpl", 12},
        {u"a.cpl,,,", true, true, u"a.cpl", 0},
        {u",,1,0", false, false, u"", 0},
        {u"a.cpl,,x,0", false, false, u"", 0},
        {u"a.cpl,,-1,0", false, false, u"", 0},
        {u"a.cpl,,1,y", false, false, u"", 0},
        {u"a.cpl,,1,0,0", false, false, u"", 0},
        {u"a.cpl,,9999999999,0", false, false, u"", 0},
    };
    for (const Case& c : cases) {
        std::string line(c.line.begin(), c.line.end());
        ctlpnl::ParsedCommand parsed = ctlpnl::parse_command(c.line);
        EXPECT_EQ(parsed.valid, c.valid) << line;
        ASSERT_EQ(parsed.applet.has_value(), c.applet) << line;
        if (!c.applet) continue;
        EXPECT_TRUE(parsed.applet->file == c.file) << line;
        EXPECT_EQ(parsed.applet->index, c.index) << line;
    }
    EXPECT_TRUE(ctlpnl::command_for(u"TestApplet.cpl", 12) == u"TestApplet.cpl,,12,0");
}

#if UINTPTR_MAX == 0xFFFFFFFFu
TEST(ControlPanelCommand, TheAppletRecordIs468Bytes) {
    EXPECT_EQ(sizeof(NEWCPLINFO), 468u);
    EXPECT_EQ(offsetof(NEWCPLINFO, szName), 20u);
    EXPECT_EQ(offsetof(NEWCPLINFO, szHelpFile), 212u);
}
#endif

constexpr const WCHAR* kProbeKey = u"Software\\Probe\\Applet";
constexpr LONG kWorkTop = 0; // no shell runs: the work area is the whole screen

std::string ascii(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

class ControlPanel : public gwestest::GwesDevice {
  protected:
    void SetUp() override {
        cehost::clear_message_boxes();
        ASSERT_TRUE(
            boot("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"))
            << error_;
        ASSERT_TRUE(cehost::wait_device_idle());
    }
    void TearDown() override {
        GwesDevice::TearDown();
        cehost::clear_message_boxes();
    }
    static void set_number(const WCHAR* name, DWORD value) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kProbeKey, 0, nullptr, 0, 0, nullptr, &key, &disposition),
            ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    // What the test applet was called with so far.
    static std::string calls() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kProbeKey, 0, 0, &key) != ERROR_SUCCESS) return "";
        WCHAR text[512] = {};
        DWORD type = 0, bytes = sizeof text - sizeof(WCHAR);
        RegQueryValueExW(key, u"Calls", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
        RegCloseKey(key);
        return ascii(text);
    }
    // Starts ctlpnl.exe with LINE and lets the device run; its exit code (STILL_ACTIVE while it runs).
    static DWORD run(const std::u16string& line) {
        std::u16string words = line;
        PROCESS_INFORMATION started{};
        EXPECT_TRUE(CreateProcessW(u"ctlpnl.exe", words.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   nullptr, &started));
        EXPECT_TRUE(cehost::wait_device_idle());
        DWORD code = 0;
        GetExitCodeProcess(started.hProcess, &code);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return code;
    }
    std::string launched() const {
        std::ifstream log(image_->host("Windows/launched.log"), std::ios::binary);
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
    static std::string box_texts() {
        std::string out;
        for (const cehost::MessageBoxRecord& box : cehost::message_boxes())
            out += ascii(box.caption) + ": " + ascii(box.text) + "\n";
        return out;
    }
};

TEST_F(ControlPanel, RunsOneAppletThroughItsWholeLifeOrSaysWhyNot) {
    struct Case {
        const char* what;
        std::u16string line;
        const WCHAR* setting; // a TestApplet.cpl behaviour, or null
        DWORD value;
        DWORD exit_code;
        std::string calls;
        std::string box; // "" for none
    };
    const Case cases[] = {
        {"the second applet", u"TestApplet.cpl,,1,0", nullptr, 0, 0,
         "1 0 0,2 0 0,8 1,5 1 101,6 1 101,7 0 0,detach,", ""},
        {"a path, the first applet", u"\\Windows\\TestApplet.cpl,,0,0", nullptr, 0, 0,
         "1 0 0,2 0 0,8 0,5 0 100,6 0 100,7 0 0,detach,", ""},
        {"no third applet", u"TestApplet.cpl,,2,0", nullptr, 0, ERROR_INVALID_PARAMETER,
         "1 0 0,2 0 0,7 0 0,detach,", "Control Panel: TestApplet.cpl names no applet.\n"},
        {"a record of the wrong size", u"TestApplet.cpl,,0,0", u"Size", 400, ERROR_BAD_FORMAT,
         "1 0 0,2 0 0,8 0,6 0 100,7 0 0,detach,",
         "Control Panel: TestApplet.cpl is not a control panel applet.\n"},
        {"CPL_INIT refused", u"TestApplet.cpl,,0,0", u"Init", 0, ERROR_DLL_INIT_FAILED, "1 0 0,detach,",
         "Control Panel: TestApplet.cpl could not start.\n"},
        {"a missing file", u"Nope.cpl,,0,0", nullptr, 0, ERROR_MOD_NOT_FOUND, "",
         "Control Panel: Cannot find Nope.cpl.\n"},
        {"no CPlApplet", u"ceshell.dll,,0,0", nullptr, 0, ERROR_PROC_NOT_FOUND, "",
         "Control Panel: ceshell.dll is not a control panel applet.\n"},
        {"a bad command line", u"TestApplet.cpl,,one,0", nullptr, 0, ERROR_INVALID_PARAMETER, "",
         "Control Panel: TestApplet.cpl,,one,0 names no applet.\n"},
    };
    std::string log;
    for (const Case& c : cases) {
        RegDeleteKeyW(HKEY_CURRENT_USER, kProbeKey);
        if (c.setting) set_number(c.setting, c.value);
        cehost::clear_message_boxes();
        EXPECT_EQ(run(c.line), c.exit_code) << c.what;
        EXPECT_EQ(calls(), c.calls) << c.what;
        EXPECT_EQ(box_texts(), c.box) << c.what;
        log += "ctlpnl.exe|" + ascii(c.line) + "\r\n";
    }
    EXPECT_EQ(launched(), log) << "every start is in the launch log";
}

// The glass pixel's colour as 0xRRGGBB, each channel within 8 of RGB (a 16-bit panel).
bool looks_like(uint32_t pixel, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        int a = int((pixel >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (a - b > 8 || b - a > 8) return false;
    }
    return true;
}

TEST_F(ControlPanel, ThePanelListsEveryAppletAndATapRunsOne) {
    EXPECT_EQ(run(u""), DWORD(STILL_ACTIVE));
    HWND panel = FindWindowW(u"ControlPanel", u"Settings");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(IsWindowVisible(panel));
    // The panel asked each applet about itself and let the library go.
    EXPECT_EQ(calls(), "1 0 0,2 0 0,8 0,8 1,6 0 100,6 1 101,7 0 0,detach,");
    // A row each, by name; the device's own applets may stand among them.
    int one = -1, two = -1, row = 0;
    for (const cehost::DrawnText& text : cehost::texts_drawn(panel)) {
        if (text.text == u"Probe One") one = row;
        if (text.text == u"Probe Two") two = row;
        ++row;
    }
    ASSERT_GE(one, 0);
    ASSERT_EQ(two, one + 1);
    // The icon: a black border round green, 32 pixels at the row's left.
    LONG icon_top = kWorkTop + one * 40 + 4;
    EXPECT_TRUE(looks_like(cehost::panel_pixel(4 + 16, icon_top + 16), 0x00C000))
        << std::hex << cehost::panel_pixel(20, icon_top + 16);
    EXPECT_TRUE(looks_like(cehost::panel_pixel(4, icon_top + 16), 0x000000));
    EXPECT_FALSE(looks_like(cehost::panel_pixel(4 + 16, icon_top + 34), 0x00C000)) << "between the rows";
    EXPECT_TRUE(looks_like(cehost::panel_pixel(4 + 16, icon_top + 40 + 16), 0x00C000)) << "the next row's";

    RegDeleteKeyW(HKEY_CURRENT_USER, kProbeKey);
    LONG y = kWorkTop + two * 40 + 20;
    cehost::touch_screen(100, y, true);
    ASSERT_TRUE(cehost::wait_device_idle());
    cehost::touch_screen(100, y, false);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(launched(), "ctlpnl.exe|\r\nctlpnl.exe|TestApplet.cpl,,1,0\r\n");
    EXPECT_EQ(calls(), "1 0 0,2 0 0,8 1,5 1 101,6 1 101,7 0 0,detach,");

    // A second start only brings the open panel to the front.
    EXPECT_EQ(run(u""), 0u);
    EXPECT_EQ(FindWindowW(u"ControlPanel", nullptr), panel);
    // Its "ok" closes it.
    PostMessageW(panel, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_EQ(box_texts(), "");
}

} // namespace
