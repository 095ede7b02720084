// Frames: the client area inside borders, the caption bar and scroll bars; coordinates, hit
// tests, clipping and painting that follow it; the caption buttons and the scroll bars' SB_
// codes from taps; WM_SETREDRAW. The fake display has 96 logical pixels per inch: caption 26,
// dialog frame 3, border 1, scroll bars 13 (or the registry's cxVScr / cyHScr).
#include "window_support.h"

#include <ce/message_box.h>
#include <ce/metrics.h>
#include <cehost/input.h>

namespace gwestest {
namespace {

struct Frame {
    RECT client;  // GetClientRect
    POINT origin; // ClientToScreen(0, 0)
};

Frame frame_of(HWND w) {
    Frame f{};
    GetClientRect(w, &f.client);
    ClientToScreen(w, &f.origin);
    return f;
}

// What a tap delivered to the frame test's windows: "command 1", "help", "close", "vscroll 0 0".
std::vector<std::string>& said() {
    static std::vector<std::string> lines;
    return lines;
}

LRESULT CALLBACK framed_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND:
        said().push_back("command " + std::to_string(LOWORD(wparam)));
        return 0;
    case WM_HELP:
        said().push_back("help");
        return 0;
    case WM_CLOSE:
        said().push_back("close");
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        said().push_back(std::string(message == WM_VSCROLL ? "v" : "h") + " " +
                         std::to_string(LOWORD(wparam)) + " " + std::to_string(HIWORD(wparam)));
        return 0;
    case WM_PAINT:
        said().push_back("paint");
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

constexpr char16_t kFramed[] = u"Framed";

class WindowFrame : public WindowDevice {
  protected:
    void SetUp() override {
        WindowDevice::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = framed_proc;
        wc.lpszClassName = kFramed;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        ASSERT_NE(RegisterClassW(&wc), 0);
        said().clear();
    }
    HWND framed(DWORD style, DWORD ex_style, RECT r, HWND parent = nullptr) {
        HWND w = CreateWindowExW(ex_style, kFramed, u"T", style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, parent, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void settle() { ASSERT_TRUE(cehost::wait_device_idle()); }
    // One stylus sample, then everything it caused.
    void pen(POINT p, bool down) {
        cehost::touch_screen(p.x, p.y, down);
        settle();
        pump();
    }
    void tap(POINT p) {
        pen(p, true);
        pen(p, false);
    }
    void drag(POINT from, POINT to) {
        pen(from, true);
        pen(to, true);
        pen(to, false);
    }
};

TEST_F(WindowFrame, ClientAreaStandsInsideTheFrame) {
    struct Case {
        const char* name;
        DWORD style;
        RECT client;
        POINT origin;
    };
    // Every window at (10, 20), 100 x 80.
    const Case cases[] = {
        {"none", 0, {0, 0, 100, 80}, {10, 20}},
        {"border", WS_BORDER, {0, 0, 98, 78}, {11, 21}},
        {"dialog frame", WS_DLGFRAME, {0, 0, 94, 74}, {13, 23}},
        {"caption", WS_CAPTION, {0, 0, 94, 48}, {13, 49}},
        {"vertical bar", WS_VSCROLL, {0, 0, 87, 80}, {10, 20}},
        {"both bars", WS_VSCROLL | WS_HSCROLL, {0, 0, 87, 67}, {10, 20}},
        {"caption and bar", WS_CAPTION | WS_VSCROLL, {0, 0, 81, 48}, {13, 49}},
    };
    for (const Case& c : cases) {
        HWND w = framed(c.style, 0, {10, 20, 110, 100});
        Frame f = frame_of(w);
        EXPECT_EQ(f.client.right, c.client.right) << c.name;
        EXPECT_EQ(f.client.bottom, c.client.bottom) << c.name;
        EXPECT_EQ(f.origin.x, c.origin.x) << c.name;
        EXPECT_EQ(f.origin.y, c.origin.y) << c.name;
        // A child's coordinates are its parent's client coordinates.
        HWND child = framed(WS_CHILD, 0, {0, 0, 5, 5}, w);
        RECT r;
        GetWindowRect(child, &r);
        EXPECT_EQ(r.left, c.origin.x) << c.name;
        EXPECT_EQ(r.top, c.origin.y) << c.name;
        POINT p{0, 0};
        MapWindowPoints(child, nullptr, &p, 1);
        EXPECT_EQ(p.x, c.origin.x) << c.name;
        DestroyWindow(w);
    }
}

TEST_F(WindowFrame, ScrollBarsAre13PixelsWithoutRegistrySizes) {
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 13);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 13);
}

// A device whose GWE key doubled the vertical bar.
class WindowFrameSized : public WindowFrame {
  protected:
    std::string registry() const override {
        return "[HKEY_LOCAL_MACHINE\\System\\GWE]\n\"cxVScr\"=dword:0000001a\n\"cyHScr\"=dword:00000014\n";
    }
};

TEST_F(WindowFrameSized, ScrollBarSizesComeFromTheRegistryAtBoot) {
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 26);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 20);
    HWND w = CreateWindowExW(0, kRecording, u"w", WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 100, 80,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 74);
    EXPECT_EQ(client.bottom, 60);
}

