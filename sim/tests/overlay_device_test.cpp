// The pointer overlay on a whole device: with the show-cursor option the internal display shows
// the arrow after activation, and a program's cursor is drawn at the turned place on the glass,
// over exactly the frame buffer's picture.
#include "whole_device.h"

#include <config/configuration.h>

#include <ce/gdi.h>
#include <ce/icons.h>
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/system.h>
#include <cehost/clock.h>
#include <cehost/panel.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr LPCWSTR kFrameBuffer = u"LXVirtualFrameBuffer";
constexpr int kWidth = 320, kHeight = 240; // the virtual screen, at 90 degrees on the 240 x 320 panel

// 16-bit pixels, row-major.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    uint16_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture panel_memory() {
    const cehost::PanelGlass& glass = cehost::panel_glass();
    Picture p{glass.memory_width, glass.memory_height, {}};
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.pixels[size_t(y) * size_t(p.width)], glass.pixels + size_t(y) * size_t(glass.stride),
                    size_t(p.width) * 2);
    return p;
}

Picture frame_buffer() {
    Picture p{kWidth, kHeight, std::vector<uint16_t>(size_t(kWidth) * kHeight)};
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kFrameBuffer);
    EXPECT_NE(mapping, nullptr) << GetLastError();
    if (!mapping) return p;
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, p.pixels.size() * 2);
    if (view) std::memcpy(p.pixels.data(), view, p.pixels.size() * 2);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return p;
}

// An icon's pixels as GDI reads them: its colour in 5-6-5 where the mask lets it through.
struct IconPixels {
    int width = 0, height = 0;
    POINT hot{};
    std::vector<bool> opaque;
    std::vector<uint16_t> colour;
};

IconPixels read_icon(HICON icon) {
    IconPixels p;
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    EXPECT_NE(GetObjectW(info.hbmColor, sizeof bitmap, &bitmap), 0);
    p.width = bitmap.bmWidth;
    p.height = bitmap.bmHeight;
    p.hot = {LONG(info.xHotspot), LONG(info.yHotspot)};
    HDC dc = CreateCompatibleDC(nullptr);
    for (HBITMAP part : {info.hbmMask, info.hbmColor}) {
        HGDIOBJ old = SelectObject(dc, part);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                if (part == info.hbmMask) {
                    p.opaque.push_back(c == RGB(0, 0, 0));
                } else {
                    p.colour.push_back(
                        uint16_t((GetRValue(c) >> 3) << 11 | (GetGValue(c) >> 2) << 5 | GetBValue(c) >> 3));
                }
            }
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return p;
}

class OverlayDevice : public lxtest::WholeDevice {
  protected:
    // The product at 320 x 240, turned 90 degrees on the unturned panel, with the option set.
    // HLXVideo comes through the device's loader only, as GWES's driver has it, so that its
    // module handle (the icons' source) is the one the driver sees.
    void start_with_cursor_option() {
        ASSERT_TRUE(boot()) << error_;
        LXConfiguration config = configuration(kWidth, kHeight, 90, 16);
        // The on-screen control stays hidden: the glass is the frame buffer and the pointer.
        config.Options |= LX_OPTION_SHOWCURSOR | LX_OPTION_HIDECONTROL;
        HMODULE video = LoadLibraryW(u"HLXVideo.dll");
        ASSERT_NE(video, nullptr) << GetLastError();
        using Save = BOOL (*)(DWORD, LPCWSTR, const LXConfiguration*);
        auto save = reinterpret_cast<Save>(GetProcAddress(video, "LXSaveConfiguration"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save(1, LXSpecialName(LX_NAME_CURRENT), &config));
        FreeLibrary(video);
        set_driver_value(u"Display", u"HLXDDI.dll");
        set_driver_value(u"OldDriverName", u"DDI.DLL");
        ASSERT_TRUE(device_.reset(error_)) << error_;
        // The overlay thread starts drawing once the shell is up; this device has none yet.
        cehost::set_api_ready(SH_SHELL, true);
    }
    // The device runs until every thread waits, the clock moved on by MS.
    void run_for(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            cehost::wait_device_idle();
            cehost::advance_clock(100);
        }
        cehost::wait_device_idle();
    }
    // Each panel pixel is the frame buffer's, turned (virtual (x, y) on memory (y, 319 - x)), or
    // the icon's where its opaque pixel lies with the hot spot at virtual AT.
    static void expect_glass(const IconPixels& icon, POINT at) {
        Picture memory = panel_memory(), virt = frame_buffer();
        ASSERT_EQ(memory.width, 240);
        ASSERT_EQ(memory.height, 320);
        std::vector<int> icon_at(size_t(memory.width) * size_t(memory.height), -1);
        for (int iy = 0; iy < icon.height; ++iy)
            for (int ix = 0; ix < icon.width; ++ix) {
                int vx = at.x - icon.hot.x + ix, vy = at.y - icon.hot.y + iy;
                if (vx < 0 || vy < 0 || vx >= kWidth || vy >= kHeight) continue;
                if (icon.opaque[size_t(iy * icon.width + ix)])
                    icon_at[size_t((kWidth - 1 - vx) * memory.width + vy)] = iy * icon.width + ix;
            }
        size_t wrong_picture = 0, wrong_icon = 0, drawn = 0;
        for (int vy = 0; vy < kHeight; ++vy)
            for (int vx = 0; vx < kWidth; ++vx) {
                int mx = vy, my = kWidth - 1 - vx;
                int i = icon_at[size_t(my * memory.width + mx)];
                if (i < 0) {
                    wrong_picture += memory.at(mx, my) != virt.at(vx, vy);
                } else {
                    ++drawn;
                    wrong_icon += memory.at(mx, my) != icon.colour[size_t(i)];
                }
            }
        EXPECT_GT(drawn, 20u);
        EXPECT_EQ(wrong_icon, 0u);
        EXPECT_EQ(wrong_picture, 0u);
    }
};

