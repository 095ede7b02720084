// HLXToday.dll on the Today screen of a whole device (the panel's own driver, so the product is
// off): the shell's loading of items, the item's place, picture, refresh rule and tap, and its two
// entries called directly.
#include "gwes_device.h"

#include "config/shell_items.h"

#include <ce/gdi.h>
#include <ce/metrics.h>
#include <ce/modules.h>
#include <ce/shellapi.h>
#include <ce/today.h>
#include <ce/window.h>
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/panel.h>
#include <cehost/subsystems.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each boot starts from this text with the item keys added behind it; it names the panel's own
// driver as the display.
const std::string kRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n";

// An item key of HKLM "SOFTWARE\Microsoft\Today\Items".
std::string item(const std::string& name, const std::string& library, int order, int enabled = 1) {
    // Seven zeros stand before each number, so ORDER and ENABLED have to be single digits: 5 gives
    // dword:00000005.
    return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\" + name + "]\n\"DLL\"=\"" + library +
           "\"\n\"Order\"=dword:0000000" + std::to_string(order) + "\n\"Enabled\"=dword:0000000" +
           std::to_string(enabled) + "\n\n";
}
// The quotes are part of the key's name, and the test that opens the key has to write them too.
const std::string kLumaxis = item("\"Lumaxis\"", "HLXToday.dll", 5);

// A null or destroyed window gives "none", so a failed comparison shows that instead of a
// rectangle of zeros.
std::string rect_text(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return "none";
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return out.str();
}