TEST_F(WindowFrame, HitTestsAndClippingKeepChildrenInTheClientArea) {
    HWND w = framed(WS_CAPTION, 0, {0, 0, 100, 100});
    HWND child = framed(WS_CHILD, 0, {-10, -10, 50, 50}, w); // reaches under the caption
    EXPECT_EQ(WindowFromPoint(POINT{20, 10}), w);            // the caption
    EXPECT_EQ(WindowFromPoint(POINT{20, 40}), child);
    EXPECT_EQ(ChildWindowFromPoint(w, POINT{5, 5}), child);
    // The child (-7, 19)-(53, 79) on the screen draws only within its parent's client area,
    // from (3, 29) on.
    HDC dc = GetDC(child);
    RECT box;
    GetClipBox(dc, &box);
    ReleaseDC(child, dc);
    EXPECT_EQ(box.left, 10); // in the child's coordinates: (3, 29) - (-7, 19)
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.bottom, 60);
}

TEST_F(WindowFrame, CaptionButtonsActOnTheWindow) {
    DWORD style = WS_CAPTION | WS_SYSMENU;
    ASSERT_NE(framed(style, WS_EX_CAPTIONOKBTN | WS_EX_CONTEXTHELP, {0, 0, 200, 100}), nullptr);
    pump();
    said().clear();
    // From the right: × (26 wide), ? (26), OK (39), each the caption's height, inside the frame.
    struct Case {
        POINT at;
        const char* heard;
    };
    const Case cases[] = {
        {{183, 15}, "close"},
        {{157, 15}, "help"},
        {{120, 15}, "command 1"},
    };
    for (const Case& c : cases) {
        tap(c.at);
        EXPECT_EQ(said(), (std::vector<std::string>{c.heard})) << c.heard;
        said().clear();
    }
    // The title part of the caption, and a stroke that leaves its button, do nothing.
    tap(POINT{40, 15});
    drag(POINT{183, 15}, POINT{40, 15});
    EXPECT_TRUE(said().empty()) << testing::PrintToString(said());
}

