// Mirroring onto an external display, on the running 8 x 6 screen of the escape fixture: which
// rectangle a change copies, the hooks, the panel's two mirroring escapes, the check after a
// configuration change, the stop, the retry thread of a display that never connects, and the
// pointer overlay repeated there.
#include "escape_fixture.h"
#include "test_pixels.h"

#include "config/escape_codes.h"
#include "engine/engine_callbacks.h"
#include "devices/input/input_callbacks.h"
#include "devices/catalogue.h"

#include <cehost/clock.h>
#include <cehost/system.h>

#include <ce/system.h>

#include <optional>

namespace {

using escapetest::kVirtualHeight;
using escapetest::kVirtualWidth;

// Checks how drawing, overlay changes and configuration changes on the panel's driver are passed
// on to a second driver object for the external display. RecordingExternal takes that place: it
// draws nothing and notes each blit, path, escape and overlay call. A test normally calls
// connect(), which puts the recorder into driver_->External, then acts on driver_ and reads the
// recorder's lists. The link has to be cut again before the fixture shuts the driver down. The
// retry test leaves the recorder out and moves the emulated clock instead.
constexpr DWORD kVoyager = 2000;
// Used both as the mode the panel's configuration asks for and as the recorder's own mode, so the
// two match until a test changes one of them.
constexpr LXVideoMode kExternalMode = {sizeof(LXVideoMode), LX_OUTPUT_VGA, 640, 480, 0, 16, 60};

// One recorded DrvAnyBlt call. Rectangles are copied, as the caller's may be gone after the call;
// surfaces and the translation are kept as addresses and serve only for comparing identity.
struct Blit {
    SURFOBJ* target;
    SURFOBJ* source;
    XLATEOBJ* xlate;
    RECTL target_rect;
    std::optional<RECTL> source_rect;
    ULONG solid_colour;
    ROP4 rop4;
};

// An external instance that keeps what it was asked to draw.
class RecordingExternal : public CLXVideoDriver {
  public:
    // The view is as large as the virtual screen, 8 x 6, and not as the 640 x 480 mode, so a
    // rectangle copied one to one has the same coordinates on both sides. The surface's dhsurf
    // points back to this object, which ties the surface to its driver.
    RecordingExternal() : CLXVideoDriver(nullptr) {
        DeviceType = kVoyager;
        PrimarySurface = &screen_;
        screen_.dhsurf = reinterpret_cast<DHSURF>(this);
        ViewRect = {0, 0, kVirtualWidth, kVirtualHeight};
        Config.Width = kVirtualWidth;
        Config.Height = kVirtualHeight;
        Config.PhysicalMode = kExternalMode;
        Config.Bpp = 16;
    }
    BOOL DrvAnyBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ*, CLIPOBJ*, XLATEOBJ* xlate, POINTL*,
                   RECTL* target_rect, RECTL* source_rect, POINTL*, BRUSHOBJ* brush, POINTL*, ROP4 rop4,
                   ULONG, ULONG) override {
        // A call without a brush is noted as ~0u, so that it differs from a black brush, whose
        // colour is 0. The target rectangle must not be null; the source rectangle may be.
        Blit b{target, source, xlate, *target_rect, std::nullopt, brush ? brush->iSolidColor : ~0u, rop4};
        if (source_rect) b.source_rect = *source_rect;
        blits.push_back(b);
        return TRUE;
    }
    // Keeps the path's address, enough to show that the panel's very path object was passed on.
    BOOL DrvFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) override {
        paths.push_back({target, path});
        return TRUE;
    }
    ULONG DrvEscape(DHPDEV, SURFOBJ*, ULONG code, ULONG, PVOID, ULONG, PVOID) override {
        escapes.push_back(code);
        return 1;
    }
    // The tests expect the same answer, 2, from the panel's own SetOverlayShape, whether or not a
    // display is connected.
    ULONG SetOverlayShape(ULONG index, SURFOBJ* mask, SURFOBJ* colour, XLATEOBJ* xlate, LONG hot_x,
                          LONG hot_y, LONG x, LONG y) override {
        shapes.push_back({index, mask, colour, xlate, {hot_x, hot_y}, {x, y}});
        return 2;
    }
    BOOL SetOverlayCursor(ULONG index, DWORD cursor_id) override {
        cursors.push_back({index, cursor_id});
        return TRUE;
    }
    void MoveOverlay(ULONG index, LONG x, LONG y) override { moves.push_back({index, {x, y}}); }

    struct Shape {
        ULONG index;
        SURFOBJ* mask;
        SURFOBJ* colour;
        XLATEOBJ* xlate;
        POINT hot_spot, at;
    };
    std::vector<Blit> blits;
    std::vector<std::pair<SURFOBJ*, PATHOBJ*>> paths;
    std::vector<ULONG> escapes;
    std::vector<Shape> shapes;
    std::vector<std::pair<ULONG, DWORD>> cursors;
    std::vector<std::pair<ULONG, POINT>> moves;

  private:
    // Has no pixels behind it, as the recorder never draws. PrimarySurface points at this member,
    // so the object must not be copied or moved.
    SURFOBJ screen_{};
};

