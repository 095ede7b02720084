// Painting: update regions, WM_PAINT and WM_ERASEBKGND, window DCs clipped to where the window
// shows (as the driver sees the clip object), and the system colours and fonts.
#include "window_support.h"

#include <ce/errors.h>

namespace gwestest {
namespace {

// Substring test, so a check can name one clip and leave the rest of the recorded driver call
// open.
bool has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

// Builds on the recording windows and the fake driver. Tests empty Heard and the call record just
// before the step they examine, because both go on collecting everything that happens in between.
class WindowPaint : public WindowDevice {
  protected:
    // The clip of a PatBlt over the whole screen through WINDOW's DC, as the fake driver saw it.
    std::string clip_of_fill(HWND window) {
        HDC dc = GetDC(window);
        EXPECT_NE(dc, nullptr);
        // Cleared after GetDC, so that what is counted below comes from the fill alone.
        forget_calls();
        PatBlt(dc, 0, 0, 240, 320, BLACKNESS);
        ReleaseDC(window, dc);
        Lines all = calls();
        // Even a clip of several rectangles reaches the driver as a single call, which is why more
        // than one line here is a failure.
        EXPECT_LE(all.size(), 1u) << testing::PrintToString(all);
        // A window that shows nowhere leaves nothing to draw, so the driver is not called at all.
        // Callers compare against this text.
        if (all.empty()) return "no call";
        size_t at = all[0].find("clip=");
        // Keeps everything from "clip=" to the end of the line, so the rectangle list stays in the
        // result.
        return at == std::string::npos ? all[0] : all[0].substr(at);
    }
    bool paint_waiting(HWND window) {
        MSG msg;
        // PM_NOREMOVE only looks, so the same paint can still be run by a later pump().
        return PeekMessageW(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
    }
};

TEST_F(WindowPaint, OverlappingWindowGivesTheLowerOneAComplexClip) {
    HWND lower = make(u"lower", WS_VISIBLE, {0, 0, 100, 100});
    make(u"upper", WS_VISIBLE, {50, 50, 150, 150});
    // Taking (50,50)-(150,150) out of (0,0)-(100,100) leaves the full-width strip above y = 50 and
    // the left half below it. The bounds after C are still the whole square, as both pieces
    // together reach all its edges.
    EXPECT_TRUE(has(clip_of_fill(lower), "clip=C(0,0,100,100) rects=(0,0,100,50)(0,50,50,100)"));
}

TEST_F(WindowPaint, DcDrawsOnlyWhereItsWindowShows) {
    struct Case {
        const char* name;
        DWORD parent_style;
        const char* parent_clip;
    };
    // In the second case the 10 x 10 child at (10,10) splits the parent into four rectangles: the
    // strip above it, the pieces to its left and right, and the strip below. Without
    // WS_CLIPCHILDREN the parent's clip stays whole and its drawing goes over the child.
    const Case cases[] = {
        {"children drawn over", WS_VISIBLE, "clip=R(0,0,100,100) rects=(0,0,100,100)"},
        {"children cut out", WS_VISIBLE | WS_CLIPCHILDREN,
         "clip=C(0,0,100,100) rects=(0,0,100,10)(0,10,10,20)(20,10,100,20)(0,20,100,100)"},
    };
    for (const Case& c : cases) {
        HWND parent = make(u"parent", c.parent_style, {0, 0, 100, 100});
        HWND child = make(u"child", WS_CHILD | WS_VISIBLE, {10, 10, 20, 20}, parent);
        EXPECT_TRUE(has(clip_of_fill(parent), c.parent_clip)) << c.name;
        // The fill starts at the child's own (0,0), while the clip the driver sees is in screen
        // coordinates, hence (10,10).
        EXPECT_TRUE(has(clip_of_fill(child), "clip=R(10,10,20,20) rects=(10,10,20,20)")) << c.name;
        // Only the parent is hidden; the child is never told to hide, yet its DC must stop drawing
        // too.
        ShowWindow(parent, SW_HIDE);
        EXPECT_EQ(clip_of_fill(child), "no call") << c.name; // nothing shows
        DestroyWindow(parent);
        pump();
    }
}

TEST_F(WindowPaint, NewWindowIsErasedAndPaintedOnce) {
    HWND w = make(u"w", WS_VISIBLE, {0, 0, 100, 100});
    EXPECT_TRUE(paint_waiting(w));
    // Drops what was heard during creation, so the lines compared below come from pump() alone.
    Heard::all().take();
    forget_calls();
    pump();
    Lines heard = Heard::all().take();
    // The paint line comes first because the procedure records WM_PAINT before DefWindowProc
    // handles it, and the erase is sent from inside that handling.
    EXPECT_EQ(heard, (Lines{"w paint", "w erase"}));
    // A WM_PAINT stays available until the update region is validated, so this shows that the
    // default handling emptied it.
    EXPECT_FALSE(paint_waiting(w));
    // The class background (COLOR_WINDOW) filled the client area.
    Lines paints = calls_of("A DrvPaint");
    ASSERT_EQ(paints.size(), 1u) << testing::PrintToString(calls());
    EXPECT_TRUE(has(paints[0], "clip=R(0,0,100,100)")) << paints[0];
}

TEST_F(WindowPaint, BeginPaintClipsToTheUpdateRegion) {
    HWND w = make(u"w", WS_VISIBLE, {0, 0, 100, 100});
    pump();
    RECT part{5, 6, 25, 16};
    // The last argument asks for no erase, which is what fErase reports after BeginPaint.
    ASSERT_TRUE(InvalidateRect(w, &part, FALSE));
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.bottom, 16);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(ps.fErase);
    EXPECT_EQ(ps.rcPaint.left, 5);
    EXPECT_EQ(ps.rcPaint.right, 25);
    forget_calls();
    // The fill asks for the whole 100 x 100 client area; only the 20 x 10 update rectangle may
    // come through.
    PatBlt(dc, 0, 0, 100, 100, BLACKNESS);
    Lines all = calls();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(has(all[0], "clip=R(5,6,25,16)")) << all[0];
    EndPaint(w, &ps);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(WindowPaint, UpdateWindowPaintsAtOnce) {
    HWND w = make(u"w", WS_VISIBLE, {0, 0, 100, 100});
    pump();
    // A null rectangle invalidates the whole client area, and TRUE asks for the background as
    // well, so an erase line is expected again.
    InvalidateRect(w, nullptr, TRUE);
    Heard::all().take();
    // No pump() here: the procedure must have run by the time UpdateWindow returns.
    ASSERT_TRUE(UpdateWindow(w));
    EXPECT_EQ(Heard::all().take(), (Lines{"w paint", "w erase"}));
    ASSERT_TRUE(UpdateWindow(w)); // nothing left to paint
    EXPECT_TRUE(Heard::all().take().empty());
}

TEST_F(WindowPaint, UncoveredPartRepaints) {
    HWND lower = make(u"lower", WS_VISIBLE, {0, 0, 100, 100});
    HWND upper = make(u"upper", WS_VISIBLE, {50, 50, 150, 150});
    // Both windows are painted first, so that the update region read later holds only what hiding
    // uncovered.
    pump();
    ShowWindow(upper, SW_HIDE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(lower, &update, FALSE));
    EXPECT_EQ(update.left, 50);
    EXPECT_EQ(update.top, 50);
    EXPECT_EQ(update.right, 100);
    EXPECT_EQ(update.bottom, 100);
    MoveWindow(lower, 10, 0, 100, 100, TRUE); // moved: all of it, and what it left
    // The update rectangle is in client coordinates, so it runs from 0 to 100 although the window
    // now covers x = 10 to 110 on the screen.
    ASSERT_TRUE(GetUpdateRect(lower, &update, FALSE));
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, 100);
}

class WindowAppearance : public WindowPaint {
  protected:
    std::string registry() const override {
        // Each colour is four bytes, red first: 33,22,11,00 reads as the COLORREF 0x112233. Only
        // indices 0 and 1 are given. The font values are hexadecimal: 0d is 13 and 2bc is 700.
        return "[HKEY_LOCAL_MACHINE\\SYSTEM\\GWE]\n\"SysColor\"=hex:33,22,11,00,66,55,44,00\n\n"
               "[HKEY_LOCAL_MACHINE\\SYSTEM\\GDI\\SYSFNT]\n\"Nm\"=\"Tahoma\"\n\"Ht\"=dword:0000000d\n"
               "\"Wt\"=dword:000002bc\n\n";
    }
};

TEST_F(WindowAppearance, SystemColoursComeFromTheRegistry) {
    EXPECT_EQ(GetSysColor(COLOR_SCROLLBAR), 0x112233u);
    // The flag may be set on an index without changing which colour is meant.
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND | SYS_COLOR_INDEX_FLAG), 0x445566u);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu); // beyond the stored ones: the device's own
    LOGBRUSH brush{};
    ASSERT_EQ(GetObjectW(GetSysColorBrush(COLOR_BACKGROUND), sizeof brush, &brush), int(sizeof brush));
    EXPECT_EQ(brush.lbColor, 0x445566u);
    // C_SYS_COLOR_TYPES is the number of colours, so as an index it is one past the last.
    EXPECT_EQ(GetSysColorBrush(C_SYS_COLOR_TYPES), nullptr);
}