TEST_F(WindowFrame, ScrollBarTapsSendTheirCodes) {
    // A vertical bar 13 wide on the right of a 100 x 113 window: arrows 13 high at 0 and 100,
    // the track 87 long from 13; range 0..99, page 20: thumb 17 long, 70 pixels of travel for
    // positions 0..80.
    HWND w = framed(WS_VSCROLL, 0, {0, 0, 100, 113});
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 40, 0};
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, TRUE), 40);
    pump();
    said().clear();
    struct Case {
        POINT at;
        std::vector<std::string> heard;
    };
    // The thumb stands at 13 + 70 * 40 / 80 = 48 .. 65.
    const Case cases[] = {
        {{93, 5}, {"v 0 0", "v 8 0"}},  {{93, 105}, {"v 1 0", "v 8 0"}}, {{93, 20}, {"v 2 0", "v 8 0"}},
        {{93, 80}, {"v 3 0", "v 8 0"}}, {{93, 55}, {"v 4 40", "v 8 0"}},
    };
    for (const Case& c : cases) {
        tap(c.at);
        EXPECT_EQ(said(), c.heard) << c.at.y;
        said().clear();
    }
    // A drag of the thumb by 35 pixels: half the travel on, position 80.
    drag(POINT{93, 50}, POINT{93, 85});
    EXPECT_EQ(said(), (std::vector<std::string>{"v 5 80", "v 4 80", "v 8 0"}));
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
    EXPECT_EQ(got.nPos, 40); // the program moves the position itself
    EXPECT_EQ(got.nPage, 20u);
    EXPECT_EQ(got.nMax, 99);
}

TEST_F(WindowFrame, ScrollInfoKeepsThePositionInRange) {
    HWND w = framed(WS_VSCROLL, 0, {0, 0, 50, 50});
    struct Case {
        UINT mask;
        int min, max;
        UINT page;
        int pos;
        int result;
    };
    const Case cases[] = {
        {SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 90},
        {SIF_POS, 0, 0, 0, -5, 0},
        {SIF_PAGE, 0, 0, 200, 0, 0},            // the page is at most the range (100): the position stays 0
        {SIF_RANGE | SIF_POS, 10, 5, 0, 3, 10}, // max below min is min
    };
    for (const Case& c : cases) {
        SCROLLINFO info{sizeof info, c.mask, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, FALSE), c.result) << c.pos;
    }
    SCROLLINFO bad{sizeof bad - 1, SIF_POS, 0, 0, 0, 0, 0};
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &bad, FALSE), 0);
    EXPECT_FALSE(GetScrollInfo(w, SB_CTL + 1, &bad));
    EXPECT_EQ(SetScrollPos(w, SB_HORZ, 3, FALSE), 0);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0); // the horizontal range is 0..0
}

TEST_F(WindowFrame, ScrollWindowMovesChildrenAndInvalidatesTheUncoveredStrip) {
    HWND w = framed(WS_VSCROLL, 0, {0, 0, 113, 100}); // client 100 x 100
    HWND a = framed(WS_CHILD, 0, {10, 20, 30, 40}, w);
    HWND b = framed(WS_CHILD, 0, {50, 80, 60, 90}, w);
    pump();
    RECT updated{};
    EXPECT_EQ(
        ScrollWindowEx(w, 0, -15, nullptr, nullptr, nullptr, &updated, SW_SCROLLCHILDREN | SW_INVALIDATE),
        SIMPLEREGION);
    EXPECT_EQ(updated.top, 85);
    EXPECT_EQ(updated.bottom, 100);
    EXPECT_EQ(updated.right, 100);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE)); // the strip, and where the children were and are
    EXPECT_EQ(update.bottom, 100);
    for (auto [child, top] : {std::pair{a, 5}, std::pair{b, 65}}) {
        POINT p{0, 0};
        MapWindowPoints(child, w, &p, 1);
        EXPECT_EQ(p.y, top);
    }
    // Without SW_SCROLLCHILDREN the children stay, and without SW_INVALIDATE nothing is due.
    pump();
    ScrollWindowEx(w, 5, 0, nullptr, nullptr, nullptr, &updated, 0);
    EXPECT_EQ(updated.left, 0);
    EXPECT_EQ(updated.right, 5);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    POINT p{0, 0};
    MapWindowPoints(a, w, &p, 1);
    EXPECT_EQ(p.x, 10);
}

TEST_F(WindowFrame, NoPaintingWhileRedrawIsOff) {
    HWND w = framed(0, 0, {0, 0, 50, 50});
    pump();
    said().clear();
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    pump();
    EXPECT_TRUE(said().empty());
    HDC dc = GetDC(w);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    ReleaseDC(w, dc);
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    pump();
    EXPECT_EQ(said(), (std::vector<std::string>{"paint"}));
}

} // namespace
} // namespace gwestest
