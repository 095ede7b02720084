// A whole device drawing on a virtual screen: every drawing call reaches the panel at once, turned
// by the engine or by the panel's own driver, scaled into a smaller picture with black borders.
#include "whole_device.h"

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <ce/registry.h>
#include <cehost/gwes.h>
#include <cehost/panel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr LPCWSTR kFrameBuffer = u"LXVirtualFrameBuffer";

// 16-bit pixels, row-major, WIDTH x HEIGHT.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    uint16_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The panel's memory as the device's driver drew it, before the scan-out turns it onto the glass.
Picture panel_memory() {
    const cehost::PanelGlass& glass = cehost::panel_glass();
    Picture p{glass.memory_width, glass.memory_height, {}};
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.pixels[size_t(y) * size_t(p.width)], glass.pixels + size_t(y) * size_t(glass.stride),
                    size_t(p.width) * 2);
    return p;
}

// The 16-bit virtual frame buffer, read as another program would, by its name.
Picture frame_buffer(int width, int height) {
    Picture p{width, height, std::vector<uint16_t>(size_t(width) * size_t(height))};
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kFrameBuffer);
    EXPECT_NE(mapping, nullptr) << GetLastError();
    if (!mapping) return p;
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, p.pixels.size() * 2);
    EXPECT_NE(view, nullptr) << GetLastError();
    if (view) std::memcpy(p.pixels.data(), view, p.pixels.size() * 2);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return p;
}

// Where virtual pixel (x, y) of the view at the origin lands in panel memory of PW x PH, turned by
// ANGLE.
POINT turned(int angle, int x, int y, int pw, int ph) {
    switch (angle) {
    case 90:
        return {y, ph - 1 - x};
    case 180:
        return {pw - 1 - x, ph - 1 - y};
    case 270:
        return {pw - 1 - y, x};
    default:
        return {x, y};
    }
}

class RefreshDevice : public lxtest::WholeDevice {
  protected:
    // Fills at even coordinates in exact 5-6-5 colours, a line across, and a copy of a part onto
    // another: drawing calls of several kinds, every one on the screen of WIDTH x HEIGHT.
    static void draw_picture(int width, int height) {
        HDC screen = GetDC(nullptr);
        ASSERT_NE(screen, nullptr);
        const COLORREF colours[] = {RGB(248, 0, 0), RGB(0, 252, 0), RGB(0, 0, 248), RGB(248, 252, 248)};
        for (int i = 0; i < 4; ++i)
            fill(screen, {8 + 40 * i, 10 + 24 * i, 48 + 40 * i, 60 + 24 * i}, colours[i]);
        fill(screen, {width - 20, height - 30, width, height}, RGB(248, 252, 0));
        MoveToEx(screen, 0, height - 1, nullptr);
        LineTo(screen, width - 1, 0);
        BitBlt(screen, width / 2, height / 2, 40, 30, screen, 8, 10, 0x00CC0020);
        ReleaseDC(nullptr, screen);
    }

    // The product on the next start with CONFIG, the panel's own driver starting at PANEL_ANGLE.
    void restart_with(const LXConfiguration& config, DWORD panel_angle) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\GDI\\Rotation", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"Angle", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&panel_angle),
                       sizeof panel_angle);
        RegCloseKey(key);
        activate(config);
        ASSERT_TRUE(device_.reset(error_)) << error_;
        cehost::DisplayInfo info = cehost::display_info();
        ASSERT_TRUE(info.up);
        ASSERT_EQ(info.driver, u"HLXDDI.dll");
    }

    // A virtual screen at ORIENTATION and ZOOM over the panel's mode at PANEL_ANGLE.
    static LXConfiguration on_panel(DWORD orientation, LONG zoom, DWORD panel_angle) {
        bool screen_turned = orientation % 180 != 0, panel_turned = panel_angle % 180 != 0;
        LXConfiguration c =
            configuration(screen_turned ? 320 : 240, screen_turned ? 240 : 320, orientation, 16);
        c.ZoomX = c.ZoomY = zoom;
        c.PhysicalMode.Orientation = panel_angle;
        c.PhysicalMode.Width = panel_turned ? 320 : 240;
        c.PhysicalMode.Height = panel_turned ? 240 : 320;
        return c;
    }
};

