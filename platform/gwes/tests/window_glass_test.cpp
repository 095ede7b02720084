// Windows painting through the panel's own driver, seen on the glass: class backgrounds, the
// stacking of overlapping windows, and the part a hidden window uncovers.
#include "gwes_device.h"

#include <ce/window.h>
#include <cehost/gwes.h>
#include <cehost/panel.h>

#include <vector>

namespace gwestest {
namespace {

const std::string kDdiRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"
    "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:00000000\n\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\GWE]\n\"SysColor\"=hex:00,00,ff,00,00,ff,00,00\n";

class WindowGlass : public GwesDevice {
  protected:
    void SetUp() override {
        ASSERT_TRUE(boot(kDdiRegistry)) << error_;
        ASSERT_TRUE(cehost::display_info().up);
        // Two classes painted in system colours 0 (blue) and 1 (green), as the registry has them.
        for (int colour : {0, 1}) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(UINT_PTR(colour + 1));
            wc.lpszClassName = colour ? u"Green" : u"Blue";
            ASSERT_NE(RegisterClassW(&wc), 0);
        }
    }
    static void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    static HWND make(const char16_t* cls, RECT r, HWND parent = nullptr, DWORD style = 0) {
        return CreateWindowExW(0, cls, u"", WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    }
};

constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kRed = 0xFF0000, kBlack = 0;

struct Probe {
    int x, y;
    uint32_t colour;
};
void expect_glass(const std::vector<Probe>& probes, const char* what) {
    for (const Probe& p : probes)
        EXPECT_EQ(cehost::panel_pixel(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y;
}

TEST_F(WindowGlass, OverlappingWindowsPaintInTheirOrderAndUncoveredPartsRepaint) {
    make(u"Blue", {0, 0, 150, 150});
    HWND green = make(u"Green", {0, 0, 100, 100});
    pump();
    struct Both {
        int x, y;
        uint32_t shown, after_hiding;
    };
    const Both probes[] = {
        {10, 10, kGreen, kBlue},  {99, 99, kGreen, kBlue},   {100, 10, kBlue, kBlue},
        {149, 149, kBlue, kBlue}, {150, 10, kBlack, kBlack}, {200, 200, kBlack, kBlack},
    };
    for (const Both& p : probes)
        EXPECT_EQ(cehost::panel_pixel(p.x, p.y), p.shown) << p.x << "," << p.y;
    ShowWindow(green, SW_HIDE);
    pump();
    for (const Both& p : probes)
        EXPECT_EQ(cehost::panel_pixel(p.x, p.y), p.after_hiding) << p.x << "," << p.y << " after hiding";
}

// A window DC draws in the window's coordinates: (0, 0) is the window's top-left corner.
TEST_F(WindowGlass, WindowDcDrawsInTheWindowsCoordinates) {
    HWND w = make(u"Blue", {50, 50, 150, 150});
    pump(); // the background fills the client rectangle (0, 0)-(100, 100)
    expect_glass({{50, 50, kBlue},
                  {149, 149, kBlue},
                  {149, 50, kBlue},
                  {49, 50, kBlack},
                  {50, 49, kBlack},
                  {150, 150, kBlack},
                  {0, 0, kBlack},
                  {99, 99, kBlue}},
                 "background");
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(SetPixel(dc, 3, 4, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID); // outside the window
    // The clip is in the window's coordinates too.
    EXPECT_EQ(IntersectClipRect(dc, 10, 20, 30, 25), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 25);
    ASSERT_TRUE(PatBlt(dc, 0, 0, 100, 100, BLACKNESS));
    ReleaseDC(w, dc);
    expect_glass({{53, 54, kRed},
                  {60, 70, kBlack},
                  {79, 74, kBlack},
                  {80, 74, kBlue},
                  {60, 75, kBlue},
                  {59, 70, kBlue}},
                 "drawn");
}

TEST_F(WindowGlass, ChildDcDrawsInTheChildsCoordinates) {
    HWND parent = make(u"Blue", {50, 50, 150, 150}, nullptr, WS_CLIPCHILDREN);
    HWND child = make(u"Green", {10, 20, 30, 40}, parent, WS_CHILD);
    pump();
    expect_glass({{60, 70, kGreen}, {79, 89, kGreen}, {80, 89, kBlue}, {79, 90, kBlue}, {59, 70, kBlue}},
                 "backgrounds");
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    const POINT line[] = {{0, 0}, {5, 0}};
    ASSERT_TRUE(Polyline(dc, line, 2)); // the black pen, one pixel wide
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION); // where the child shows, in its coordinates
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 20);
    ReleaseDC(child, dc);
    expect_glass({{60, 70, kBlack}, {64, 70, kBlack}, {66, 70, kGreen}, {60, 71, kGreen}}, "line");
    DestroyWindow(parent);
}

TEST_F(WindowGlass, BitBltReadsAWindowDcInItsCoordinates) {
    HWND w = make(u"Blue", {50, 50, 150, 150});
    pump();
    HDC screen = GetDC(nullptr);
    RECT red{60, 70, 64, 74};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(screen, &red, brush); // screen coordinates: the window's (10, 20)
    HDC dc = GetDC(w);
    // From the window to the screen: the window's (10, 20) lands at (200, 10).
    ASSERT_TRUE(BitBlt(screen, 200, 10, 6, 6, dc, 8, 18, SRCCOPY));
    // From the window into a memory DC.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_TRUE(BitBlt(memory, 0, 0, 4, 4, dc, 10, 20, SRCCOPY));
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 3, 3), RGB(255, 0, 0));
    // And back onto the window at its (0, 0).
    ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 4, memory, 0, 0, SRCCOPY));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(w, dc);
    ReleaseDC(nullptr, screen);
    DeleteObject(brush);
    expect_glass(
        {{201, 11, kBlue}, {202, 12, kRed}, {205, 15, kRed}, {50, 50, kRed}, {53, 53, kRed}, {54, 54, kBlue}},
        "copies");
}