TEST_F(WindowAppearance, SetSysColorsTellsTopLevelWindowsAndRepaints) {
    HWND top = make(u"top", WS_VISIBLE, {0, 0, 100, 100});
    make(u"child", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, top);
    HWND other = nullptr;
    // The constructor returns only after the body has run, so other is set from here on. The
    // window is made without WS_VISIBLE and must still be notified.
    WindowThread thread([&] { other = make(u"other", 0, {0, 0, 5, 5}); });
    pump();
    Heard::all().take();
    int index = COLOR_WINDOW | SYS_COLOR_INDEX_FLAG;
    COLORREF colour = 0x00ABCDEF;
    ASSERT_TRUE(SetSysColors(1, &index, &colour));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xABCDEFu);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
    SendMessageW(other, WM_NULL, 0, 0); // the other thread has taken its notification by now
    pump();
    Lines heard = Heard::all().of(WM_SYSCOLORCHANGE);
    // Two threads add to the record, so the order of the lines is not fixed.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Lines{"other syscolor", "top syscolor"}));
    int bad = C_SYS_COLOR_TYPES;
    EXPECT_FALSE(SetSysColors(1, &bad, &colour));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A system before 4.0 has 27 colours: a longer "SysColor" gives only those, the last two indices
// are refused, and SetSysColors keeps 27 for the next start.
class OlderSystemColours : public GwesDevice {};

