// Overlays among threads: the overlay thread redraws on a move and stops on request; the pointer
// moved across a turned and scaled screen while other threads draw leaves exactly the picture
// plus the overlays at their last places on the glass, without deadlock.
#include "overlay_test_fixture.h"
#include "stress_threads.h"

#include <cehost/clock.h>
#include <cehost/system.h>

#include <ce/system.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace overlaytest {
namespace {

using namespace std::chrono_literals;

// 32 x 24 at 90 degrees on a 12 x 16 panel at half size: turned and scaled both.
constexpr View kTurnedHalf = {32, 24, 90, 12, 16, 0, 50};

using stresstest::Ticker;

class OverlayThreadTest : public OverlayTest {
  protected:
    void TearDown() override {
        OverlayTest::TearDown();
        cehost::set_api_ready(SH_SHELL, false);
    }

    // The turned, scaled screen with the whole view on the glass.
    void activate_and_refresh() {
        activate(kTurnedHalf);
        RECTL view = {driver_->ViewRect.left, driver_->ViewRect.top, driver_->ViewRect.right,
                      driver_->ViewRect.bottom};
        driver_->RefreshRect(&view);
        clear_blits();
    }

    // Lets the overlay thread past its start-up waits: the shell ready, then a second of settling.
    void start_thread() {
        cehost::set_api_ready(SH_SHELL, true);
        for (int i = 0; i < 8; ++i) {
            cehost::wait_device_idle();
            cehost::advance_clock(500);
        }
        cehost::wait_device_idle();
    }

    // Until the overlay thread has taken the last wake-up of INDEX and finished drawing it.
    bool settled(ULONG index, std::chrono::milliseconds limit = 10s) {
        LXOverlay& o = driver_->Overlays[index];
        auto end = std::chrono::steady_clock::now() + limit;
        while (WaitForSingleObject(o.WakeEvent, 0) == WAIT_OBJECT_0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(100us);
        }
        // The thread resets the event under the Lock and draws before it lets go.
        LXSectionGuard hold(o.Lock);
        return true;
    }

    // The panel as the whole view's transfer of the frame buffer leaves it, with each overlay of
    // SHAPES drawn on top in index order at its position, placed and turned by hand: virtual
    // offset (dx, dy) from the hot spot is panel offset (dy, -dx) at 90 degrees, unscaled.
    std::vector<ULONG> expected_glass(const std::vector<std::pair<ULONG, const Shape*>>& shapes, POINT hot) {
        Pixels glass(panel_->width(), panel_->height(), kBpp);
        SURFOBJ* real = driver_->DeviceSurface;
        driver_->DeviceSurface = &glass.surface;
        g_record = false;
        RECTL view = {driver_->ViewRect.left, driver_->ViewRect.top, driver_->ViewRect.right,
                      driver_->ViewRect.bottom};
        driver_->RefreshRect(&view);
        g_record = true;
        driver_->DeviceSurface = real;
        for (auto [index, shape] : shapes) {
            LONG x = 0, y = 0;
            driver_->GetOverlayPosition(index, &x, &y);
            POINT at{x, y}, q{};
            driver_->TransformPoint(&q, &at, 1);
            const LONG w = shape->mask.width();
            for (LONG iy = 0; iy < w; ++iy)
                for (LONG ix = 0; ix < w; ++ix) {
                    LONG px = q.x + (iy - hot.y), py = q.y - (ix - hot.x);
                    if (px < 0 || py < 0 || px >= glass.width() || py >= glass.height()) continue;
                    if (!shape->transparent(ix, iy)) glass.put(px, py, shape->colour.get(ix, iy));
                }
        }
        return glass.all();
    }

    // Fills and screen-to-screen copies at even virtual coordinates, so each changed area is a
    // whole number of the panel's pixels; every call draws on the screen.
    void draw_a_while(unsigned seed, int calls, LONG largest = 8) {
        unsigned state = seed;
        auto next = [&state](unsigned range) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % range;
        };
        for (int i = 0; i < calls; ++i) {
            LONG left = LONG(next(14)) * 2, top = LONG(next(10)) * 2;
            LONG right = left + 2 + LONG(next(unsigned(largest / 2))) * 2;
            LONG bottom = top + 2 + LONG(next(unsigned(largest / 2))) * 2;
            RECTL rect{left, top, right < 32 ? right : 32, bottom < 24 ? bottom : 24};
            if (next(3) == 0) {
                POINTL from{LONG(next(8)) * 2, LONG(next(6)) * 2};
                driver_->DrvBitBlt(driver_->PrimarySurface, driver_->PrimarySurface, nullptr, nullptr,
                                   nullptr, &rect, &from, nullptr, nullptr, nullptr, 0xCCCC);
            } else {
                BRUSHOBJ brush{0x010000u * (seed + 1) + ULONG(i), nullptr, 0};
                driver_->DrvBitBlt(driver_->PrimarySurface, nullptr, nullptr, nullptr, nullptr, &rect,
                                   nullptr, nullptr, &brush, nullptr, kSolidFill);
            }
        }
    }

