// The shell booted on a whole device through the panel's own driver: its windows and where they
// go, the work area, what the glass shows, the status area, the input panel, the start-up
// folder's shortcuts and the Start menu.
#include "gwes_device.h"

#include <ce/controls.h>
#include <ce/icons.h>
#include <ce/menus.h>
#include <ce/metrics.h>
#include <ce/modules.h>
#include <ce/resources.h>
#include <ce/shellapi.h>
#include <ce/sip.h>
#include <ce/window.h>
#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/input.h>
#include <cehost/panel.h>
#include <cehost/subsystems.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The registry file that names the display driver and the boot rotation. A dword there is eight
// hex digits, so an angle of 90 is written as 0000005a.
std::string ddi_registry(int angle) {
    char dword[16];
    std::snprintf(dword, sizeof dword, "%08x", unsigned(angle));
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"
           "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:" +
           std::string(dword) + "\n\n";
}

std::string text_of(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}
// A window that is missing gives "none", so a comparison fails with a readable text instead of a
// zero rectangle.
std::string rect_of(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return "none";
    return text_of(r);
}
std::u16string class_of(HWND window) {
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A colour on a 16-bit glass: each channel within 8 of the one asked for.
bool looks_like(uint32_t pixel, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        int a = int((pixel >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        // A difference of exactly 8 still passes, in either direction.
        if (a - b > 8 || b - a > 8) return false;
    }
    return true;
}

// Packs a mouse position as the button messages carry it, y in the high word and x in the low one:
// point(12, 10) is 0x000A000C.
LPARAM point(int x, int y) {
    return LPARAM(DWORD(y) << 16 | DWORD(x));
}

// What the glass shows for system colour INDEX: 0xRRGGBB, to within the 16-bit panel's steps.
uint32_t system_rgb(int index) {
    // A COLORREF keeps red in its low byte, while the panel's pixels keep blue there, so the two
    // outer bytes change places: 0x2F0000 becomes 0x00002F.
    COLORREF c = GetSysColor(index);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
// The colour is asked for at the time of the call, so after a scheme change this compares with the
// new colour, not the one at boot.
bool shows(int x, int y, int index) {
    return looks_like(cehost::panel_pixel(x, y), system_rgb(index));
}

// Boots a device with the shell on it and gives the tests their window helpers. The switch that
// starts the shell lives outside the fixture and outlasts a test, so boot_shell sets it before
// booting and TearDown clears it again.
class ShellDevice : public gwestest::GwesDevice {
  protected:
    void TearDown() override {
        GwesDevice::TearDown();
        cehost::set_shell_at_boot(false);
    }
    bool boot_shell(const std::string& profile = "ppc-421-qvga", int angle = 0,
                    const std::string& more = "") {
        // Must come before boot, which is when the setting counts.
        cehost::set_shell_at_boot(true);
        if (!boot(ddi_registry(angle) + more, profile)) return false;
        // Waiting for idle lets the shell finish making and painting its windows before a test
        // looks at them or at the glass.
        return cehost::wait_device_idle();
    }
    static HWND find(const char16_t* cls) { return FindWindowW(cls, nullptr); }
    // Dispatches what waits in the test thread's own queue and returns when it is empty; windows
    // made by a test get their posted messages only through this.
    static void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
};

TEST_F(ShellDevice, APocketPcBootsToItsDesktop) {
    ASSERT_TRUE(boot_shell()) << error_;
    EXPECT_TRUE(IsAPIReady(SH_SHELL));
    HWND desktop = FindWindowW(SHELL_DESKTOP_CLASS, SHELL_DESKTOP_TITLE);
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(rect_of(desktop), "(0,0,240,320)");
    // The first GW_CHILD step reaches the outer worker and the second its inner one, so this
    // checks the nesting and not just that such windows exist.
    HWND worker = GetWindow(desktop, GW_CHILD);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(class_of(worker), u"Worker");
    HWND inner = GetWindow(worker, GW_CHILD);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(class_of(inner), u"Worker");
    // The 320 rows less a 26-row bar at each end: from 26 to 320 - 26 = 294.
    EXPECT_EQ(rect_of(worker), "(0,26,240,294)");
    EXPECT_EQ(rect_of(find(SHELL_TASKBAR_CLASS)), "(0,0,240,26)") << "on top";
    EXPECT_EQ(rect_of(find(SHELL_MENUBAR_CLASS)), "(0,294,240,320)") << "at the bottom";
    HWND panel = find(SHELL_INPUT_PANEL_CLASS);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(IsWindowVisible(panel));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The work area is what lies between the two bars, the same rectangle as the worker's.
    EXPECT_EQ(text_of(work), "(0,26,240,294)");
    // The glass: the task bar, the Today screen and the menu bar in their system colours.
    EXPECT_TRUE(shows(120, 1, COLOR_ACTIVECAPTION)) << std::hex << cehost::panel_pixel(120, 1);
    EXPECT_TRUE(shows(120, 24, COLOR_ACTIVECAPTION));
    EXPECT_TRUE(shows(120, 200, COLOR_WINDOW));
    // A point four rows above the menu bar, near the left edge, shows that the Today screen is
    // painted right into its corner.
    EXPECT_TRUE(shows(2, 290, COLOR_WINDOW));
    EXPECT_TRUE(shows(120, 318, COLOR_MENU)) << std::hex << cehost::panel_pixel(120, 318);
    EXPECT_TRUE(shows(120, 296, COLOR_MENU));
}

// The same two bars with their places exchanged. On a screen 240 rows high the task bar starts at
// 240 - 26 = 214.
TEST_F(ShellDevice, OtherPlatformsHaveTheTaskBarAtTheBottom) {
    ASSERT_TRUE(boot_shell("hpc-30-wide")) << error_;
    EXPECT_EQ(rect_of(find(SHELL_TASKBAR_CLASS)), "(0,214,640,240)");
    EXPECT_EQ(rect_of(find(SHELL_MENUBAR_CLASS)), "(0,0,640,26)");
    EXPECT_TRUE(shows(320, 238, COLOR_ACTIVECAPTION));
}

// Boots at 90 degrees and turns back to 0 while running, so both the layout at boot and the one
// after a change of size are covered.
TEST_F(ShellDevice, TheDesktopIsLaidOutAgainWhenTheScreenTurns) {
    ASSERT_TRUE(boot_shell("ppc-421-qvga", 90)) << error_;
    EXPECT_EQ(rect_of(find(SHELL_TASKBAR_CLASS)), "(0,0,320,26)") << "booted turned";
    DEVMODEW turn{};
    turn.dmSize = DEVMODEW_SIZE_4;
    // dmFields tells which members count; here it is the orientation alone, so the zeroed size and
    // depth are not taken as a request.
    turn.dmFields = DM_DISPLAYORIENTATION;
    turn.dmDisplayOrientation = DMDO_0;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &turn, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    // The call returns once the mode is changed, but the shell lays itself out on its own threads,
    // so the rectangles are read after the device is idle.
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(rect_of(find(SHELL_DESKTOP_CLASS)), "(0,0,240,320)");
    EXPECT_EQ(rect_of(find(SHELL_TASKBAR_CLASS)), "(0,0,240,26)");
    EXPECT_EQ(rect_of(find(SHELL_MENUBAR_CLASS)), "(0,294,240,320)");
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The size of the screen changed from 320 x 240 to 240 x 320, so the work area is set anew as
    // well.
    EXPECT_EQ(text_of(work), "(0,26,240,294)");
    EXPECT_TRUE(shows(120, 318, COLOR_MENU)) << "repainted";
    EXPECT_TRUE(shows(120, 200, COLOR_WINDOW));
}

TEST_F(ShellDevice, AWorkAreaAProgramSetsStaysAndTheShellRepaints) {
    ASSERT_TRUE(boot_shell()) << error_;
    HDC screen = GetDC(nullptr);
    RECT all{0, 0, 240, 320};
    // Blackens the whole glass behind the windows' backs, so the system colours found further down
    // can come only from a repaint.
    FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(nullptr, screen);
    // Reaches over the menu bar's rows, down to 320 instead of 294, so it can be told apart from
    // the shell's own work area.
    RECT mine{0, 26, 240, 320};
    // SPIF_SENDCHANGE makes the system broadcast the change with WM_SETTINGCHANGE.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &mine, SPIF_SENDCHANGE));
    ASSERT_TRUE(cehost::wait_device_idle());
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(text_of(work), "(0,26,240,320)");
    EXPECT_TRUE(shows(120, 1, COLOR_ACTIVECAPTION)) << "the task bar painted again";
    EXPECT_TRUE(shows(120, 200, COLOR_WINDOW)) << "the Today screen too";
    EXPECT_TRUE(shows(120, 318, COLOR_MENU)) << "and the menu bar";
}

// Colours a scheme might set, each part its own, and the menu bar font a size larger.
constexpr const char* kSchemeRegistry =
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\GWE]\n\"SysColor\"=hex:"
    "00,00,00,00,00,00,00,00,00,00,c0,00,00,00,00,00,20,a0,40,00,f0,e0,d0,00,00,00,00,00,"
    "00,00,a0,00,80,00,00,00,ff,ff,00,00\n\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\GWE\\Menu\\BarFnt]\n\"Nm\"=\"DejaVu Sans\"\n\"Ht\"=dword:00000018\n\n";

// First the colours and the font come from the registry at boot, then one colour changes while the
// shell runs.
TEST_F(ShellDevice, TheDesktopPaintsInTheSystemColoursAndTheMenuBarInItsFont) {
    ASSERT_TRUE(boot_shell("ppc-421-qvga", 0, kSchemeRegistry)) << error_;
    // Compared with a fixed value because shows() follows whatever the system colours are and
    // would pass with the default ones too.
    EXPECT_EQ(system_rgb(COLOR_ACTIVECAPTION), 0x0000C0u);
    EXPECT_TRUE(shows(120, 1, COLOR_ACTIVECAPTION)) << std::hex << cehost::panel_pixel(120, 1);
    EXPECT_TRUE(shows(120, 200, COLOR_WINDOW)) << std::hex << cehost::panel_pixel(120, 200);
    EXPECT_TRUE(shows(120, 318, COLOR_MENU)) << std::hex << cehost::panel_pixel(120, 318);
    // The menu bar's words in COLOR_MENUTEXT, as high as the bar font.
    int top = 320, bottom = 0;
    for (int y = 294; y < 320; ++y)
        for (int x = 0; x < 60; ++x)
            if (shows(x, y, COLOR_MENUTEXT)) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE(bottom - top + 1, 14) << "ink rows of a 24-pixel cell";

    int index = COLOR_ACTIVECAPTION;
    // A COLORREF of 0x2F0000 is a dark blue, seen on the glass as 0x00002F. That is far enough
    // from the earlier 0x0000C0 for the tolerance not to confuse them.
    COLORREF storm = 0x2F0000;
    ASSERT_TRUE(SetSysColors(1, &index, &storm));
    ASSERT_TRUE(cehost::wait_device_idle());
    // A fixed value again, so both the new colour and its repaint are checked.
    EXPECT_TRUE(looks_like(cehost::panel_pixel(120, 1), 0x00002F)) << "repainted at once";
}

// A window of the test's thread that records the status area's callbacks.
std::vector<std::pair<WPARAM, LPARAM>> g_taps;
constexpr UINT kCallback = WM_USER + 42;

LRESULT CALLBACK tap_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // A window procedure has no test object to write to, hence the global list. Tests clear it
    // before they count.
    if (m == kCallback) g_taps.emplace_back(wp, lp);
    return DefWindowProcW(w, m, wp, lp);
}

// Pure blue pixels along the middle row of the task bar.
int blue_in_bar() {
    int n = 0;
    for (int x = 0; x < 240; ++x)
        n += cehost::panel_pixel(x, 13) == 0x0000FF;
    return n;
}

// Follows one icon through its life: added, refused a second time, drawn, tapped, deleted. Taps
// and pixels are counted over the whole width of the bar, so the test does not depend on where the
// icon stands.
TEST_F(ShellDevice, NotificationIconsLiveInTheTaskBarAndTellTheirWindowOfTaps) {
    ASSERT_TRUE(boot_shell()) << error_;
    WNDCLASSW wc{};
    wc.lpfnWndProc = tap_proc;
    wc.lpszClassName = u"TapTarget";
    ASSERT_NE(RegisterClassW(&wc), 0);
    // Made without WS_VISIBLE, so it covers nothing on the glass; it exists to own the icon and
    // receive its callbacks.
    HWND owner = CreateWindowExW(0, u"TapTarget", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    NOTIFYICONDATAW d{};
    d.cbSize = sizeof d;
    d.hWnd = owner;
    d.uID = 6250;
    // Only the members named by these flags are filled in; there is no tip.
    d.uFlags = NIF_MESSAGE | NIF_ICON;
    d.uCallbackMessage = kCallback;
    // A 4-by-4 blue icon (its top-left pixel clear), drawn at 16 by 16.
    HMODULE art = LoadLibraryW(u"GwesResources.dll");
    ASSERT_NE(art, nullptr);
    d.hIcon = static_cast<HICON>(LoadImageW(art, MAKEINTRESOURCEW(7), IMAGE_ICON, 4, 4, 0));
    ASSERT_NE(d.hIcon, nullptr);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &d));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &d)) << "one icon per window and id";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    NOTIFYICONDATAW small = d;
    // The size member says which form of the structure the caller has, and one of 88 bytes is
    // refused.
    small.cbSize = 88;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &small));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    ASSERT_TRUE(cehost::wait_device_idle());
    // The icon is kIconSize = 16 pixels wide, so a row through it counts 16 blue pixels. The clear
    // pixel in its corner does not lie on the middle row.
    EXPECT_EQ(blue_in_bar(), 16) << "the icon shows in the task bar";

    // Tapping along the bar: the icon's 16 columns tell the window, with the icon's id.
    HWND bar = find(SHELL_TASKBAR_CLASS);
    g_taps.clear();
    // One button-up for each column. SendMessageW returns after the bar has handled it, so the
    // taps arrive in order.
    for (int x = 0; x < 240; ++x)
        SendMessageW(bar, WM_LBUTTONUP, 0, point(x, 13));
    // A callback posted to the owner waits in this thread's queue until it is dispatched, so the
    // list is counted after this.
    pump();
    ASSERT_EQ(g_taps.size(), 16u);
    // The first parameter is the icon's id and the second the mouse message, which lets a program
    // tell its icons and the kinds of tap apart.
    EXPECT_EQ(g_taps[0].first, WPARAM(6250));
    EXPECT_EQ(g_taps[0].second, LPARAM(WM_LBUTTONUP));

    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &d));
    // The icon is already gone, so a second delete has nothing to act on and reports failure.
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &d));
    g_taps.clear();
    // The same sweep over the empty bar; clearing the list first keeps the earlier 16 taps out of
    // the count.
    for (int x = 0; x < 240; ++x)
        SendMessageW(bar, WM_LBUTTONUP, 0, point(x, 13));
    pump();
    EXPECT_TRUE(g_taps.empty());
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(blue_in_bar(), 0) << "and is gone from it";
    DestroyWindow(owner);
}