TEST_F(OlderSystemColours, OnlyTwentySevenAreRead) {
    std::string bytes;
    // The decimal digits of i are written where the registry text takes hexadecimal, so entry 26
    // becomes the byte 0x26 and entry 5 becomes 0x05.
    for (int i = 0; i < C_SYS_COLOR_TYPES; ++i)
        bytes += (i ? "," : "") + std::string(i < 10 ? "0" : "") + std::to_string(i) + ",00,00,00";
    ASSERT_TRUE(boot(fake_registry("[HKEY_LOCAL_MACHINE\\SYSTEM\\GWE]\n\"SysColor\"=hex:" + bytes + "\n"),
                     "hpc-30-wide"))
        << error_;
    EXPECT_EQ(GetSysColor(26), 0x26u);
    for (int index : {27, 28 | SYS_COLOR_INDEX_FLAG}) {
        // Black is also 0, so only the last error tells a refused index from a colour; it is
        // cleared to keep an earlier error from passing the check.
        SetLastError(0);
        EXPECT_EQ(GetSysColor(index), 0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // The first index is valid and the second is not: the call must refuse the pair as a whole,
    // without applying the first.
    int indices[] = {COLOR_WINDOW, COLOR_GRADIENTINACTIVECAPTION};
    COLORREF colours[] = {0x123456, 0x654321};
    SetLastError(0);
    EXPECT_FALSE(SetSysColors(2, indices, colours));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0x05u) << "nothing changed";

    // With a count of 1 only the first entry of each array is used.
    ASSERT_TRUE(SetSysColors(1, indices, colours));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\GWE", 0, KEY_READ, &key), ERROR_SUCCESS);
    // Room for the full set of colours, so a stored value longer than 27 entries would show in
    // size.
    COLORREF stored[C_SYS_COLOR_TYPES] = {};
    DWORD size = sizeof stored;
    EXPECT_EQ(RegQueryValueExW(key, u"SysColor", nullptr, nullptr, reinterpret_cast<BYTE*>(stored), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(size, 27u * 4) << "kept for the next start";
    EXPECT_EQ(stored[COLOR_WINDOW], 0x123456u);
    // The colours that were not set are written back too, not just the changed one.
    EXPECT_EQ(stored[26], 0x26u);
}

TEST_F(WindowAppearance, SystemFontComesFromTheRegistry) {
    HWND w = make(u"w", 0, {0, 0, 5, 5});
    HDC dc = GetDC(w);
    LOGFONTW font{};
    // No font has been selected into this DC, so the current one is the system font.
    ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font), int(sizeof font));
    ReleaseDC(w, dc);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Tahoma");
    EXPECT_EQ(font.lfHeight, 13);
    EXPECT_EQ(font.lfWeight, 700);
}

} // namespace
} // namespace gwestest

namespace gwestest {
namespace {

TEST_F(WindowPaint, TextMetricsFollowTheSelectedFont) {
    TEXTMETRICW small{}, large{};
    ASSERT_TRUE(GetTextMetricsW(screen_, &small));
    EXPECT_GT(small.tmHeight, 0);
    EXPECT_EQ(small.tmHeight, small.tmAscent + small.tmDescent);
    EXPECT_GT(small.tmMaxCharWidth, small.tmAveCharWidth);
    LOGFONTW big{};
    // A negative height asks for the character height without internal leading, so ascent plus
    // descent comes to at least 40.
    big.lfHeight = -40;
    big.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&big);
    HGDIOBJ old = SelectObject(screen_, font);
    ASSERT_TRUE(GetTextMetricsW(screen_, &large));
    EXPECT_GE(large.tmAscent + large.tmDescent, 40);
    EXPECT_GT(large.tmAveCharWidth, small.tmAveCharWidth);
    EXPECT_EQ(large.tmWeight, FW_BOLD);
    // The old font goes back first, because a font must not be deleted while a DC has it selected.
    SelectObject(screen_, old);
    DeleteObject(font);
    EXPECT_FALSE(GetTextMetricsW(reinterpret_cast<HDC>(0x7777), &large));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

} // namespace
} // namespace gwestest