TEST_F(OverlayDevice, WithTheShowCursorOptionTheArrowIsOnTheGlassAfterActivation) {
    start_with_cursor_option();
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    fill(screen, {0, 0, kWidth, kHeight}, RGB(0, 128, 255)); // the first drawing activates
    fill(screen, {2, 3, 20, 12}, RGB(255, 255, 0));          // under the arrow
    ReleaseDC(nullptr, screen);
    run_for(2000);

    HMODULE video = GetModuleHandleW(u"HLXVideo.dll");
    ASSERT_NE(video, nullptr);
    HANDLE arrow = LoadImageW(video, MAKEINTRESOURCEW(218), IMAGE_ICON, 32, 32, 0);
    ASSERT_NE(arrow, nullptr);
    IconPixels icon = read_icon(static_cast<HICON>(arrow));
    DestroyIcon(static_cast<HICON>(arrow));
    icon.hot = {0, 0}; // an icon captured into the overlay has its hot spot at its corner
    expect_glass(icon, {0, 0});
}

TEST_F(OverlayDevice, AProgramsCursorIsDrawnAtTheTurnedPlaceWithoutATrail) {
    start_with_cursor_option();
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    fill(screen, {0, 0, kWidth, kHeight}, RGB(0, 128, 255));
    run_for(2000);

    HCURSOR cursor = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(cursor, nullptr);
    SetCursor(cursor);
    const POINT path[] = {{40, 30}, {41, 31}, {120, 90}, {300, 10}, {200, 150}};
    for (POINT p : path) {
        ASSERT_TRUE(SetCursorPos(int(p.x), int(p.y)));
        fill(screen, {int(p.x) - 8, int(p.y) - 8, int(p.x) + 8, int(p.y) + 8}, RGB(255, 0, 0));
        run_for(100);
    }
    ReleaseDC(nullptr, screen);
    run_for(500);
    expect_glass(read_icon(cursor), path[4]);
}

// Escape 425251 takes a cursor id; one outside the cursor table is an icon's handle.
TEST_F(OverlayDevice, ACursorIdOutsideTheTableIsDrawnAsTheIconItsValueNames) {
    constexpr int kSetCursor = 425251, kCursor = 425250;
    start_with_cursor_option();
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    fill(screen, {0, 0, kWidth, kHeight}, RGB(0, 128, 255));
    run_for(2000);

    HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    ASSERT_NE(cross, nullptr);
    // The id travels as the input pointer itself, with a word's size.
    EXPECT_GT(ExtEscape(screen, kSetCursor, 4, reinterpret_cast<LPCSTR>(cross), 0, nullptr), 0);
    HANDLE shown = nullptr;
    EXPECT_GT(ExtEscape(screen, kCursor, 0, nullptr, sizeof shown, reinterpret_cast<LPSTR>(&shown)), 0);
    EXPECT_EQ(shown, cross);
    ReleaseDC(nullptr, screen);
    run_for(500);
    IconPixels icon = read_icon(cross);
    icon.hot = {0, 0};
    expect_glass(icon, {0, 0});
}

} // namespace