// Checks three views of the panel against each other: the window itself, what SipGetInfo tells,
// and what the glass shows.
TEST_F(ShellDevice, TheInputPanelWindowIsWhatTheSipFunctionsReport) {
    ASSERT_TRUE(boot_shell()) << error_;
    HWND panel = find(SHELL_INPUT_PANEL_CLASS);
    ASSERT_NE(panel, nullptr);
    // A program's window over the lower half: the panel comes over it when it shows.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = u"Program";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND program =
        CreateWindowExW(0, u"Program", u"", WS_VISIBLE, 0, 160, 240, 134, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(program, nullptr);
    pump();
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    EXPECT_TRUE(IsWindowVisible(panel));
    // This point lies in the panel's first place, rows 214 to 294, and also in the moved one, rows
    // 200 to 280, so it serves before and after the move.
    POINT inside{120, 250};
    EXPECT_EQ(WindowFromPoint(inside), panel);
    SIPINFO info{};
    // The size must be set before the call; the same structure is then used again after the panel
    // is hidden.
    info.cbSize = sizeof info;
    ASSERT_TRUE(SipGetInfo(&info));
    EXPECT_EQ(info.fdwFlags & SIPF_ON, SIPF_ON);
    // The panel is 80 rows high and stands on the menu bar, from 294 - 80 = 214. The visible
    // desktop is the work area cut off at that row.
    EXPECT_EQ(text_of(info.rcSipRect), "(0,214,240,294)");
    EXPECT_EQ(text_of(info.rcVisibleDesktop), "(0,26,240,214)");
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_TRUE(shows(2, 250, COLOR_BTNFACE)) << "the panel shows on the glass";

    RECT moved{0, 200, 240, 280};
    // Takes effect at once on the panel that is showing, as its window rectangle proves.
    ASSERT_TRUE(SipSetDefaultRect(&moved));
    EXPECT_EQ(rect_of(panel), "(0,200,240,280)");
    ASSERT_TRUE(SipShowIM(SIPF_OFF));
    EXPECT_FALSE(IsWindowVisible(panel));
    ASSERT_TRUE(SipGetInfo(&info));
    EXPECT_EQ(info.fdwFlags & SIPF_ON, 0u);
    // With the panel hidden the visible desktop is the full work area again.
    EXPECT_EQ(text_of(info.rcVisibleDesktop), "(0,26,240,294)");
    // The point is inside the panel's last rectangle, so finding the program here shows that a
    // hidden panel no longer catches taps.
    EXPECT_EQ(WindowFromPoint(inside), program);
    DestroyWindow(program);
}

TEST_F(ShellDevice, TheInputPanelsKeysTypeIntoTheFocusWindow) {
    ASSERT_TRUE(boot_shell()) << error_;
    HWND panel = find(SHELL_INPUT_PANEL_CLASS);
    ASSERT_NE(panel, nullptr);
    HWND edit =
        CreateWindowExW(0, WC_EDIT, u"", WS_VISIBLE, 0, 30, 200, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // The keys go to whatever window has the focus, so it must be set before the first tap.
    SetFocus(edit);
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    // The panel is 240 x 80: four rows of ten keys 24 x 20, space over the last three of the
    // bottom row, backspace at the end of the third.
    struct Tap {
        int x, y;
        const char16_t* text; // the edit's text after it
    };
    // Column is x / 24 and row is y / 20. So (36, 30) is column 1 of row 1, the "w", and (228, 50)
    // is column 9 of row 2, the backspace. Both (200, 70) and (170, 70) hit the space key, which
    // begins at 7 x 24 = 168.
    const Tap taps[] = {{12, 10, u"1"},      {36, 30, u"1w"},     {12, 50, u"1wa"},
                        {228, 50, u"1w"},    {60, 70, u"1wc"},    {200, 70, u"1wc "},
                        {170, 70, u"1wc  "}, {12, 70, u"1wc  z"}, {233, 10, u"1wc  z0"}};
    for (const Tap& t : taps) {
        // The position is relative to the panel's client area, not to the screen.
        SendMessageW(panel, WM_LBUTTONDOWN, 0, point(t.x, t.y));
        SendMessageW(panel, WM_LBUTTONUP, 0, point(t.x, t.y));
        // The edit belongs to this thread, so typed keys reach it when the queue is dispatched;
        // its text is read after that.
        pump();
        WCHAR text[32] = {};
        GetWindowTextW(edit, text, 32);
        EXPECT_EQ(std::u16string(text), t.text) << t.x << "," << t.y;
    }
    EXPECT_EQ(GetFocus(), edit) << "the panel never takes the focus";
    DestroyWindow(edit);
}

TEST_F(ShellDevice, TheStartUpFoldersShortcutsRunAtBoot) {
    ASSERT_TRUE(boot_shell()) << error_;
    // Written now, run at the next boot: one shortcut with a command line, one that is none.
    CreateDirectoryW(u"\\Windows\\StartUp", nullptr);
    {
        // The length is 10 for the program, 1 for the space and 7 for the arguments. Each
        // temporary stream closes its file at the end of its statement, so the contents are on
        // disk before the reset.
        std::ofstream(image_->host("Windows/StartUp/panel.lnk"), std::ios::binary) << "18#ctlpnl.exe a,b,0,0";
        // Declares 99 bytes where 11 follow, so parsing refuses it; the other shortcut must start
        // all the same.
        std::ofstream(image_->host("Windows/StartUp/broken.lnk"), std::ios::binary) << "99#PEGHELP.exe";
        std::ofstream(image_->host("Windows/StartUp/notes.txt"), std::ios::binary) << "10#IExplore.exe";
    }
    std::string error;
    // Boots the same image again. The switch set by boot_shell is still on, so the shell comes up
    // and goes through the folder.
    ASSERT_TRUE(cehost::device().reset(error)) << error;
    ASSERT_TRUE(cehost::wait_device_idle());
    std::ifstream log(image_->host("Windows/launched.log"), std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    // Comparing the whole log proves more than that the good shortcut ran: nothing else may have
    // been launched, and it ran once.
    EXPECT_EQ(text.str(), "ctlpnl.exe|a,b,0,0\r\n");
}

// The Start menu's tree as "caption[:id][ grey]", a pop-up's items in brackets.
std::string tree_text(const std::vector<cehost::MenuRecordItem>& items) {
    std::string out;
    for (const cehost::MenuRecordItem& item : items) {
        // Captions are narrowed one unit at a time, which is enough for the ASCII names used here.
        out += (out.empty() ? "" : ", ") + std::string(item.caption.begin(), item.caption.end());
        // A pop-up's own items are written by the same function, so "&Programs" holding one grey
        // item reads "&Programs [(empty) grey]".
        if (item.popup) out += " [" + tree_text(item.items) + "]";
        if (item.grey) out += " grey";
    }
    return out;
}

// Adds taps on the glass and a view of what was launched. The recorded menus and the prepared
// answers are kept outside the device, so they are cleared on both sides of a test.
class StartMenu : public ShellDevice {
  protected:
    void SetUp() override {
        cehost::clear_menus_shown();
        cehost::clear_menu_answers();
    }
    void TearDown() override {
        // The device goes down first, so it can record no further menu after the lists are
        // cleared.
        ShellDevice::TearDown();
        cehost::clear_menus_shown();
        cehost::clear_menu_answers();
    }
    static void tap(int x, int y) {
        // Waits for idle after the press as well as after the release, so that the shell handles
        // them as two separate events.
        for (bool down : {true, false}) {
            cehost::touch_screen(x, y, down);
            ASSERT_TRUE(cehost::wait_device_idle());
        }
    }
    // The log grows with each launch, so the expected text in a test is the earlier lines plus the
    // new one.
    std::string launched() const {
        std::ifstream log(image_->host("Windows/launched.log"), std::ios::binary);
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
};

TEST_F(StartMenu, ATapOnStartShowsTheMenuAtTheTaskBar) {
    struct Case {
        const char* profile;
        int tap_y;  // inside the task bar
        int menu_y; // where the menu stands against
        UINT align; // under a bar at the top, over one at the bottom
    };
    // Both taps fall 13 rows below the top of the bar: row 13 for a bar at 0, row 227 for one at
    // 214. The menu stands against the bar's inner edge, at 26 or 214.
    const Case cases[] = {
        {"ppc-421-qvga", 13, 26, TPM_TOPALIGN},
        {"hpc-30-wide", 227, 214, TPM_BOTTOMALIGN},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(boot_shell(c.profile)) << error_;
        // Removes what an earlier round recorded, so that the count of 1 holds for this profile
        // alone.
        cehost::clear_menus_shown();
        tap(10, c.tap_y);
        auto menus = cehost::menus_shown();
        ASSERT_EQ(menus.size(), 1u) << c.profile;
        // No shortcuts have been written to the image here, so Programs holds just its grey line.
        EXPECT_EQ(tree_text(menus[0].items), "&Programs [(empty) grey], &Settings") << c.profile;
        EXPECT_EQ(menus[0].owner, find(SHELL_TASKBAR_CLASS));
        EXPECT_EQ(menus[0].x, 0);
        EXPECT_EQ(menus[0].y, c.menu_y) << c.profile;
        EXPECT_EQ(menus[0].flags & (TPM_TOPALIGN | TPM_BOTTOMALIGN), c.align) << c.profile;
        tap(150, c.tap_y);
        // The count still includes the menu from the first tap, so 1 means that the second tap
        // added none.
        EXPECT_EQ(cehost::menus_shown().size(), 1u) << "the rest of the bar opens no menu";
        // Takes the device down so the next round boots from nothing with another profile. The
        // fixture's own TearDown still runs after the last round.
        GwesDevice::TearDown();
    }
}

TEST_F(StartMenu, ProgramsRunTheirShortcutsAndSettingsOpensTheControlPanel) {
    ASSERT_TRUE(boot_shell()) << error_;
    // Read when the menu opens.
    std::filesystem::create_directories(image_->host("Windows/Start Menu/Programs"));
    // The lengths must be right or the shortcut would not start: 11 for the name alone, and 12 + 1
    // + 6 = 19 for the next one with its arguments.
    std::ofstream(image_->host("Windows/Start Menu/Programs/Help.lnk"), std::ios::binary) << "11#PEGHELP.exe";
    std::ofstream(image_->host("Windows/Start Menu/Programs/Browser.lnk"), std::ios::binary)
        << "19#IExplore.exe a page";
    // Valid shortcut text in a file with another extension, so its absence from the menu is due to
    // its name and not to its contents.
    std::ofstream(image_->host("Windows/Start Menu/Programs/readme.txt"), std::ios::binary)
        << "10#ctlpnl.exe";
    // Sub-folders are sub-menus, as setup's "Programs\Lumaxis" is; an empty one says so.
    std::filesystem::create_directories(image_->host("Windows/Start Menu/Programs/Games"));
    std::filesystem::create_directories(image_->host("Windows/Start Menu/Programs/Lumaxis"));
    std::ofstream(image_->host("Windows/Start Menu/Programs/Lumaxis/LX Help.lnk"), std::ios::binary)
        << "15#PEGHELP.exe two";
    // The answer names a path of captions, without the "&" marks. It is queued before the tap
    // because the menu is tracked while the tap is being handled.
    cehost::push_menu_answer(u"Programs/Browser");
    tap(10, 13);
    auto menus = cehost::menus_shown();
    ASSERT_EQ(menus.size(), 1u);
    // Sub-folders stand among the shortcuts in one sorted order, and captions have lost their
    // extension.
    EXPECT_EQ(tree_text(menus[0].items),
              "&Programs [Browser, Games [(empty) grey], Help, Lumaxis [LX Help]], &Settings");
    EXPECT_EQ(launched(), "IExplore.exe|a page\r\n");
    // A shortcut one level down gets its id from the same list as those above it, so this checks
    // that the right path is found across sub-menus.
    cehost::push_menu_answer(u"Programs/Lumaxis/LX Help");
    tap(10, 13);
    EXPECT_EQ(launched(), "IExplore.exe|a page\r\nPEGHELP.exe|two\r\n");

    // Makes sure no control panel is open beforehand, so the window found at the end must come
    // from choosing Settings.
    EXPECT_EQ(FindWindowW(u"ControlPanel", nullptr), nullptr);
    cehost::push_menu_answer(u"Settings");
    tap(10, 13);
    // Settings starts its program without arguments, which leaves nothing after the bar in the
    // log.
    EXPECT_EQ(launched(), "IExplore.exe|a page\r\nPEGHELP.exe|two\r\nctlpnl.exe|\r\n");
    HWND panel = FindWindowW(u"ControlPanel", u"Settings");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(IsWindowVisible(panel));
}

} // namespace
