// cesim view without a window: where the glass sits in the window and which glass pixel the
// mouse is over, the window's picture, the status line, the keys and the view's flags.
#include "sim/view_keys.h"
#include "sim/view_layout.h"
#include "sim/view_options.h"
#include "sim/view_status.h"

#include <ce/keybd.h>

#include <gtest/gtest.h>

namespace {

using cesim::GlassPoint;
using cesim::Picture;
using cesim::ViewLayout;

constexpr int F = ViewLayout::kFrame;
// A 3 x 2 glass at scale 2: each glass pixel a 2 x 2 block from (F, F) to (F + 5, F + 3).
const ViewLayout kSmall{3, 2, 2};
const Picture kGlass{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000001}};

TEST(ViewLayoutTest, WindowHoldsTheScaledGlassInItsFrameAndTwoStatusLines) {
    EXPECT_EQ(kSmall.width(), 6 + 2 * F);
    EXPECT_EQ(kSmall.height(), 4 + 2 * F + 2 * ViewLayout::kStatusLine);
    EXPECT_EQ(kSmall.status_top(), 4 + 2 * F);
}

TEST(ViewLayoutTest, MousePointsBecomeGlassPixelsDividedByTheScale) {
    struct Case {
        int x, y;
        std::optional<GlassPoint> glass;
    } cases[] = {
        {F, F, GlassPoint{0, 0}},         {F + 1, F + 1, GlassPoint{0, 0}}, {F + 2, F, GlassPoint{1, 0}},
        {F + 5, F + 3, GlassPoint{2, 1}}, {F + 4, F + 2, GlassPoint{2, 1}}, {F - 1, F, std::nullopt},
        {F, F - 1, std::nullopt},         {F + 6, F, std::nullopt},         {F, F + 4, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kSmall.glass_point(c.x, c.y), c.glass) << "(" << c.x << ", " << c.y << ")";
}

TEST(ViewLayoutTest, AStrokeLeavingTheGlassStaysOnItsNearestEdge) {
    struct Case {
        int x, y;
        GlassPoint glass;
    } cases[] = {
        {0, 0, {0, 0}},       {F + 3, F + 1, {1, 0}}, {500, F + 1, {2, 0}},
        {F + 2, 500, {1, 1}}, {-40, 500, {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kSmall.clamped_glass_point(c.x, c.y), c.glass) << "(" << c.x << ", " << c.y << ")";
}

TEST(ViewLayoutTest, SmallPanelsAreShownLargerByDefault) {
    struct Case {
        int width, height, scale;
    } cases[] = {{240, 320, 2}, {320, 240, 2}, {400, 400, 2}, {480, 640, 1}, {640, 240, 1}, {401, 100, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(cesim::default_view_scale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST(ViewPictureTest, GlassIsShownInBlocksInsideTheBezel) {
    Picture window = cesim::view_frame(kSmall, "", "");
    ASSERT_EQ(window.width, kSmall.width());
    ASSERT_EQ(window.height, kSmall.height());
    cesim::put_glass(kSmall, kGlass, window);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(window.at(F + x, F + y), kGlass.at(x / 2, y / 2)) << "(" << x << ", " << y << ")";
    // The frame's pixels right around the glass are the bezel.
    for (auto [x, y] : {std::pair{F - 1, F}, {F + 6, F + 3}, {F, F - 1}, {F + 5, F + 4}})
        EXPECT_EQ(window.at(x, y), ViewLayout::kBezel) << "(" << x << ", " << y << ")";
    // What the window shows of the glass is the glass enlarged, as a scaled shot writes it.
    EXPECT_FALSE(cesim::compare_pictures(cesim::glass_of_view(kSmall, window), cesim::enlarged(kGlass, 2)));
}

TEST(ViewPictureTest, GlassOfAnotherSizeShowsDark) {
    Picture window = cesim::view_frame(kSmall, "", "");
    cesim::put_glass(kSmall, kGlass, window);
    cesim::put_glass(kSmall, Picture{}, window); // the panel is gone during a reset
    Picture glass = cesim::glass_of_view(kSmall, window);
    for (uint32_t p : glass.pixels)
        ASSERT_EQ(p, 0u);
}

TEST(ViewPictureTest, StatusLinesAreWrittenUnderTheGlass) {
    ViewLayout layout{40, 10, 1};
    Picture blank = cesim::view_frame(layout, "", "");
    Picture status = cesim::view_frame(layout, "own driver DDI.DLL, 240 x 320", "");
    Picture message = cesim::view_frame(layout, "", "F12 screenshot");
    auto inked = [&](const Picture& p, int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < p.width; ++x)
                count += p.at(x, y) != ViewLayout::kBezel;
        return count;
    };
    int line = layout.status_top() - F / 2, second = line + ViewLayout::kStatusLine;
    EXPECT_EQ(inked(blank, 0, blank.height), 0);
    EXPECT_GT(inked(status, line, second), 0);
    EXPECT_EQ(inked(status, second, status.height), 0);
    EXPECT_EQ(inked(message, 0, second), 0);
    EXPECT_GT(inked(message, second, message.height), 0);
}

LXConfiguration running(DWORD width, DWORD height, DWORD orientation, LONG zoom_x, LONG zoom_y,
                        DWORD options = 0) {
    LXConfiguration r{};
    r.Size = sizeof r;
    r.Width = width;
    r.Height = height;
    r.Orientation = orientation;
    r.ZoomX = zoom_x;
    r.ZoomY = zoom_y;
    r.Options = options;
    return r;
}

TEST(ViewStatusTest, SaysTheVirtualScreenOrTheDriverThatRuns) {
    const cesim::DisplayFacts own{true, "DDI.DLL", 240, 320};
    const cesim::DisplayFacts product{true, "HLXDDI.dll", 640, 480};
    struct Case {
        cesim::DisplayFacts display;
        std::optional<LXConfiguration> running;
        const char* line;
    } cases[] = {
        {{}, std::nullopt, "no display"},
        {own, std::nullopt, "own driver DDI.DLL, 240 x 320"},
        {product, running(640, 480, 90, 100, 100, LX_OPTION_DISABLED), "own driver HLXDDI.dll, 640 x 480"},
        {product, running(640, 480, 90, 50, 50), "virtual 640 x 480, 90\u00B0, zoom 50 %"},
        {product, running(480, 640, 180, 50, 100), "virtual 480 x 640, 180\u00B0, zoom 50 x 100 %"},
        {product, running(320, 240, 270, LX_ZOOM_STRETCH, LX_ZOOM_STRETCH),
         "virtual 320 x 240, 270\u00B0, stretched"},
        {product, running(800, 600, 0, LX_ZOOM_FIT_WIDTH, 0), "virtual 800 x 600, 0\u00B0, fit to width"},
        {product, running(800, 600, 0, LX_ZOOM_FIT_HEIGHT, 0), "virtual 800 x 600, 0\u00B0, fit to height"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cesim::status_text(c.display, c.running ? &*c.running : nullptr), c.line);
}

TEST(ViewKeysTest, ArrowsAndReturnAreTheDevicesKeysAndTheViewKeepsItsOwn) {
    struct Case {
        SDL_Keycode key;
        cesim::ViewAction action;
        UINT virtual_key;
    } cases[] = {
        {SDLK_LEFT, cesim::ViewAction::DeviceKey, VK_LEFT},
        {SDLK_RIGHT, cesim::ViewAction::DeviceKey, VK_RIGHT},
        {SDLK_UP, cesim::ViewAction::DeviceKey, VK_UP},
        {SDLK_DOWN, cesim::ViewAction::DeviceKey, VK_DOWN},
        {SDLK_RETURN, cesim::ViewAction::DeviceKey, VK_RETURN},
        {SDLK_KP_ENTER, cesim::ViewAction::DeviceKey, VK_RETURN},
        {SDLK_BACKSPACE, cesim::ViewAction::DeviceKey, VK_BACK},
        {SDLK_F5, cesim::ViewAction::Reset, 0},
        {SDLK_F12, cesim::ViewAction::Shot, 0},
        {SDLK_ESCAPE, cesim::ViewAction::Quit, 0},
        {SDLK_a, cesim::ViewAction::None, 0},
    };
    for (const Case& c : cases) {
        cesim::ViewKey key = cesim::view_key(c.key);
        EXPECT_EQ(key.action, c.action) << "key " << c.key;
        EXPECT_EQ(key.virtual_key, c.virtual_key) << "key " << c.key;
    }
}

TEST(ViewOptionsTest, ReadsScaleAndScenario) {
    struct Case {
        std::vector<std::string> words;
        int scale;
        const char* scenario;
    } cases[] = {
        {{}, 0, ""},
        {{"--scale", "3"}, 3, ""},
        {{"--scale=8", "--scenario", "a.txt"}, 8, "a.txt"},
        {{"--scenario=b.txt", "--scale", "1"}, 1, "b.txt"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = cesim::parse_view_options(c.words, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->scale, c.scale);
        EXPECT_EQ(options->scenario, c.scenario);
    }
}

TEST(ViewOptionsTest, RefusesWhatItCannotUseSayingWhy) {
    struct Case {
        std::vector<std::string> words;
        const char* error;
    } cases[] = {
        {{"--scale", "0"}, "view: --scale takes 1 to 8, not \"0\""},
        {{"--scale", "9"}, "view: --scale takes 1 to 8, not \"9\""},
        {{"--scale", "2x"}, "view: --scale takes 1 to 8, not \"2x\""},
        {{"--scale"}, "view: --scale needs N"},
        {{"--scenario="}, "view: --scenario needs FILE"},
        {{"--zoom", "2"}, "view: unknown option --zoom"},
        {{"demo.txt"}, "view: unexpected argument demo.txt"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(cesim::parse_view_options(c.words, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