// The glass keeps 5-6-5 bits: a system colour shows within a few steps of each channel.
void expect_near_colour(int x, int y, int index) {
    COLORREF want = GetSysColor(index);
    uint32_t got = cehost::panel_pixel(x, y);
    int channels[][2] = {{int(got >> 16 & 0xFF), GetRValue(want)},
                         {int(got >> 8 & 0xFF), GetGValue(want)},
                         {int(got & 0xFF), GetBValue(want)}};
    for (auto& c : channels)
        EXPECT_NEAR(c[0], c[1], 7) << "colour " << index << " at " << x << "," << y;
}

TEST_F(WindowGlass, FramedWindowShowsItsFrameCaptionAndButtons) {
    // (10, 10)-(130, 90): a 3-pixel dialog frame, the caption (13, 13)-(127, 39) with × at its
    // right end (101..127) and OK (62..101) before it, the client area from (13, 39).
    HWND w = CreateWindowExW(WS_EX_CAPTIONOKBTN, u"Blue", u"", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 10, 10,
                             120, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    pump();
    int caption = GetActiveWindow() == w ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    struct Part {
        int x, y, colour;
    };
    const Part parts[] = {
        {10, 10, COLOR_BTNHIGHLIGHT},  {129, 89, COLOR_BTNSHADOW}, {11, 50, COLOR_BTNFACE}, {20, 20, caption},
        {101, 13, COLOR_BTNHIGHLIGHT}, {103, 36, COLOR_BTNFACE},   {64, 36, COLOR_BTNFACE},
    };
    for (const Part& p : parts)
        expect_near_colour(p.x, p.y, p.colour);
    expect_glass({{13, 39, kBlue}, {126, 86, kBlue}}, "framed client");
}

} // namespace
} // namespace gwestest