    // The pointer across the whole screen and a little beyond its edges, STEPS moves PAUSE apart.
    void move_a_while(int steps, std::chrono::microseconds pause = 0us) {
        for (int s = 0; s < steps; ++s) {
            driver_->MoveOverlay(1, LONG((s * 7) % 36) - 2, LONG((s * 5) % 28) - 2);
            if (pause.count()) std::this_thread::sleep_for(pause);
        }
    }
};

TEST_F(OverlayThreadTest, TheThreadDrawsAMovedOverlayOnlyOnceTheShellIsReadyAndStopsOnRequest) {
    activate_and_refresh();
    Shape pointer(3, 500);
    ASSERT_EQ(set_shape(1, pointer, 0, 0, 4, 4), 2u);
    driver_->Overlays[1].Enabled = TRUE;
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(driver_->Overlays[1].Visible) << "drawn before the shell was ready";

    start_thread();
    driver_->MoveOverlay(1, 6, 2);
    ASSERT_TRUE(settled(1));
    EXPECT_TRUE(driver_->Overlays[1].Visible);
    EXPECT_EQ(panel_->all(), expected_glass({{1, &pointer}}, {0, 0}));

    driver_->StopOverlayThread();
    EXPECT_EQ(driver_->OverlayThread, nullptr);
    clear_blits();
    driver_->MoveOverlay(1, 10, 10);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(blits().empty()) << "a stopped thread drew";
}

TEST_F(OverlayThreadTest, MovingThePointerWhileAnotherThreadDrawsLeavesThePictureAndThePointerOnly) {
    activate_and_refresh();
    ASSERT_EQ(driver_->RelativeRotation, 90);
    ASSERT_TRUE(driver_->Scaling);
    g_record = false;
    Shape pointer(4, 0x700000, {{0, 3}, {3, 0}, {3, 3}});
    ASSERT_EQ(set_shape(1, pointer, 0, 0, 0, 0), 2u);
    driver_->SetOverlayEnabled(1, TRUE);
    start_thread();
    // Each round ends where the pointer stands still, and the glass is looked at there.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        {
            Ticker ticker;
            std::atomic<bool> moving{true};
            // Single panel pixels, so that a pixel the pointer left behind is seldom drawn over.
            std::thread drawer([this, &moving, round] {
                for (unsigned call = 0; moving; ++call)
                    draw_a_while(unsigned(round) * 100000u + call, 1, 2);
            });
            std::thread mover([this, &moving, round] {
                move_a_while(1000 + 101 * round, 20us);
                moving = false;
            });
            drawer.join();
            mover.join();
            ASSERT_TRUE(settled(1));
        }
        ASSERT_EQ(panel_->all(), expected_glass({{1, &pointer}}, {0, 0}));
    }
}

// Several drawing threads, the overlay thread and a moving pointer over the control overlay;
// run by itself under helgrind or drd (CTest label "locks").
TEST_F(OverlayThreadTest, StressSeveralDrawersAndTheMovingPointerFinishWithThePictureAndBothOverlays) {
    activate_and_refresh();
    g_record = false;
    Shape control(5, 0x300000, {{2, 2}}), pointer(4, 0x700000, {{0, 3}, {3, 0}});
    ASSERT_EQ(set_shape(0, control, 0, 0, 12, 8), 2u);
    ASSERT_EQ(set_shape(1, pointer, 0, 0, 0, 0), 2u);
    driver_->SetOverlayEnabled(-1, TRUE);
    start_thread();

    {
        stresstest::Watchdog watchdog("overlay stress", 300);
        Ticker ticker;
        std::vector<std::thread> threads;
        for (unsigned seed = 1; seed <= 3; ++seed)
            threads.emplace_back([this, seed] { draw_a_while(seed, 1000); });
        threads.emplace_back([this] { move_a_while(3000); });
        for (std::thread& t : threads)
            t.join();
        EXPECT_TRUE(settled(0));
        EXPECT_TRUE(settled(1));
    }
    EXPECT_TRUE(driver_->Overlays[0].Visible && driver_->Overlays[1].Visible);
    EXPECT_EQ(panel_->all(), expected_glass({{0, &control}, {1, &pointer}}, {0, 0}));
}

} // namespace
} // namespace overlaytest