bool same_rect(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text(const RECTL& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

class MirrorTest : public escapetest::RunningScreen {
  protected:
    void SetUp() override {
        RunningScreen::SetUp();
        // After a failed set-up driver_ may not exist, so it is not touched.
        if (HasFatalFailure()) return;
        // Only the configuration names an external display here. External stays null until
        // connect(), and some tests depend on that first state.
        driver_->Config.ExtDisplayDevice = kVoyager;
        driver_->Config.ExtPhysicalMode = kExternalMode;
    }
    void TearDown() override {
        // The fixture's PDEV disable stops mirroring; the recorder is gone by then.
        forget_external();
        RunningScreen::TearDown();
    }
    // The recorder as the connected external instance, with the trivial translation.
    void connect() {
        // Sets the link directly instead of going through the driver's own way of connecting. It
        // can be called again after a stop, to check a second way of ending the mirroring.
        driver_->External = &external_;
        driver_->MirrorXlate = LXTrivialTranslation();
    }
    void forget_external() {
        // Tear-down runs even when set-up failed, so driver_ can be null here.
        if (driver_) driver_->External = nullptr;
    }

    RecordingExternal external_;
};

// The clip's bounds count only when a complexity is given; without one the test passes no clip
// object at all.
struct RectCase {
    const char* what;
    std::optional<BYTE> clip; // complexity, or no clip object
    RECTL clip_bounds;
    std::optional<RECTL> rect;
    RECT view;                   // the external instance's view
    std::optional<RECTL> copied; // the one rectangle copied, or none
};

constexpr RECT kFullView = {0, 0, kVirtualWidth, kVirtualHeight};

// Rectangles meet by the larger left and top and the smaller right and bottom: clip (0,0,4,4) with
// (2,2,6,6) gives (2,2,4,4). Right and bottom are exclusive, so (6,5,8,6) beside a view ending at
// 6 leaves nothing. A trivial clip's bounds are not used, even where no rectangle is given,
// whereas no clip and no rectangle means the whole view.
const RectCase kRectCases[] = {
    {"trivial clip: the rectangle",
     DC_TRIVIAL,
     {0, 0, 0, 0},
     RECTL{1, 1, 3, 3},
     kFullView,
     RECTL{1, 1, 3, 3}},
    {"trivial clip without a rectangle: nothing",
     DC_TRIVIAL,
     {0, 0, 8, 6},
     std::nullopt,
     kFullView,
     std::nullopt},
    {"rectangle clip: its bounds within the rectangle",
     DC_RECT,
     {0, 0, 4, 4},
     RECTL{2, 2, 6, 6},
     kFullView,
     RECTL{2, 2, 4, 4}},
    {"complex clip without a rectangle: its bounds",
     DC_COMPLEX,
     {1, 0, 5, 6},
     std::nullopt,
     kFullView,
     RECTL{1, 0, 5, 6}},
    {"clip bounds apart from the rectangle: nothing",
     DC_RECT,
     {0, 0, 2, 2},
     RECTL{3, 3, 5, 5},
     kFullView,
     std::nullopt},
    {"no clip: the rectangle cut by the view",
     std::nullopt,
     {},
     RECTL{6, 4, 10, 9},
     kFullView,
     RECTL{6, 4, 8, 6}},
    {"no clip, no rectangle: the external view",
     std::nullopt,
     {},
     std::nullopt,
     {2, 1, 6, 5},
     RECTL{2, 1, 6, 5}},
    {"clip bounds cut by the external view",
     DC_COMPLEX,
     {0, 0, 8, 6},
     std::nullopt,
     {2, 1, 6, 5},
     RECTL{2, 1, 6, 5}},
    {"rectangle outside the external view: nothing",
     std::nullopt,
     {},
     RECTL{6, 5, 8, 6},
     {2, 1, 6, 5},
     std::nullopt},
};

TEST_F(MirrorTest, MirrorRectsCopiesOneRectangleByTheClipRules) {
    connect();
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that entry 0 is the copy this case made.
        external_.blits.clear();
        external_.ViewRect = c.view;
        CLIPOBJ clip{};
        if (c.clip) {
            clip.iDComplexity = *c.clip;
            clip.rclBounds = c.clip_bounds;
        }
        // The table is const and MirrorRects takes a pointer to a changeable rectangle, so it gets
        // a copy.
        std::optional<RECTL> rect = c.rect;
        ULONG copies = driver_->MirrorRects(screen_, c.clip ? &clip : nullptr, rect ? &*rect : nullptr);
        // The return value is the number of copies made and has to agree with what the recorder
        // saw. Both are asserted, because entry 0 is read next.
        ASSERT_EQ(copies, c.copied ? 1u : 0u);
        ASSERT_EQ(external_.blits.size(), copies);
        if (!c.copied) continue;
        const Blit& b = external_.blits[0];
        EXPECT_TRUE(same_rect(b.target_rect, *c.copied)) << text(b.target_rect);
        ASSERT_TRUE(b.source_rect);
        // Source and target are the same rectangle: the copy neither moves nor scales.
        EXPECT_TRUE(same_rect(*b.source_rect, *c.copied)) << text(*b.source_rect);
        EXPECT_EQ(b.target, external_.PrimarySurface);
        EXPECT_EQ(b.source, driver_->RenderTarget);
        EXPECT_EQ(b.xlate, LXTrivialTranslation());
        // 0xCCCC is the plain source copy, without brush or mask.
        EXPECT_EQ(b.rop4, 0xCCCCu);
    }
}

TEST_F(MirrorTest, NothingIsCopiedForAnotherSurfaceOrWithoutAnExternalDevice) {
    connect();
    RECTL rect = {0, 0, 2, 2};
    SURFOBJ other{};
    // A dhsurf that does not lead to the panel's driver makes this a foreign surface.
    other.dhsurf = reinterpret_cast<DHSURF>(&other);
    EXPECT_EQ(driver_->MirrorRects(&other, nullptr, &rect), 0u);
    // No surface stands for the screen.
    EXPECT_EQ(driver_->MirrorRects(nullptr, nullptr, &rect), 1u);
    // The recorder stays connected here, so the result shows that the configured device is checked
    // by itself. Each condition is put back before the next is tried, and of all these calls only
    // the one with no surface leaves a blit.
    driver_->Config.ExtDisplayDevice = 0;
    EXPECT_EQ(driver_->MirrorRects(screen_, nullptr, &rect), 0u);
    driver_->Config.ExtDisplayDevice = kVoyager;
    driver_->Activated = FALSE;
    EXPECT_EQ(driver_->MirrorRects(screen_, nullptr, &rect), 0u);
    driver_->Activated = TRUE;
    EXPECT_EQ(external_.blits.size(), 1u);
}

TEST_F(MirrorTest, DrawingOnTheScreenReachesTheExternalDisplay) {
    connect();
    // A paint copies its clip's bounds; a path is drawn again on the external screen.
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    clip.rclBounds = {1, 2, 4, 5};
    BRUSHOBJ brush{0x1234, nullptr, 0};
    // DrvPaint is given no target rectangle, so the clip's bounds are the only measure of what
    // changed.
    ASSERT_TRUE(driver_->DrvPaint(screen_, &clip, &brush, nullptr, 0x0D0D));
    ASSERT_EQ(external_.blits.size(), 1u);
    EXPECT_TRUE(same_rect(external_.blits[0].target_rect, {1, 2, 4, 5}));

    RECTL target = {0, 0, 3, 1};
    POINTL from = {0, 0};
    // This is the opposite case: no clip, so the target rectangle itself is copied. 0xF0F0 fills
    // with the brush and needs no source surface.
    ASSERT_TRUE(driver_->DrvBitBlt(screen_, nullptr, nullptr, nullptr, nullptr, &target, &from, nullptr,
                                   &brush, nullptr, 0xF0F0));
    ASSERT_EQ(external_.blits.size(), 2u);
    EXPECT_TRUE(same_rect(external_.blits[1].target_rect, target));

    // Drawing elsewhere stays there.
    SURFOBJ* bitmap = LXCreateSurface(nullptr, nullptr, nullptr, 4, 4, BMF_16BPP, LXSurfaceMemory::Heap);
    ASSERT_NE(bitmap, nullptr);
    // The same clip and brush as before, so only the surface can be the reason that the count
    // stays at 2.
    driver_->DrvPaint(bitmap, &clip, &brush, nullptr, 0x0D0D);
    LXFreeSurface(bitmap);
    EXPECT_EQ(external_.blits.size(), 2u);
}

TEST_F(MirrorTest, PathsAreDrawnAgainOrBetweenDepthsCopiedThroughTheClip) {
    connect();
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    clip.rclBounds = {2, 1, 5, 4};
    BRUSHOBJ brush{0x1234, nullptr, 0};
    PATHOBJ path{};
    // At equal depth, 16 bits on both sides, the external driver gets the path itself and no
    // pixels are copied as well; doing both would draw the change twice.
    ASSERT_TRUE(driver_->DrvFillPath(screen_, &path, &clip, &brush, nullptr, 0x0D0D, 0));
    ASSERT_EQ(external_.paths.size(), 1u);
    EXPECT_EQ(external_.paths[0].first, external_.PrimarySurface);
    EXPECT_EQ(external_.paths[0].second, &path);
    EXPECT_TRUE(external_.blits.empty());

    // At 8 bits the brush's colour would be another one there.
    external_.Config.Bpp = 8;
    // The depths now differ, so no second path is passed on. The finished pixels inside the clip's
    // bounds are copied instead.
    ASSERT_TRUE(driver_->DrvFillPath(screen_, &path, &clip, &brush, nullptr, 0x0D0D, 0));
    EXPECT_EQ(external_.paths.size(), 1u);
    ASSERT_EQ(external_.blits.size(), 1u);
    EXPECT_TRUE(same_rect(external_.blits[0].target_rect, {2, 1, 5, 4}));
}

TEST_F(MirrorTest, PanelEscapesRefreshTheWholeScreenOrAcceptAndDoNothing) {
    // Without a connected display the refresh still reports success, so the caller does not see an
    // error.
    EXPECT_EQ(escape(LX_ESC_MIRROR_REFRESH, 0, nullptr, 0, nullptr), 1u);
    connect();
    EXPECT_EQ(escape(LX_ESC_MIRROR_FREEZE, 0, nullptr, 0, nullptr), 1u);
    EXPECT_TRUE(external_.blits.empty());
    EXPECT_EQ(escape(LX_ESC_MIRROR_REFRESH, 0, nullptr, 0, nullptr), 1u);
    ASSERT_EQ(external_.blits.size(), 1u);
    EXPECT_TRUE(same_rect(external_.blits[0].target_rect, {0, 0, kVirtualWidth, kVirtualHeight}));
    EXPECT_EQ(external_.blits[0].source, driver_->VirtualFrameBuffer);
}

TEST_F(MirrorTest, StopPaintsTheExternalScreenBlackAndForgetsIt) {
    connect();
    // Stopping draws once more and only then drops the link, as the driver could not reach that
    // screen afterwards.
    driver_->StopExternalDisplay();
    EXPECT_EQ(driver_->External, nullptr);
    ASSERT_EQ(external_.blits.size(), 1u);
    const Blit& b = external_.blits[0];
    EXPECT_EQ(b.target, external_.PrimarySurface);
    // No source, the brush fill 0xF0F0 and colour 0 together make the black. The recorder would
    // show ~0u if no brush had been passed.
    EXPECT_EQ(b.source, nullptr);
    EXPECT_EQ(b.solid_colour, 0u);
    EXPECT_EQ(b.rop4, 0xF0F0u);
    EXPECT_TRUE(same_rect(b.target_rect, {0, 0, kVirtualWidth, kVirtualHeight}));
    // Nothing more reaches it.
    RECTL rect = {0, 0, 1, 1};
    // The configuration still names a device, so this call may try to connect anew. The return
    // value is therefore left alone and only the recorder's count matters.
    driver_->MirrorRects(screen_, nullptr, &rect);
    EXPECT_EQ(external_.blits.size(), 1u);
}

TEST_F(MirrorTest, ConfigurationChangeReachesTheSameDeviceInTheSameModeOnly) {
    connect();
    // Device and mode both match the configuration, so the display is kept and told of the change
    // by an escape.
    driver_->CheckExternalDisplay();
    EXPECT_EQ(external_.escapes, std::vector<ULONG>{LX_ESC_APPLY_CONFIGURATION});
    EXPECT_EQ(driver_->External, &external_);

    // Another mode (one byte of the 28 differs) ends the mirroring.
    driver_->Config.ExtPhysicalMode.Refresh = 75;
    driver_->CheckExternalDisplay();
    EXPECT_EQ(driver_->External, nullptr);
    // Still the one escape from before: a display about to be dropped is not told to apply the
    // configuration, it is only painted black.
    EXPECT_EQ(external_.escapes.size(), 1u);
    ASSERT_EQ(external_.blits.size(), 1u);
    EXPECT_EQ(external_.blits[0].rop4, 0xF0F0u);

    // Another device as well.
    driver_->Config.ExtPhysicalMode = kExternalMode;
    connect();
    // The mode was put back above, so the device type is now the only difference.
    external_.DeviceType = 3000;
    driver_->CheckExternalDisplay();
    EXPECT_EQ(driver_->External, nullptr);
}

TEST_F(MirrorTest, DisablingTheSurfaceAndThePdevStopMirroringFirst) {
    connect();
    LXDrvDisableSurface(driver_, pdev_);
    EXPECT_EQ(driver_->External, nullptr);
    ASSERT_EQ(external_.blits.size(), 1u);
    EXPECT_EQ(external_.blits[0].rop4, 0xF0F0u);
    // Connected again, so that the PDEV's own stop is tested and not what disabling the surface
    // left behind. The second black fill proves it.
    connect();
    LXDrvDisablePDEV(driver_, pdev_);
    // Already disabled, so the fixture must not do it again at tear-down.
    pdev_ = nullptr;
    EXPECT_EQ(driver_->External, nullptr);
    ASSERT_EQ(external_.blits.size(), 2u);
    EXPECT_EQ(external_.blits[1].rop4, 0xF0F0u);
}

// GWES may close the external display first (it does as it stops): the panel forgets it and draws
// nothing more there.
TEST_F(MirrorTest, AnExternalScreenClosedByGwesIsForgottenWithoutDrawing) {
    connect();
    // The display is named by its address. The link is cut without the black fill that a normal
    // stop makes, and the stop that follows finds nothing left to do.
    driver_->ExternalDisplayGone(&external_);
    EXPECT_EQ(driver_->External, nullptr);
    driver_->StopExternalDisplay();
    EXPECT_TRUE(external_.blits.empty());

    // The delete below is not told which panel to inform, so the test first makes sure that
    // driver_ is the registered one.
    ASSERT_EQ(CLXInternalDisplay::RegisteredPanel(), driver_);
    CLXVideoDriver* voyager = CreateDisplayDevice(LX_DEVICE_VOYAGER);
    ASSERT_NE(voyager, nullptr);
    driver_->External = voyager;
    // Deleting a real external device clears the panel's link by itself; otherwise External would
    // point at freed memory.
    delete voyager;
    EXPECT_EQ(driver_->External, nullptr);
}

// The pointer follows on the external display: its place, and its images made from the panel's
// own through the mirroring translation, or their loss; the on-screen control does not.
TEST_F(MirrorTest, OverlaysButTheControlAreRepeatedOnTheExternalDisplay) {
    enginetest::Pixels mask(3, 3, 1), colour(3, 3, 16);
    // Two separate objects, so that an address shows which translation was handed on: the one
    // given with the shape or the one kept for mirroring.
    XLATEOBJ gwes{}, mirroring{};
    const ULONG pointer = driver_->PointerOverlay, control = driver_->ControlOverlay;
    // Before the external display connects only the panel's pointer moves.
    driver_->MoveOverlay(pointer, 1, 1);
    ASSERT_EQ(driver_->SetOverlayShape(pointer, &mask.surface, &colour.surface, &gwes, 1, 2, -1, -1), 2u);
    EXPECT_TRUE(external_.moves.empty() && external_.shapes.empty());

    connect();
    // Takes the place of the trivial translation that connect() set.
    driver_->MirrorXlate = &mirroring;
    driver_->MoveOverlay(pointer, 3, 2);
    driver_->MoveOverlay(control, 5, 5);
    ASSERT_EQ(external_.moves.size(), 1u);
    EXPECT_EQ(external_.moves[0].first, pointer);
    EXPECT_EQ(external_.moves[0].second.x, 3);
    EXPECT_EQ(external_.moves[0].second.y, 2);
    LONG x = 0, y = 0;
    // The panel's own pointer moves as well; repeating the move does not replace it.
    ASSERT_TRUE(driver_->GetOverlayPosition(pointer, &x, &y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);

    external_.moves.clear();
    ASSERT_EQ(driver_->SetOverlayShape(pointer, &mask.surface, &colour.surface, &gwes, 2, 1, 4, 3), 2u);
    ASSERT_EQ(driver_->SetOverlayShape(control, &mask.surface, &colour.surface, &gwes, 0, 0, 1, 1), 2u);
    ASSERT_EQ(external_.shapes.size(), 1u);
    const RecordingExternal::Shape& shape = external_.shapes[0];
    const LXOverlay& o = driver_->Overlays[pointer];
    EXPECT_EQ(shape.index, pointer);
    // The external display gets the images the panel keeps in its overlay, not the surfaces passed
    // in by the caller, and so they come with the mirroring translation.
    EXPECT_EQ(shape.mask, o.Mask);
    EXPECT_EQ(shape.colour, o.Image);
    EXPECT_EQ(shape.xlate, &mirroring);
    EXPECT_EQ(shape.hot_spot.x, 2);
    EXPECT_EQ(shape.hot_spot.y, 1);
    EXPECT_EQ(shape.at.x, 4);
    EXPECT_EQ(shape.at.y, 3);

    // An icon that cannot be captured (these tests have no screen context) leaves the images here
    // and there as they were; a cursor or image of no icon (nor icons loaded) takes them away
    // there too.
    EXPECT_FALSE(driver_->SetOverlayCursor(pointer, 0x1234));
    EXPECT_TRUE(external_.cursors.empty());
    EXPECT_TRUE(driver_->SetOverlayImage(pointer, LX_OVERLAY_ICONS));
    EXPECT_TRUE(driver_->SetOverlayCursor(pointer, 0));
    EXPECT_TRUE(driver_->SetOverlayCursor(control, 0));
    // One entry comes from the image and one from the cursor, both passed on as cursor 0. The
    // control's cursor adds none.
    const std::vector<std::pair<ULONG, DWORD>> lost = {{pointer, 0}, {pointer, 0}};
    EXPECT_EQ(external_.cursors, lost);
    EXPECT_EQ(external_.shapes.size(), 1u);

    // The stylus moves it through the same operation.
    external_.moves.clear();
    LXMoveStylusPointer(*driver_, 2, 4);
    ASSERT_EQ(external_.moves.size(), 1u);
    EXPECT_EQ(external_.moves[0].second.x, 2);
    EXPECT_EQ(external_.moves[0].second.y, 4);

    // A scroll takes the panel's pointer along to another virtual place; the external one follows.
    external_.moves.clear();
    // The pointer stood at (2,4) after the stylus move; scrolling by (1,1) puts it at (3,5) on the
    // virtual screen.
    driver_->ScrollView(1, 1);
    ASSERT_TRUE(driver_->GetOverlayPosition(pointer, &x, &y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
    ASSERT_EQ(external_.moves.size(), 1u);
    EXPECT_EQ(external_.moves[0].second.x, 3);
    EXPECT_EQ(external_.moves[0].second.y, 5);
}

// The adapter is never ready here (the system's API sets are down), so every try fails.
TEST_F(MirrorTest, RetryThreadTriesEvery3000MillisecondsUntilStopped) {
    // The readiness outlives this test, so the old state is kept and put back at the end.
    const bool files_ready = IsAPIReady(SH_FILESYS_APIS);
    cehost::set_api_ready(SH_FILESYS_APIS, false);
    RECTL rect = {0, 0, 1, 1};
    // With no display connected, a change makes one try inside the call itself and, when that
    // fails, starts the thread for the later ones.
    EXPECT_EQ(driver_->MirrorRects(screen_, nullptr, &rect), 0u);
    EXPECT_EQ(driver_->ExternalTries, 1);
    ASSERT_NE(driver_->RetryThread, nullptr);
    // Drawing while the thread runs leaves the tries to it.
    EXPECT_EQ(driver_->MirrorRects(screen_, nullptr, &rect), 0u);
    EXPECT_EQ(driver_->ExternalTries, 1);

    // The thread has to be waiting before the clock moves, or the step could pass before its wait
    // began.
    ASSERT_TRUE(cehost::wait_device_idle());
    // One millisecond short of the period, so nothing may happen yet; the single step below
    // completes the 3000.
    cehost::advance_clock(2999);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(driver_->ExternalTries, 1);
    cehost::advance_clock(1);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(driver_->ExternalTries, 2);
    cehost::advance_clock(3000);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(driver_->ExternalTries, 3);

    driver_->StopExternalDisplay();
    // The handle can still be waited on after the stop, and the wait shows that the thread has
    // really ended.
    EXPECT_EQ(WaitForSingleObject(driver_->RetryThread, 5000), WAIT_OBJECT_0);
    // Three full periods, in which a thread still running would have tried again.
    cehost::advance_clock(9000);
    ASSERT_TRUE(cehost::wait_device_idle());
    EXPECT_EQ(driver_->ExternalTries, 3);

    // The next change starts over: one try at once, then a new thread.
    EXPECT_EQ(driver_->MirrorRects(screen_, nullptr, &rect), 0u);
    // The count goes on from 3 to 4; stopping does not set it back to 0.
    EXPECT_EQ(driver_->ExternalTries, 4);
    // A wait of 0 that times out means the new thread is still running.
    EXPECT_TRUE(WaitForSingleObject(driver_->RetryThread, 0) == WAIT_TIMEOUT);
    // Stopped before the file system is reported in its old state again, so that no thread is left
    // to try with it.
    driver_->StopExternalDisplay();
    cehost::set_api_ready(SH_FILESYS_APIS, files_ready);
}

} // namespace