// Unscaled, the panel's memory is the frame buffer turned exactly by the difference of the two
// orientations, pixel for pixel; equal orientations draw on the panel directly.
TEST_F(RefreshDevice, EveryOrientationPairShowsTheFrameBufferTurnedExactly) {
    ASSERT_TRUE(boot()) << error_;
    for (DWORD panel : {0u, 90u}) {
        for (DWORD orientation : {0u, 90u, 180u, 270u}) {
            SCOPED_TRACE(testing::Message() << "virtual " << orientation << " on a panel at " << panel);
            LXConfiguration config = on_panel(orientation, 100, panel);
            restart_with(config, panel);
            draw_picture(int(config.Width), int(config.Height));
            Picture virt = frame_buffer(int(config.Width), int(config.Height));
            Picture memory = panel_memory();
            ASSERT_EQ(memory.width, int(config.PhysicalMode.Width));
            ASSERT_EQ(memory.height, int(config.PhysicalMode.Height));
            int angle = int((orientation + 360 - panel) % 360);
            if (orientation == panel) {
                // Direct mode: GWES drew on the panel itself and the frame buffer stayed empty.
                size_t lit = 0, drawn = 0;
                for (uint16_t pixel : memory.pixels)
                    lit += pixel != 0;
                for (uint16_t pixel : virt.pixels)
                    drawn += pixel != 0;
                EXPECT_GT(lit, 5000u);
                EXPECT_EQ(drawn, 0u);
                continue;
            }
            size_t coloured = 0, wrong = 0;
            for (int y = 0; y < virt.height; ++y)
                for (int x = 0; x < virt.width; ++x) {
                    POINT p = turned(angle, x, y, memory.width, memory.height);
                    coloured += virt.at(x, y) != 0;
                    wrong += memory.at(p.x, p.y) != virt.at(x, y);
                }
            EXPECT_GT(coloured, 5000u);
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// At 50 % the picture fills the top left quarter of the panel and the rest stays black; the fills
// lie on whole 2 x 2 blocks, so each panel pixel there has its block's one colour.
TEST_F(RefreshDevice, AHalfSizeScreenKeepsBlackBordersAndShowsEachBlockAtItsPlace) {
    ASSERT_TRUE(boot()) << error_;
    restart_with(on_panel(0, 50, 0), 0);
    // What the device's own driver left on the glass must not survive as a border.
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    const COLORREF colours[] = {RGB(248, 0, 0), RGB(0, 252, 0), RGB(0, 0, 248)};
    const RECT fills[] = {{0, 0, 240, 320}, {20, 40, 60, 100}, {200, 280, 240, 320}};
    for (int i = 0; i < 3; ++i)
        fill(screen, fills[i], colours[i]);
    ReleaseDC(nullptr, screen);

    Picture virt = frame_buffer(240, 320);
    Picture memory = panel_memory();
    size_t wrong_picture = 0, lit_border = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            if (x < 120 && y < 160)
                wrong_picture += memory.at(x, y) != virt.at(2 * x, 2 * y);
            else
                lit_border += memory.at(x, y) != 0;
        }
    EXPECT_EQ(wrong_picture, 0u);
    EXPECT_EQ(lit_border, 0u);
    EXPECT_EQ(memory.at(100, 150), 0x001F); // the last fill, in blue, at its scaled place
    EXPECT_EQ(memory.at(10, 20), 0x07E0);
}

// A landscape screen on a portrait panel: turned by the engine where the panel cannot turn, by the
// panel's own driver where it can; a person sees the same glass.
TEST_F(RefreshDevice, EngineAndPanelDriverTurnTheSameLandscapePicture) {
    ASSERT_TRUE(boot()) << error_;
    restart_with(on_panel(90, 100, 90), 90);
    draw_picture(320, 240);
    int width = 0, height = 0;
    std::vector<uint32_t> by_panel = cehost::panel_rgb(width, height);
    device_.shutdown();

    cetest::TestImage fixed_image("ppc-420-qvga");
    auto fixed = cehost::find_profile("ppc-420-qvga", error_);
    ASSERT_TRUE(fixed) << error_;
    ASSERT_TRUE(device_.boot(*fixed, fixed_image.root(), error_)) << error_;
    restart_with(on_panel(90, 100, 0), 0);
    draw_picture(320, 240);
    int engine_width = 0, engine_height = 0;
    std::vector<uint32_t> by_engine = cehost::panel_rgb(engine_width, engine_height);
    EXPECT_EQ(engine_width, width);
    EXPECT_EQ(engine_height, height);
    size_t coloured = 0;
    for (uint32_t pixel : by_engine)
        coloured += pixel != 0;
    EXPECT_GT(coloured, 5000u);
    EXPECT_TRUE(by_engine == by_panel);
}

} // namespace
