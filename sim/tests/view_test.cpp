// cesim view without a window: where the glass sits in the window and which glass pixel the
// mouse is over, the window's picture, the status line, the keys and the view's flags.
#include "sim/view_keys.h"
#include "sim/view_layout.h"
#include "sim/view_options.h"
#include "sim/view_record.h"
#include "sim/view_status.h"

#include <ce/keybd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using cesim::GlassPoint;
using cesim::Picture;
using cesim::ViewLayout;

// Offset of the glass in the window on both axes: at scale 2, glass pixel (x, y) begins at (F + 2
// * x, F + 2 * y).
constexpr int F = ViewLayout::kFrame;
// A 3 x 2 glass at scale 2: each glass pixel a 2 x 2 block from (F, F) to (F + 5, F + 3).
const ViewLayout kSmall{3, 2, 2, 0, {}};
const Picture kGlass{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000001}};

TEST(ViewLayoutTest, WindowHoldsTheScaledGlassInItsFrameAndTwoStatusLines) {
    EXPECT_EQ(kSmall.width(), 6 + 2 * F);
    EXPECT_EQ(kSmall.height(), 4 + 2 * F + 2 * ViewLayout::kStatusLine);
    EXPECT_EQ(kSmall.status_top(), 4 + 2 * F);
}

// Whole-number division makes a block of points one glass pixel: 5 / 2 = 2 and 3 / 2 = 1. A point
// just left of the glass has to be refused before dividing, since -1 / 2 is 0 in C++ and would
// pass for column 0.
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

// Each axis is clamped by itself: (-40, 500) gives column 0 and row 1. Unlike glass_point, this
// gives a pixel for points off the glass too.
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

