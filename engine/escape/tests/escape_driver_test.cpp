// The driver's escapes on a running virtual screen: what each code answers and does, what reaches
// the device driver, and the internal display's own codes.
#include "config/escape_codes.h"

#include "escape_fixture.h"

#include <config/store.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using escapetest::DeviceCall;
using escapetest::Guarded;
using escapetest::kVirtualHeight;
using escapetest::kVirtualWidth;
using escapetest::state_of;

bool same_rect(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

template <class T> T read_at(const std::vector<BYTE>& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class Escapes : public escapetest::RunningScreen {
  protected:
    std::vector<DeviceCall> device_calls(ULONG code) const {
        std::vector<DeviceCall> found;
        for (const DeviceCall& c : device_.calls)
            if (c.code == code) found.push_back(c);
        return found;
    }
};

TEST_F(Escapes, SupportQueryAnswersItsListAndForwardsEveryOtherQuery) {
    device_.answers.supported = {LX_ESC_RELOAD_ON_ROTATE, SETPOWERMANAGEMENT};
    struct Case {
        const char* name;
        ULONG queried;
        ULONG in_size;
        ULONG result;
        bool forwarded;
    } cases[] = {
        {"an escape of the list", LX_ESC_APPLY_CONFIGURATION, 4, 1, false},
        {"the rotation escape", DRVESC_SETSCREENROTATION, 4, 1, false},
        {"the GX record", GETGXINFO, 4, 1, false},
        {"an announced code no handler answers", LX_ESC_ANNOUNCED_SECOND, 4, 1, false},
        {"the panel's zoom at the next touch", LX_ESC_ZOOM_AT_NEXT_TOUCH, 4, 1, false},
        {"425003, handled but not listed", LX_ESC_RELOAD_ON_ROTATE, 4, escapetest::kSupportedAnswer, true},
        {"425004, the device does not know it", LX_ESC_STORE_VALUE, 4, 0, true},
        {"the video power escape", SETPOWERMANAGEMENT, 4, escapetest::kSupportedAnswer, true},
        {"the power manager's request", IOCTL_POWER_SET, 4, 0, true},
        {"the support query itself", QUERYESCSUPPORT, 4, 0, true},
        {"a listed code in an input of 8 bytes", LX_ESC_APPLY_CONFIGURATION, 8, 0, true},
        {"a listed code in an input of 3 bytes", LX_ESC_APPLY_CONFIGURATION, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_.calls.clear();
        ULONG input[2] = {c.queried, 0};
        EXPECT_EQ(escape(QUERYESCSUPPORT, c.in_size, input, 0, nullptr), c.result);
        auto queries = device_calls(QUERYESCSUPPORT);
        ASSERT_EQ(queries.size(), c.forwarded ? 1u : 0u);
        if (c.forwarded) {
            EXPECT_EQ(queries[0].in, static_cast<PVOID>(input));
            EXPECT_EQ(queries[0].in_size, c.in_size);
        }
    }
    device_.calls.clear();
    EXPECT_EQ(escape(QUERYESCSUPPORT, 4, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(device_calls(QUERYESCSUPPORT).size(), 1u) << "a query without its input is the device's";
}

TEST_F(Escapes, CodesNotInTheTableGoUnchangedToTheDevice) {
    for (ULONG code : {0x7000u, 425555u, LX_ESC_ANNOUNCED_FIRST, 6148u, ULONG(IOCTL_POWER_GET)}) {
        SCOPED_TRACE(code);
        device_.calls.clear();
        BYTE in[5] = {1, 2, 3, 4, 5};
        BYTE out[7] = {};
        EXPECT_EQ(escape(code, sizeof in, in, sizeof out, out), device_.answers.other_result);
        ASSERT_EQ(device_.calls.size(), 1u);
        const DeviceCall& c = device_.calls[0];
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.in, static_cast<PVOID>(in));
        EXPECT_EQ(c.in_size, sizeof in);
        EXPECT_EQ(c.out, static_cast<PVOID>(out));
        EXPECT_EQ(c.out_size, sizeof out);
    }
}

TEST_F(Escapes, ConstantsAndFlagsAreStoredAsGiven) {
    EXPECT_EQ(escape(LX_ESC_VERSION_QUERY, 0, nullptr, 0, nullptr), 3u);
    EXPECT_EQ(escape(LX_ESC_PRESENT, 0, nullptr, 0, nullptr), 3u);
    struct Case {
        ULONG code;
        BOOL CLXVideoDriver::*flag;
    } flags[] = {
        {LX_ESC_RELOAD_ON_ROTATE, &CLXVideoDriver::ReloadOnRotate},
        {LX_ESC_FREEZE_MODE, &CLXVideoDriver::ModeFrozen},
        {LX_ESC_DIRECT_ACCESS, &CLXVideoDriver::DirectAccess},
        {LX_ESC_DISABLE_KEYS, &CLXVideoDriver::KeysDisabled},
    };
    for (const Case& c : flags) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(escape_in(c.code, ULONG(7)), 1u);
        EXPECT_EQ(driver_->*c.flag, 7);
        EXPECT_EQ(escape_in(c.code, ULONG(0)), 1u);
        EXPECT_EQ(driver_->*c.flag, 0);
    }
    EXPECT_EQ(escape_in(LX_ESC_STORE_VALUE, ULONG(0xCAFE)), 1u);
    EXPECT_EQ(driver_->StoredEscapeValue, 0xCAFEu);
    EXPECT_EQ(escape(LX_ESC_SET_FLAG, 0, nullptr, 0, nullptr), 1u);
    EXPECT_TRUE(driver_->EscapeFlag);
    EXPECT_EQ(escape(LX_ESC_CLEAR_FLAG, 0, nullptr, 0, nullptr), 1u);
    EXPECT_FALSE(driver_->EscapeFlag);
    EXPECT_TRUE(device_.calls.empty());
}

TEST_F(Escapes, RecordsTheObjectKeepsAreCopiedOut) {
    LXConfiguration config{};
    EXPECT_EQ(escape_out(LX_ESC_CONFIGURATION, config), 1u);
    EXPECT_TRUE(escapetest::same_bytes(&config, &driver_->Config, sizeof config));
    EXPECT_EQ(config.Width, DWORD(kVirtualWidth));

    LXVideoMode mode{};
    EXPECT_EQ(escape_out(LX_ESC_PHYSICAL_MODE, mode), 1u);
    EXPECT_TRUE(escapetest::same_bytes(&mode, &driver_->Config.PhysicalMode, sizeof mode));
    EXPECT_EQ(mode.Width, DWORD(kFakeWidth));

    UINT_PTR address = 0;
    EXPECT_EQ(escape_out(LX_ESC_DRIVER_OBJECT, address), 1u);
    EXPECT_EQ(address, reinterpret_cast<UINT_PTR>(driver_));

    RECT view{};
    EXPECT_EQ(escape_out(LX_ESC_VIEW_RECT, view), 1u);
    EXPECT_EQ(view.left, 0);
    EXPECT_EQ(view.top, 0);
    EXPECT_EQ(view.right, kFakeWidth);
    EXPECT_EQ(view.bottom, kFakeHeight);
}

TEST_F(Escapes, GeometryDescribesTheFrameBuffer) {
    LXFrameBufferGeometry g{};
    EXPECT_EQ(escape_out(LX_ESC_FRAME_BUFFER_GEOMETRY, g), 1u);
    EXPECT_EQ(g.Width, 8u);
    EXPECT_EQ(g.Height, 6u);
    EXPECT_EQ(g.BytesPerPixel, 2u);
    EXPECT_EQ(g.Stride, 16);
    EXPECT_EQ(g.Bpp, 16u);
    EXPECT_EQ(g.Format, 0xA0u);
}

TEST(EscapeGeometry, FormatFlagsAndBytesPerPixelFollowTheDepth) {
    cetest::TestImage image;
    CLXVideoDriver* driver = new CLXVideoDriver(nullptr);
    ASSERT_NE(driver, nullptr);
    struct Case {
        DWORD bpp;
        DWORD bytes;
        DWORD format;
    } cases[] = {{1, 0, 0x10},  {4, 0, 0x10},  {8, 1, 0x10},   {12, 1, 0x220},
                 {15, 1, 0x60}, {16, 2, 0xA0}, {24, 3, 0x120}, {32, 4, 0x120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        driver->Config.Bpp = c.bpp;
        driver->Config.Width = 3;
        driver->Config.Height = 2;
        LXFrameBufferGeometry g{};
        EXPECT_EQ(driver->DrvEscape(nullptr, nullptr, LX_ESC_FRAME_BUFFER_GEOMETRY, 0, nullptr, sizeof g, &g),
                  1u);
        EXPECT_EQ(g.BytesPerPixel, c.bytes);
        EXPECT_EQ(g.Format, c.format);
        EXPECT_EQ(g.Bpp, c.bpp);
        EXPECT_EQ(g.Stride, 0) << "no frame buffer, no rows";
    }
    delete driver;
}

TEST(EscapeFrameBufferName, TheWholeNameWithItsZeroOrNothing) {
    cetest::TestImage image;
    struct Case {
        DWORD device_type;
        ULONG out_size;
        ULONG result;
        std::u16string name; // empty: the output stays as it was
    } cases[] = {
        {LX_DEVICE_INTERNAL, 42, 1, u"LXVirtualFrameBuffer"},
        {LX_DEVICE_INTERNAL, 100, 1, u"LXVirtualFrameBuffer"},
        {LX_DEVICE_INTERNAL, 41, 0, u""},
        {LX_DEVICE_INTERNAL, 0, 0, u""},
        {2000, 72, 1, u"LXVirtualFrameBufferExternalDisplay"},
        {2000, 71, 0, u""},
        {2000, 42, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device_type << " with " << c.out_size << " bytes");
        CLXVideoDriver* driver = new CLXVideoDriver(nullptr);
        ASSERT_NE(driver, nullptr);
        driver->DeviceType = c.device_type;
        Guarded out(c.out_size, 0xEE);
        SetLastError(0);
        EXPECT_EQ(driver->DrvEscape(nullptr, nullptr, LX_ESC_FRAME_BUFFER_NAME, 0, nullptr, c.out_size,
                                    c.out_size ? out.data() : nullptr),
                  c.result);
        EXPECT_TRUE(out.guards_intact());
        if (c.result) {
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data())), c.name);
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
            EXPECT_EQ(out.bytes(), std::vector<BYTE>(c.out_size, 0xEE));
        }
        delete driver;
    }
}

TEST_F(Escapes, RotationWordIsTheVirtualOrientationWithEveryAngleSupported) {
    struct Case {
        DWORD degrees;
        ULONG word;
    } cases[] = {{0, 0x700}, {90, 0x701}, {180, 0x702}, {270, 0x704}};
    for (const Case& c : cases) {
        driver_->Config.Orientation = c.degrees;
        ULONG word = 0;
        EXPECT_EQ(escape_out(DRVESC_GETSCREENROTATION, word), 0u);
        EXPECT_EQ(word, c.word) << c.degrees;
    }
    SetLastError(0);
    EXPECT_EQ(escape(DRVESC_GETSCREENROTATION, 0, nullptr, 0, nullptr), ULONG(-5));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(device_.calls.empty());
}

TEST_F(Escapes, DeviceRotationWordIsTheDevicesOwn) {
    device_.answers.rotation_word = 0x0302;
    ULONG word = 0;
    EXPECT_EQ(escape_out(LX_ESC_DEVICE_ROTATION, word), 1u);
    EXPECT_EQ(word, 0x0302u);
    ASSERT_EQ(device_calls(DRVESC_GETSCREENROTATION).size(), 1u);
}

TEST_F(Escapes, RotateWithABadCodeOrAFrozenModeChangesNothing) {
    auto before = state_of(*driver_);
    for (ULONG code : {3u, 5u, 8u, 90u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        SetLastError(0);
        EXPECT_EQ(escape(DRVESC_SETSCREENROTATION, code, nullptr, 0, nullptr), ULONG(-5));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_TRUE(state_of(*driver_) == before);
    }
    driver_->ModeFrozen = TRUE;
    before = state_of(*driver_);
    EXPECT_EQ(escape(DRVESC_SETSCREENROTATION, DMDO_90, nullptr, 0, nullptr), 0u);
    EXPECT_TRUE(state_of(*driver_) == before);
    EXPECT_TRUE(device_.calls.empty());
}

TEST_F(Escapes, RotateTurnsTheVirtualScreenSavesItAndTurnsThePanelAsFarAsItCan) {
    struct Case {
        const char* name;
        ULONG code;
        ULONG device_word;
        ULONG device_result;
        DWORD width, height, orientation;      // the virtual screen after it
        LONG device_request;                   // the device's rotation code asked for, -1 for none
        DWORD panel_w, panel_h, panel_degrees; // the physical mode after it
    } cases[] = {
        {"90 on a panel that cannot turn", DMDO_90, 0x00, 0, 6, 8, 90, -1, 4, 3, 0},
        {"90 on a panel that turns to 90", DMDO_90, 0x100, 0, 6, 8, 90, DMDO_90, 3, 4, 90},
        {"90 on a panel that turns only to 270", DMDO_90, 0x400, 0, 6, 8, 90, DMDO_0, 4, 3, 0},
        {"90 refused by the panel", DMDO_90, 0x700, ULONG(-2), 6, 8, 90, DMDO_90, 4, 3, 0},
        {"180 keeps the sides", DMDO_180, 0x702, 0, 8, 6, 180, DMDO_180, 4, 3, 180},
        {"0 again", DMDO_0, 0x700, 0, 8, 6, 0, DMDO_0, 4, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver_->Config = escapetest::virtual_configuration();
        driver_->Activated = TRUE;
        device_.calls.clear();
        device_.answers.rotation_word = c.device_word;
        device_.answers.rotate_result = c.device_result;
        EXPECT_EQ(escape(DRVESC_SETSCREENROTATION, c.code, nullptr, 0, nullptr), 0u);
        const LXConfiguration& config = driver_->Config;
        EXPECT_EQ(config.Width, c.width);
        EXPECT_EQ(config.Height, c.height);
        EXPECT_EQ(config.Orientation, c.orientation);
        EXPECT_FALSE(driver_->Activated) << "the next drawing activates the turned screen";
        auto requests = device_calls(DRVESC_SETSCREENROTATION);
        ASSERT_EQ(requests.size(), c.device_request < 0 ? 0u : 1u);
        if (c.device_request >= 0) {
            EXPECT_EQ(requests[0].in_size, ULONG(c.device_request));
        }
        EXPECT_EQ(config.PhysicalMode.Width, c.panel_w);
        EXPECT_EQ(config.PhysicalMode.Height, c.panel_h);
        EXPECT_EQ(config.PhysicalMode.Orientation, c.panel_degrees);
        // What was saved is the turned screen over the panel as it was before it turned.
        LXConfiguration stored{};
        ASSERT_TRUE(LXReadConfiguration(1, LXSpecialName(LX_NAME_CURRENT), &stored));
        EXPECT_EQ(stored.Width, c.width);
        EXPECT_EQ(stored.Height, c.height);
        EXPECT_EQ(stored.Orientation, c.orientation);
        EXPECT_EQ(stored.PhysicalMode.Orientation, 0u);
    }
}

// A stylus sample waits for TransformLock: the panel turns without it held.
TEST_F(Escapes, RotateAsksThePanelWithTransformLockFree) {
    device_.answers.rotation_word = 0x700;
    device_.probe = driver_;
    EXPECT_EQ(escape(DRVESC_SETSCREENROTATION, DMDO_90, nullptr, 0, nullptr), 0u);
    device_.probe = nullptr;
    ASSERT_EQ(device_.calls.size(), 2u);
    for (const escapetest::DeviceCall& call : device_.calls) {
        SCOPED_TRACE(call.code);
        EXPECT_TRUE(call.transform_lock_free);
    }
    EXPECT_EQ(driver_->Config.PhysicalMode.Orientation, 90u);
    EXPECT_EQ(driver_->Config.Orientation, 90u);
    EXPECT_FALSE(driver_->Activated);
}

TEST_F(Escapes, RotateWithReloadOnRotateTakesTheStoredConfiguration) {
    LXConfiguration turned = escapetest::virtual_configuration();
    turned.Width = 6;
    turned.Height = 8;
    turned.Orientation = 270;
    turned.Darken = 30;
    ASSERT_TRUE(host_.save_configuration(turned));
    driver_->ReloadOnRotate = TRUE;
    EXPECT_EQ(escape(DRVESC_SETSCREENROTATION, DMDO_270, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(driver_->Config.Width, 6u);
    EXPECT_EQ(driver_->Config.Orientation, 270u);
    EXPECT_EQ(driver_->Config.Darken, 30u);
    LXConfiguration stored{};
    ASSERT_TRUE(LXReadConfiguration(1, LXSpecialName(LX_NAME_CURRENT), &stored));
    EXPECT_TRUE(escapetest::same_bytes(&stored, &turned, sizeof stored)) << "nothing saved over it";
}

TEST_F(Escapes, ApplyConfigurationTakesTheStoredOneButKeepsThePhysicalMode) {
    LXConfiguration changed = escapetest::virtual_configuration();
    changed.Darken = 25;
    changed.PhysicalMode.Refresh = 75;
    changed.PhysicalMode.Width = 99;
    ASSERT_TRUE(host_.save_configuration(changed));
    LXVideoMode panel = driver_->Config.PhysicalMode;
    driver_->ScrollViewTo(2, 1);
    ASSERT_EQ(driver_->ViewRect.left, 2);
    EXPECT_EQ(escape(LX_ESC_APPLY_CONFIGURATION, 0, nullptr, 0, nullptr), 1u);
    EXPECT_EQ(driver_->Config.Darken, 25u);
    EXPECT_TRUE(escapetest::same_bytes(&driver_->Config.PhysicalMode, &panel, sizeof panel));
    EXPECT_TRUE(driver_->Activated);
    EXPECT_EQ(driver_->ViewRect.left, 0) << "activated afresh, the view starts at the top left";
    EXPECT_EQ(driver_->ViewRect.top, 0);
}

TEST_F(Escapes, ApplyConfigurationThatCannotBeReadKeepsTheScreenActive) {
    host_.delete_configuration();
    auto before = state_of(*driver_);
    SetLastError(0);
    EXPECT_EQ(escape(LX_ESC_APPLY_CONFIGURATION, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(driver_->Activated);
    EXPECT_TRUE(state_of(*driver_) == before);
}

TEST_F(Escapes, GxRecordIsTheDevicesOverAZeroedRecordUnlessDirectAccessGivesTheFrameBuffer) {
    Guarded out(140, 0xEE);
    EXPECT_EQ(escape(GETGXINFO, 0, nullptr, 140, out.data()), 1u);
    auto bytes = out.bytes();
    EXPECT_EQ(read_at<LONG>(bytes, 0), 100);
    EXPECT_EQ(read_at<ULONG>(bytes, 8), escapetest::kDeviceGxStride);
    for (size_t i = 4; i < 132; ++i) {
        bool device_wrote = i >= 8 && i < 12;
        EXPECT_EQ(bytes[i], device_wrote ? bytes[i] : 0) << "byte " << i;
    }
    for (size_t i = 132; i < 140; ++i)
        EXPECT_EQ(bytes[i], 0xEE) << "only 132 bytes are the record's";
    auto asked = device_calls(GETGXINFO);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].out_size, 132u);
    EXPECT_EQ(read_at<LONG>(asked[0].out_bytes, 0), 100) << "the device sees the zeroed record";

    driver_->DirectAccess = TRUE;
    Guarded direct(132, 0xEE);
    EXPECT_EQ(escape(GETGXINFO, 0, nullptr, 132, direct.data()), 1u);
    bytes = direct.bytes();
    const SURFOBJ* frame = driver_->VirtualFrameBuffer;
    EXPECT_EQ(read_at<LONG>(bytes, 0), 100);
    EXPECT_EQ(read_at<UINT_PTR>(bytes, 4), reinterpret_cast<UINT_PTR>(frame->pvScan0));
    EXPECT_EQ(read_at<LONG>(bytes, 8), frame->lDelta);
    EXPECT_EQ(read_at<ULONG>(bytes, 12), 8u);
    EXPECT_EQ(read_at<ULONG>(bytes, 16), 6u);
    EXPECT_EQ(read_at<ULONG>(bytes, 20), 16u);
    EXPECT_EQ(read_at<ULONG>(bytes, 24), 0xA0u);
    EXPECT_EQ(read_at<ULONG>(bytes, 124), 0u);
    EXPECT_EQ(read_at<ULONG>(bytes, 128), 0u);
    EXPECT_TRUE(direct.guards_intact());

    // Drawing straight on the panel, there is no frame buffer to give.
    driver_->RenderTarget = driver_->DeviceSurface;
    Guarded panel(132, 0xEE);
    EXPECT_EQ(escape(GETGXINFO, 0, nullptr, 132, panel.data()), 1u);
    EXPECT_EQ(read_at<ULONG>(panel.bytes(), 8), escapetest::kDeviceGxStride);
    EXPECT_EQ(read_at<ULONG>(panel.bytes(), 12), 0u);
    driver_->RenderTarget = driver_->VirtualFrameBuffer;
}

TEST_F(Escapes, RefreshTakesItsRectangleOrTheWholeScreen) {
    struct Case {
        const char* name;
        ULONG in_size;
        RECTL rect;
        RECTL refreshed; // the part of the view it brings over
    } cases[] = {
        {"no input", 0, {}, {0, 0, kFakeWidth, kFakeHeight}},
        {"8 bytes are no rectangle", 8, {1, 1, 2, 2}, {0, 0, kFakeWidth, kFakeHeight}},
        {"a rectangle", 16, {1, 1, 3, 2}, {1, 1, 3, 2}},
        {"a rectangle in a larger input", 20, {2, 0, 3, 3}, {2, 0, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.clear_calls();
        BYTE in[20] = {};
        std::memcpy(in, &c.rect, sizeof c.rect);
        EXPECT_EQ(escape(LX_ESC_REFRESH, c.in_size, c.in_size ? in : nullptr, 0, nullptr), 1u);
        auto rects = refreshed();
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_TRUE(same_rect(rects[0], c.refreshed));
    }
}

TEST_F(Escapes, FreezeKeepsThePanelAndThawRefreshesTheView) {
    EXPECT_EQ(escape(LX_ESC_FREEZE_UPDATES, 0, nullptr, 0, nullptr), 1u);
    EXPECT_TRUE(driver_->UpdatesFrozen);
    RECTL rect = {0, 0, 2, 2};
    EXPECT_EQ(escape_in(LX_ESC_REFRESH, rect), 1u);
    EXPECT_TRUE(refreshed().empty());
    EXPECT_EQ(escape(LX_ESC_THAW_UPDATES, 0, nullptr, 0, nullptr), 1u);
    EXPECT_FALSE(driver_->UpdatesFrozen);
    auto rects = refreshed();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(same_rect(rects[0], {0, 0, kFakeWidth, kFakeHeight}));
    // Thawing a screen that was not frozen still brings the view over.
    host_.clear_calls();
    EXPECT_EQ(escape(LX_ESC_THAW_UPDATES, 0, nullptr, 0, nullptr), 1u);
    EXPECT_EQ(refreshed().size(), 1u);
}

TEST_F(Escapes, ScrollingMovesTheViewInsideTheScreen) {
    struct Case {
        ULONG code;
        POINT point;
        RECT view;
    } cases[] = {
        {LX_ESC_SCROLL_VIEW_TO, {2, 1}, {2, 1, 6, 4}},
        {LX_ESC_SCROLL_VIEW, {1, 1}, {3, 2, 7, 5}},
        {LX_ESC_SCROLL_VIEW, {-100, 0}, {0, 2, 4, 5}},
        {LX_ESC_SCROLL_VIEW_TO, {0x7FFFFFFF, 0x7FFFFFFF}, {4, 3, 8, 6}},
        {LX_ESC_SCROLL_VIEW, {LONG(0x80000000), LONG(0x80000000)}, {0, 0, 4, 3}},
        {LX_ESC_SCROLL_VIEW_TO, {-5, 2}, {0, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.point.x << "," << c.point.y);
        EXPECT_EQ(escape_in(c.code, c.point), 1u);
        RECT view{};
        EXPECT_EQ(escape_out(LX_ESC_VIEW_RECT, view), 1u);
        EXPECT_EQ(view.left, c.view.left);
        EXPECT_EQ(view.top, c.view.top);
        EXPECT_EQ(view.right, c.view.right);
        EXPECT_EQ(view.bottom, c.view.bottom);
    }
}

TEST_F(Escapes, PowerPowerInterfaceQueryAsksForAllThreeRequests) {
    device_.answers.supported = {IOCTL_POWER_CAPABILITIES, IOCTL_POWER_GET, IOCTL_POWER_SET};
    EXPECT_EQ(escape(LX_ESC_POWER_INTERFACE, 0, nullptr, 0, nullptr), 2u);
    device_.answers.supported = {IOCTL_POWER_CAPABILITIES, IOCTL_POWER_SET};
    EXPECT_EQ(escape(LX_ESC_POWER_INTERFACE, 0, nullptr, 0, nullptr), 1u);
}

// A power request reaches the device in the form its driver takes: a device with power ioctls gets
// the device state, one without a video power record; a request already in that form passes
// through as it is.
TEST_F(Escapes, PowerRequestsReachTheDeviceInTheFormItsDriverTakes) {
    constexpr LONG kRefused = -1;
    constexpr LONG kPassedThrough = -2;
    struct Case {
        BOOL power_ioctls;
        ULONG code; // SETPOWERMANAGEMENT (the state in a video power record) or IOCTL_POWER_SET
        ULONG state;
        LONG forwarded; // the state in the device's form, kRefused or kPassedThrough
    } cases[] = {
        // Video power states to a device with power ioctls.
        {TRUE, SETPOWERMANAGEMENT, 1, 0},
        {TRUE, SETPOWERMANAGEMENT, 2, 1},
        {TRUE, SETPOWERMANAGEMENT, 3, 2},
        {TRUE, SETPOWERMANAGEMENT, 4, 4},
        {TRUE, SETPOWERMANAGEMENT, 0, kRefused},
        {TRUE, SETPOWERMANAGEMENT, 5, kRefused},
        {TRUE, IOCTL_POWER_SET, 3, kPassedThrough},
        // Device states to a device without.
        {FALSE, IOCTL_POWER_SET, 0, 1},
        {FALSE, IOCTL_POWER_SET, 1, 2},
        {FALSE, IOCTL_POWER_SET, 2, 3},
        {FALSE, IOCTL_POWER_SET, 3, 4},
        {FALSE, IOCTL_POWER_SET, 4, 4},
        {FALSE, IOCTL_POWER_SET, 5, kRefused},
        {FALSE, SETPOWERMANAGEMENT, 3, kPassedThrough},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.power_ioctls) + " " + std::to_string(c.code) + " " +
                     std::to_string(c.state));
        driver_->PowerIoctls = c.power_ioctls;
        device_.calls.clear();
        VideoPowerRecord record{12, 1, c.state};
        ULONG state = c.state;
        SetLastError(0);
        ULONG result = c.code == SETPOWERMANAGEMENT ? escape_in(c.code, record) : escape_out(c.code, state);
        if (c.forwarded == kRefused) {
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
            EXPECT_TRUE(device_.calls.empty());
            continue;
        }
        EXPECT_EQ(result, device_.answers.other_result);
        ASSERT_EQ(device_.calls.size(), 1u);
        const DeviceCall& call = device_.calls[0];
        if (c.forwarded == kPassedThrough) {
            EXPECT_EQ(call.code, c.code);
            if (c.code == SETPOWERMANAGEMENT)
                EXPECT_EQ(call.in, static_cast<PVOID>(&record));
            else
                EXPECT_EQ(call.out, static_cast<PVOID>(&state));
        } else if (c.power_ioctls) {
            EXPECT_EQ(call.code, ULONG(IOCTL_POWER_SET));
            EXPECT_EQ(call.in, nullptr);
            EXPECT_EQ(call.in_size, 0u);
            ASSERT_EQ(call.out_size, 4u);
            EXPECT_EQ(read_at<ULONG>(call.out_bytes, 0), ULONG(c.forwarded));
        } else {
            EXPECT_EQ(call.code, ULONG(SETPOWERMANAGEMENT));
            EXPECT_EQ(call.out, nullptr);
            ASSERT_EQ(call.in_size, 12u);
            EXPECT_EQ(read_at<ULONG>(call.in_bytes, 0), 12u);
            EXPECT_EQ(read_at<ULONG>(call.in_bytes, 4), 1u);
            EXPECT_EQ(read_at<ULONG>(call.in_bytes, 8), ULONG(c.forwarded));
        }
    }
}

TEST_F(Escapes, OverlaysWithoutAnImageLeaveTheControlRectangleAloneAndTellThePointersPlace) {
    RECT rect = {11, 12, 13, 14};
    SetLastError(0);
    EXPECT_EQ(escape_out(LX_ESC_CONTROL_RECT, rect), 1u);
    EXPECT_EQ(rect.left, 11);
    EXPECT_EQ(rect.bottom, 14);
    POINT at = {-1, -1};
    EXPECT_EQ(escape_out(LX_ESC_CURSOR_POSITION, at), 1u);
    EXPECT_EQ(at.x, driver_->Overlays[driver_->PointerOverlay].X);
    EXPECT_EQ(at.y, driver_->Overlays[driver_->PointerOverlay].Y);
    EXPECT_EQ(GetLastError(), 0u) << "an answer without an overlay is no failure";
    HANDLE image = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(escape_out(LX_ESC_CURSOR, image), 1u);
    EXPECT_EQ(image, driver_->Overlays[driver_->PointerOverlay].ImageHandle);
    SetLastError(0);
    EXPECT_EQ(escape(LX_ESC_SET_CURSOR, 4, nullptr, 0, nullptr), 0u) << "a zero id is a missing input";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Escapes, PanelKeepsTheZoomForTheNextTouchAndAcceptsTheMirrorCodes) {
    LXZoomPair pair = {150, 200};
    EXPECT_EQ(escape_in(LX_ESC_ZOOM_AT_NEXT_TOUCH, pair), 1u);
    EXPECT_TRUE(driver_->ZoomPending);
    EXPECT_EQ(driver_->PendingZoomX, 150);
    EXPECT_EQ(driver_->PendingZoomY, 200);
    EXPECT_EQ(escape(LX_ESC_MIRROR_FREEZE, 0, nullptr, 0, nullptr), 1u);
    EXPECT_EQ(escape(LX_ESC_MIRROR_REFRESH, 0, nullptr, 0, nullptr), 1u);
    EXPECT_TRUE(device_.calls.empty());

    // The base object knows none of them: they are the device's.
    CLXVideoDriver* plain = new CLXVideoDriver(nullptr);
    ASSERT_NE(plain, nullptr);
    ULONG query = LX_ESC_ZOOM_AT_NEXT_TOUCH;
    EXPECT_EQ(plain->DrvEscape(nullptr, nullptr, QUERYESCSUPPORT, 4, &query, 0, nullptr), 0u);
    delete plain;
}

} // namespace