// A colour on the 16-bit glass: each channel within 8 of the one asked for (0xRRGGBB).
bool looks_like(uint32_t pixel, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        int a = int((pixel >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        // Five bits per channel lose up to 7 in 255: 0xFF may come back as 0xF8 and still passes.
        // The top byte is not compared.
        if (a - b > 8 || b - a > 8) return false;
    }
    return true;
}
// Swaps red and blue, because a COLORREF keeps red in its low byte and the glass pixels have it in
// the third.
uint32_t rgb_of(COLORREF c) {
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// Boots a device with the shell and a chosen set of Today items, and finds the item's window, the
// shell's log lines and the programs it launched for the tests.
class TodayItem : public gwestest::GwesDevice {
  protected:
    // The setting outlives the device, so it is put back for tests that boot without a shell.
    void TearDown() override {
        GwesDevice::TearDown();
        cehost::set_shell_at_boot(false);
    }
    bool boot_with(const std::string& items, const std::string& profile = "ppc-421-qvga") {
        // Has to come before the boot, which is when the shell is started.
        cehost::set_shell_at_boot(true);
        if (!boot(kRegistry + items, profile)) return false;
        return cehost::wait_device_idle();
    }
    // The desktop's first child is the outer worker and that one's first child the inner, where
    // the items stand.
    static HWND inner_worker() {
        HWND desktop = FindWindowW(SHELL_DESKTOP_CLASS, SHELL_DESKTOP_TITLE);
        return GetWindow(GetWindow(desktop, GW_CHILD), GW_CHILD);
    }
    // The item's window in the inner worker.
    static HWND item_window() {
        for (HWND child = GetWindow(inner_worker(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            // Sixteen characters hold "LXToday" with room to spare; a longer class name is cut to
            // fifteen and so cannot be taken for it.
            WCHAR name[16] = {};
            GetClassNameW(child, name, 16);
            if (std::u16string(name) == u"LXToday") return child;
        }
        return nullptr;
    }
    // Reloads the items as LXShowTodayItem does, with the shell's log lines of it.
    std::vector<std::string> reload() {
        std::vector<std::string> lines;
        cehost::device().set_log([&](const std::string& line) {
            // rfind from position 0 tests for the prefix only, without searching the rest of the
            // line.
            if (line.rfind("shell: Today", 0) == 0) lines.push_back(line);
        });
        SendMessageW(FindWindowW(SHELL_DESKTOP_CLASS, nullptr), WM_SETTINGCHANGE, 0xF2, 0);
        cehost::wait_device_idle();
        // The logger holds a reference to LINES, so it has to be removed before this function
        // returns.
        cehost::device().set_log({});
        return lines;
    }
    // The program starts some time after the tap, so the log is read again after each idle wait,
    // at most 100 times. An empty result means nothing was launched.
    std::string launched() const {
        for (int i = 0; i < 100 && read("Windows/launched.log").empty(); ++i)
            cehost::wait_device_idle();
        return read("Windows/launched.log");
    }
    // A file that does not exist reads as empty, which is how launched knows to go on waiting.
    std::string read(const std::string& relative) const {
        std::ifstream in(image_->host(relative), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

TEST_F(TodayItem, StandsUnderTheHeadingWithItsIconOnTheWatermark) {
    ASSERT_TRUE(boot_with(kLumaxis)) << error_;
    HWND window = item_window();
    ASSERT_NE(window, nullptr);
    // Under the 52-pixel heading of the work area (from 26), the worker's width, 20 at 96 dpi.
    EXPECT_EQ(rect_text(window), "(0,78,240,98)");
    COLORREF base = GetSysColor(COLOR_WINDOW), tint = GetSysColor(COLOR_HIGHLIGHT);
    // Seven parts of the window colour to one of the highlight, per channel: 255 and 0 give 1785 /
    // 8 = 223.
    auto eighth = [&](int shift) { return (((base >> shift) & 0xFF) * 7 + ((tint >> shift) & 0xFF)) / 8; };
    uint32_t watermark = rgb_of(RGB(eighth(0), eighth(8), eighth(16)));
    // If the tint could not be told from the plain window colour, the watermark checks below would
    // pass without a watermark.
    ASSERT_FALSE(looks_like(watermark, rgb_of(base)));
    // Height 88 is the middle of the item, which runs from 78 to 98, and 200 is far to the right
    // of the icon.
    EXPECT_TRUE(looks_like(cehost::panel_pixel(200, 88), watermark))
        << std::hex << cehost::panel_pixel(200, 88);
    // The icon at (2, 1) of the item: its black frame one pixel in.
    EXPECT_EQ(cehost::panel_pixel(3, 80), 0x000000u);
    // The icon ends before x 20, so the watermark has to show again here.
    EXPECT_TRUE(looks_like(cehost::panel_pixel(20, 88), watermark)) << "right of the icon";
}

// The default profile with another user language, in a folder of the test's own.
class LanguageProfile {
  public:
    explicit LanguageProfile(int language) {
        char pattern[] = "/tmp/ce-profile-XXXXXX";
        // mkdtemp writes the folder's name over the X's, which is why PATTERN is an array and not
        // a literal.
        folder_ = mkdtemp(pattern) ? pattern : "";
        std::ifstream in(cehost::build_dir() + "/profiles/ppc-421-qvga.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        size_t at = json.find("\"language\": 1033");
        // 16 is the length of the text searched for and has to change with it.
        if (at != std::string::npos) json.replace(at, 16, "\"language\": " + std::to_string(language));
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a boot reads it.
        std::ofstream(path()) << json;
    }
    // Takes the profile away with its folder, so the object has to outlive the boot that uses it.
    ~LanguageProfile() { std::filesystem::remove_all(folder_); }
    std::string path() const { return folder_ + "/ppc-421-lang.json"; }

  private:
    std::string folder_;
};

struct LanguageCase {
    int language;
    // Points become pixels as points * 96 / 72: 8 gives 10.67, rounded to 11, and 9 gives 12.
    int height; // 8 points at 96 dpi, or 9 for Chinese, Japanese and Korean
};
constexpr LanguageCase kLanguages[] = {{1033, 11}, {0x0411, 12}, {0x0804, 12}, {0x0412, 12}, {0x0407, 11}};

// On the panel's own driver the product is off, and the line says so.
TEST_F(TodayItem, SaysTheProductIsOffInTheFontOfTheLanguage) {
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        LanguageProfile profile(c.language);
        ASSERT_TRUE(boot_with(kLumaxis, profile.path())) << error_;
        HWND window = item_window();
        ASSERT_NE(window, nullptr);
        std::vector<cehost::DrawnText> texts = cehost::texts_drawn(window);
        // Exactly one text, so the item draws its line once and nothing else with it.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, u"Lumaxis is Disabled");
        EXPECT_EQ(texts[0].height, c.height);
        EXPECT_EQ(texts[0].weight, FW_NORMAL);
        EXPECT_EQ(texts[0].colour, GetSysColor(COLOR_WINDOWTEXT)) << "the Today screen's text colour";
        // Each language needs a boot of its own, so the device goes down here. The base version is
        // called, since the shell is wanted again in the next turn; the framework calls TearDown
        // once more after the test.
        GwesDevice::TearDown();
    }
}

TEST_F(TodayItem, BrokenItemsAreSkippedAndLoggedAndTheOthersShow) {
    // Backslashes are escaped twice, for C++ and for the registry text: four here are two in the
    // text and one in the value.
    ASSERT_TRUE(boot_with(item("Missing", "\\\\Windows\\\\nothere.dll", 1) +
                          item("NoEntry", "toolhelp.dll", 2) + kLumaxis))
        << error_;
    // The boot has already loaded the items once, before there was a logger, so a reload is needed
    // to see the lines.
    std::vector<std::string> lines = reload();
    // The lines follow the items' Order values, 1 and 2, and the count at the end covers only the
    // one that loaded.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "shell: Today item Missing: \\Windows\\nothere.dll does not load",
                         "shell: Today item NoEntry: toolhelp.dll has no ordinal 240",
                         "shell: Today items loaded: 1",
                     }));
    EXPECT_NE(item_window(), nullptr);
}

TEST_F(TodayItem, TheRefreshQueryAnswersOnceForEachNewScreenSize) {
    ASSERT_TRUE(boot_with(kLumaxis)) << error_;
    HWND window = item_window();
    ASSERT_NE(window, nullptr);
    // RECORD is shared by all the queries, because the height the first one fills in is part of
    // what the next ones are answered by.
    TodayItemRecord record{};
    record.enabled = TRUE;
    auto query = [&] {
        return SendMessageW(window, TODAY_QUERY_REFRESH, 0, reinterpret_cast<LPARAM>(&record));
    };
    EXPECT_EQ(query(), 1) << "a record without a height";
    EXPECT_EQ(record.height, 20u);
    EXPECT_EQ(query(), 0);
    DEVMODEW turn{};
    turn.dmSize = DEVMODEW_SIZE_4;
    // Names the orientation as the only field to be changed, so the zeros elsewhere in the
    // structure are not taken as a request.
    turn.dmFields = DM_DISPLAYORIENTATION;
    turn.dmDisplayOrientation = DMDO_90;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &turn, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(query(), 1) << "320 x 240 now";
    // The second answer shows that the new size was remembered, not just seen to differ from the
    // first.
    EXPECT_EQ(query(), 0);
}

TEST_F(TodayItem, SwitchedOffItHasNoWindowAfterTheReload) {
    ASSERT_TRUE(boot_with(kLumaxis)) << error_;
    // Without this check the test would also pass on a device where the item never loaded.
    ASSERT_NE(item_window(), nullptr);
    LXShowTodayItem(FALSE);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(item_window(), nullptr);
    // Starts at 1, so a value that cannot be read fails the check for 0 below.
    DWORD enabled = 1, size = sizeof enabled;
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Today\\Items\\\"Lumaxis\"", 0, 0, &key),
        ERROR_SUCCESS);
    RegQueryValueExW(key, u"Enabled", nullptr, nullptr, reinterpret_cast<BYTE*>(&enabled), &size);
    RegCloseKey(key);
    EXPECT_EQ(enabled, 0u);
    // GetModuleHandleW adds no reference, so the question itself does not keep the library loaded.
    EXPECT_EQ(GetModuleHandleW(u"HLXToday.dll"), nullptr) << "the shell let the library go";
}

TEST_F(TodayItem, ATapOpensTheSettings) {
    ASSERT_TRUE(boot_with(kLumaxis)) << error_;
    HWND window = item_window();
    ASSERT_NE(window, nullptr);
    // Sent straight to the window, past the touch panel, so the test does not depend on where the
    // item stands.
    SendMessageW(window, WM_LBUTTONDOWN, 0, 0);
    SendMessageW(window, WM_LBUTTONUP, 0, 0);
    EXPECT_NE(launched().find("ctlpnl.exe|HLXControlPanel.cpl,,0,0"), std::string::npos) << launched();
    // The control panel runs the settings; the device goes down with them open, not half started.
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_NE(FindWindowW(u"LX_Manager", nullptr), nullptr);
}

TEST_F(TodayItem, TheEntriesCalledDirectly) {
    // With no items the shell does not load the library, and the calls below are the only ones it
    // gets.
    ASSERT_TRUE(boot_with("")) << error_;
    HMODULE module = LoadLibraryW(u"HLXToday.dll");
    ASSERT_NE(module, nullptr);
    // The entries are exported by ordinal, so the number is passed in place of the name pointer;
    // the shell's log names the same 240.
    auto init =
        reinterpret_cast<TodayItemInit>(GetProcAddressW(module, reinterpret_cast<LPCWSTR>(UINT_PTR(240))));
    auto options =
        reinterpret_cast<TodayItemOptions>(GetProcAddressW(module, reinterpret_cast<LPCWSTR>(UINT_PTR(241))));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(options, nullptr);
    // All zeros, so the enabled flag is off and init has to decline although the parent window is
    // a real one.
    TodayItemRecord off{};
    EXPECT_EQ(init(&off, inner_worker()), nullptr) << "enabled flag 0: no window";
    EXPECT_EQ(options(inner_worker(), WM_COMMAND, 1, 0), FALSE);
    // INIT and OPTIONS point into the library and may not be called after this.
    FreeLibrary(module);
}

} // namespace