// Both sides must be at most 400 for scale 2: 400 x 400 still gets it, while 401 x 100 does not,
// although its height is small.
TEST(ViewLayoutTest, SmallPanelsAreShownLargerByDefault) {
    struct Case {
        int width, height, scale;
    } cases[] = {{240, 320, 2}, {320, 240, 2}, {400, 400, 2}, {480, 640, 1}, {640, 240, 1}, {401, 100, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(cesim::default_view_scale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

// view_frame makes the surround and put_glass then fills in the blocks, so both need the same
// layout. A false result of compare_pictures means the pictures agree.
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

// The 3 x 2 glass of a screen turned on it: shown upright, its rows as the screen's. At 90 the
// screen's top stands at the glass's left, so the window shows the glass's left column as its top
// row, read from the glass's bottom up.
TEST(ViewPictureTest, TurnedGlassIsShownUprightAndTapsLandOnTheGlass) {
    // The rows are worked out by hand from kGlass. At 90 its left column read upwards, 0x123456
    // then 0xFF0000, is the first row; at 180 all six stand in reverse; at 270 the right column
    // read downwards, 0x0000FF then 0x000001, comes first.
    struct Case {
        int turn;
        std::vector<uint32_t> shown; // row by row
        int width;
    } cases[] = {
        {90, {0x123456, 0xFF0000, 0xFFFFFF, 0x00FF00, 0x000001, 0x0000FF}, 2},
        {180, {0x000001, 0xFFFFFF, 0x123456, 0x0000FF, 0x00FF00, 0xFF0000}, 3},
        {270, {0x0000FF, 0x000001, 0x00FF00, 0xFFFFFF, 0xFF0000, 0x123456}, 2},
    };
    for (const Case& c : cases) {
        ViewLayout layout{3, 2, 2, c.turn, {}};
        EXPECT_EQ(layout.shown_width(), c.width) << c.turn;
        Picture window = cesim::view_frame(layout, "", "");
        cesim::put_glass(layout, kGlass, window);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            int x = int(i) % c.width, y = int(i) / c.width;
            // The + 1 reads the lower right point of the 2 x 2 block, and the tap below uses its
            // upper left, so both ends of the block are checked.
            EXPECT_EQ(window.at(F + 2 * x + 1, F + 2 * y + 1), c.shown[i])
                << c.turn << ": (" << x << ", " << y << ")";
            // A tap on what the window shows there lands on the glass pixel that shows it.
            auto tapped = layout.glass_point(F + 2 * x, F + 2 * y);
            ASSERT_TRUE(tapped);
            EXPECT_EQ(kGlass.at(tapped->x, tapped->y), c.shown[i]) << c.turn;
        }
        // F12 keeps the glass as it is, whatever the window shows.
        EXPECT_FALSE(
            cesim::compare_pictures(cesim::glass_of_view(layout, window), cesim::enlarged(kGlass, 2)))
            << c.turn;
    }
}

// Each monitor's pane stands beside the glass, the next under it, shrunk to fit.
TEST(ViewPictureTest, MonitorsHaveTheirPanesBesideTheGlass) {
    // 1281 halved and rounded up is 641, one more than the 640 shown unshrunk here, so the shrink
    // goes to 3 and 1281 / 3 = 427.
    EXPECT_EQ(cesim::monitor_pane(640, 480).shrink, 1);
    EXPECT_EQ(cesim::monitor_pane(1024, 768).shrink, 2);
    EXPECT_EQ(cesim::monitor_pane(1024, 768).pane_width(), 512);
    EXPECT_EQ(cesim::monitor_pane(1281, 100).pane_width(), 427) << "shrunk by 3, the last column kept";
    // Panes of 4 x 2 and 2 x 3 stand in one column behind the glass's right frame. The column is
    // as wide as the widest pane, 4, with one more frame at its right.
    ViewLayout layout{3, 2, 2, 0, {cesim::monitor_pane(4, 2), cesim::monitor_pane(2, 3)}};
    EXPECT_EQ(layout.pane_left(), 6 + 2 * F);
    EXPECT_EQ(layout.width(), 6 + 2 * F + 4 + F);
    EXPECT_EQ(layout.pane_top(1), F + 2 + F);
    // The panes need 2 + F + 3 rows between the outer frames against the glass's 4, so they decide
    // where the status lines begin.
    EXPECT_EQ(layout.status_top(), 2 + F + 3 + 2 * F) << "the panes are taller than the glass";
    Picture window = cesim::view_frame(layout, "", "");
    // A 3 x 1 picture in a 4 x 2 pane leaves column 3 and row 1 over, and those must come out
    // black.
    cesim::put_monitor(layout, 0, Picture{3, 1, {0x010203, 0x040506, 0x070809}}, window);
    int left = layout.pane_left();
    EXPECT_EQ(window.at(left, F), 0x010203u);
    EXPECT_EQ(window.at(left + 2, F), 0x070809u);
    EXPECT_EQ(window.at(left + 3, F), 0u) << "beyond the monitor's picture: black";
    EXPECT_EQ(window.at(left, F + 1), 0u);
}

TEST(ViewPictureTest, GlassOfAnotherSizeShowsDark) {
    Picture window = cesim::view_frame(kSmall, "", "");
    // The glass is drawn first, so the darkness read back below comes from the second call and not
    // from an untouched window.
    cesim::put_glass(kSmall, kGlass, window);
    cesim::put_glass(kSmall, Picture{}, window); // the panel is gone during a reset
    Picture glass = cesim::glass_of_view(kSmall, window);
    for (uint32_t p : glass.pixels)
        ASSERT_EQ(p, 0u);
}

TEST(ViewPictureTest, StatusLinesAreWrittenUnderTheGlass) {
    ViewLayout layout{40, 10, 1, 0, {}};
    Picture blank = cesim::view_frame(layout, "", "");
    Picture status = cesim::view_frame(layout, "own driver DDI.DLL, 240 x 320", "");
    Picture message = cesim::view_frame(layout, "", "F12 screenshot");
    // Counts the points from row TOP up to but without BOTTOM that differ from the bezel. The
    // blank window gives 0 over its whole height, so view_frame leaves the glass area in the bezel
    // colour until put_glass fills it.
    auto inked = [&](const Picture& p, int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < p.width; ++x)
                count += p.at(x, y) != ViewLayout::kBezel;
        return count;
    };
    // The band of the first line begins half a frame above status_top and the second follows it
    // directly. The status text must stay out of the second band, and the message out of
    // everything above it.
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

// A configuration alone does not mean a virtual screen: with LX_OPTION_DISABLED the line names the
// driver and the display's own size. Equal zooms are written once, unequal ones as 50 x 100, and
// the fit modes are recognised from ZoomX while ZoomY is 0.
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
        {product, running(800, 600, 0, LX_ZOOM_FIT_WIDTH, 0), "virtual 800 x 600, 0\u00B0, fit width"},
        {product, running(800, 600, 0, LX_ZOOM_FIT_HEIGHT, 0), "virtual 800 x 600, 0\u00B0, fit height"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cesim::status_text(c.display, c.running ? &*c.running : nullptr), c.line);
}

// Letters arrive as lower-case key codes but go out as upper-case virtual keys: SDLK_a gives 'A'.
// Both Return keys share VK_RETURN and both Shift keys VK_SHIFT. A key without a role, such as F3,
// gives None and 0.
TEST(ViewKeysTest, ArrowsAndReturnAreTheDevicesKeysAndTheViewKeepsItsOwn) {
    struct Case {
        SDL_Keycode key;
        cesim::ViewAction action;
        UINT virtual_key;
        bool printable = false;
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
        // Printable keys are the device's, as its keyboard driver sends them.
        {SDLK_a, cesim::ViewAction::DeviceKey, 'A', true},
        {SDLK_z, cesim::ViewAction::DeviceKey, 'Z', true},
        {SDLK_7, cesim::ViewAction::DeviceKey, '7', true},
        {SDLK_SPACE, cesim::ViewAction::DeviceKey, VK_SPACE, true},
        {SDLK_SEMICOLON, cesim::ViewAction::DeviceKey, VK_OEM_1, true},
        {SDLK_SLASH, cesim::ViewAction::DeviceKey, VK_OEM_2, true},
        {SDLK_QUOTE, cesim::ViewAction::DeviceKey, VK_OEM_7, true},
        {SDLK_EQUALS, cesim::ViewAction::DeviceKey, VK_OEM_PLUS, true},
        // Shift goes to the device, which makes the shifted characters of its keys.
        {SDLK_LSHIFT, cesim::ViewAction::DeviceKey, VK_SHIFT},
        {SDLK_RSHIFT, cesim::ViewAction::DeviceKey, VK_SHIFT},
        {SDLK_F3, cesim::ViewAction::None, 0},
    };
    for (const Case& c : cases) {
        cesim::ViewKey key = cesim::view_key(c.key);
        EXPECT_EQ(key.action, c.action) << "key " << c.key;
        EXPECT_EQ(key.virtual_key, c.virtual_key) << "key " << c.key;
        EXPECT_EQ(key.printable, c.printable) << "key " << c.key;
    }
}

// A value may be the next word or follow an equals sign. Scale 0 means that none was given; it
// cannot be typed, since 0 is refused below.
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

// What --record writes: waits in device time between steps, and an answer the device asked for
// queued before the input that made it ask.
TEST(ViewRecordTest, StepsComeAfterWaitsAndAnswersBeforeTheirInput) {
    // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/cesim-record-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string path = std::string(folder) + "/rec.txt";
    cesim::Recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(path, error)) << error;
    // 1000 is the device time that the first wait is counted from: the press at 1250 gives wait
    // 250.
    recorder.begin("cesim run rec.txt", {"boot"}, 1000);
    // The true marks an input whose answers may still come. Those go in front of it and its wait,
    // even when release has been recorded in between; release happens at the same time, so it gets
    // no wait of its own.
    recorder.step("press 10 20", 1250, true);
    recorder.step("release", 1250);
    recorder.answered("answer menu --open"); // the press opened a menu kept open
    // The next marked input begins a new group: its answers land between release and wait 50,
    // which is 1300 - 1250, in the order they came.
    recorder.step("key a down", 1300, true);
    recorder.answered("answer msgbox OK");
    recorder.answered("answer msgbox Cancel"); // a second box of the same key
    recorder.step("reset", 2000);
    // After a reset the next wait is counted from 0, as the device's clock starts again: the shot
    // at 150 gives wait 150 and not a span back from 2000.
    recorder.reset_done();
    recorder.step("shot panel view-1.png --scale 2 --lit", 150);
    // The recorder is still open here, so what it has recorded must already have reached the file.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Drops the heading before the first step, which is not compared. Without a boot line find
    // gives npos and substr throws, which fails the test.
    std::string body = text.str().substr(text.str().find("boot\n"));
    EXPECT_EQ(body, "boot\n# What the person did in the view, at the device times it was done.\n"
                    "answer menu --open\nwait 250\npress 10 20\nrelease\n"
                    "answer msgbox OK\nanswer msgbox Cancel\nwait 50\nkey a down\n"
                    "wait 700\nreset\nwait 150\nshot panel view-1.png --scale 2 --lit\n");
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(recorder.open(std::string(folder) + "/gone/rec.txt", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

} // namespace
