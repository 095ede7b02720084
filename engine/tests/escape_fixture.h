// A running virtual screen for the escape tests: the internal display over the recording device
// driver, enabled as GWES enables it, with a virtual screen of 8 x 6 16-bit pixels over the fake's
// 4 x 3 panel, activated. The device driver's escape entry is replaced by one that records every
// call and answers as the test steers it; and caller buffers with guard bytes around them.
#pragma once

#include "engine/exports.h"
#include "devices/internal_display/internal_display.h"
#include "engine/video_driver.h"

#include "fake_ddi/fake_ddi_host.h"
#include "support/test_device.h"

#include <ce/escape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace escapetest {

inline constexpr LONG kVirtualWidth = 8;
inline constexpr LONG kVirtualHeight = 6;

// What the device driver's escape entry was asked.
struct DeviceCall {
    ULONG code;
    ULONG in_size;
    PVOID in;
    std::vector<BYTE> in_bytes; // the input as it was at the call, when there was one
    ULONG out_size;
    PVOID out;
    std::vector<BYTE> out_bytes; // the output as it was at the call
    bool transform_lock_free;    // another thread could take the probed driver's TransformLock
};

// How the device driver answers.
struct DeviceAnswers {
    std::set<ULONG> supported; // code 8 answers kSupportedAnswer for these, 0 for others
    ULONG rotation_word = 0;   // 6302's word
    ULONG rotate_result = 0;   // 6301's result
    ULONG other_result = 0x5151;
};
inline constexpr ULONG kSupportedAnswer = 0x51;
inline constexpr BYTE kDeviceFill = 0xD0;            // what it writes into outputs of codes it does not know
inline constexpr ULONG kDeviceGxStride = 0x11223344; // its GETGXINFO answer: only the stride

struct DeviceEscapes {
    DeviceAnswers answers;
    std::vector<DeviceCall> calls;
    CLXVideoDriver* probe = nullptr; // whose TransformLock each call looks at
};
inline DeviceEscapes* g_device = nullptr;

// Whether a thread other than the caller could take DRIVER's TransformLock now.
inline bool transform_lock_free(CLXVideoDriver& driver) {
    bool free = false;
    std::thread other([&] {
        free = driver.TransformLock.TryEnter();
        if (free) driver.TransformLock.Leave();
    });
    other.join();
    return free;
}

inline ULONG device_escape(DHPDEV, SURFOBJ*, ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
    DeviceCall call{code, in_size, in, {}, out_size, out, {}, false};
    if (g_device->probe) call.transform_lock_free = transform_lock_free(*g_device->probe);
    if (in && in_size < 4096) call.in_bytes.assign(static_cast<BYTE*>(in), static_cast<BYTE*>(in) + in_size);
    if (out && out_size < 4096)
        call.out_bytes.assign(static_cast<BYTE*>(out), static_cast<BYTE*>(out) + out_size);
    g_device->calls.push_back(call);
    const DeviceAnswers& a = g_device->answers;
    switch (code) {
    case QUERYESCSUPPORT: {
        if (!in || in_size < 4) return 0;
        ULONG asked = 0;
        std::memcpy(&asked, in, 4);
        return a.supported.count(asked) ? kSupportedAnswer : 0;
    }
    case DRVESC_GETSCREENROTATION:
        if (!out || out_size < 4) return ULONG(DISP_CHANGE_BADPARAM);
        std::memcpy(out, &a.rotation_word, 4);
        return 0;
    case DRVESC_SETSCREENROTATION:
        return a.rotate_result;
    case GETGXINFO:
        if (out && out_size >= 12) std::memcpy(static_cast<BYTE*>(out) + 8, &kDeviceGxStride, 4);
        return 1;
    default:
        // A device writes what it was told it may.
        if (out) std::memset(out, kDeviceFill, out_size);
        return a.other_result;
    }
}

// Caller memory of SIZE bytes filled with FILL, between two runs of guard bytes.
class Guarded {
  public:
    explicit Guarded(size_t size, BYTE fill = 0xA5) : size_(size), block_(kGuard + size + kGuard, fill) {
        std::fill_n(block_.begin(), kGuard, kGuardByte);
        std::fill_n(block_.end() - kGuard, kGuard, kGuardByte);
    }
    BYTE* data() { return block_.data() + kGuard; }
    size_t size() const { return size_; }
    std::vector<BYTE> bytes() const {
        return {block_.begin() + kGuard, block_.begin() + ptrdiff_t(kGuard + size_)};
    }
    void set(const void* from, size_t bytes) { std::memcpy(data(), from, bytes < size_ ? bytes : size_); }
    // Whether nothing outside the caller's bytes was written.
    bool guards_intact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (block_[i] != kGuardByte || block_[kGuard + size_ + i] != kGuardByte) return false;
        return true;
    }

  private:
    static constexpr size_t kGuard = 64;
    static constexpr BYTE kGuardByte = 0x5A;
    size_t size_;
    std::vector<BYTE> block_;
};

// What an escape may change in the object, to compare before and after.
struct ObjectState {
    LXConfiguration config;
    RECT view;
    BOOL activated, updates_frozen, mode_frozen, keys_disabled, direct_access, reload_on_rotate, power_ioctls;
    DWORD stored_value;
    BOOL flag;
    SURFOBJ* render_target;
    BOOL zoom_pending;
    LONG zoom_x, zoom_y;
    LXConfiguration stored; // the current configuration in the registry
    BOOL stored_readable;
};

inline bool same_bytes(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

inline ObjectState state_of(CLXInternalDisplay& d) {
    ObjectState s{};
    s.config = d.Config;
    s.view = d.ViewRect;
    s.activated = d.Activated;
    s.updates_frozen = d.UpdatesFrozen;
    s.mode_frozen = d.ModeFrozen;
    s.keys_disabled = d.KeysDisabled;
    s.direct_access = d.DirectAccess;
    s.reload_on_rotate = d.ReloadOnRotate;
    s.power_ioctls = d.PowerIoctls;
    s.stored_value = d.StoredEscapeValue;
    s.flag = d.EscapeFlag;
    s.render_target = d.RenderTarget;
    s.zoom_pending = d.ZoomPending;
    s.zoom_x = d.PendingZoomX;
    s.zoom_y = d.PendingZoomY;
    s.stored_readable = LXReadConfiguration(1, LXSpecialName(LX_NAME_CURRENT), &s.stored);
    return s;
}

inline bool operator==(const ObjectState& a, const ObjectState& b) {
    return same_bytes(&a.config, &b.config, sizeof a.config) && same_bytes(&a.view, &b.view, sizeof a.view) &&
           a.activated == b.activated && a.updates_frozen == b.updates_frozen &&
           a.mode_frozen == b.mode_frozen && a.keys_disabled == b.keys_disabled &&
           a.direct_access == b.direct_access && a.reload_on_rotate == b.reload_on_rotate &&
           a.power_ioctls == b.power_ioctls && a.stored_value == b.stored_value && a.flag == b.flag &&
           a.render_target == b.render_target && a.zoom_pending == b.zoom_pending && a.zoom_x == b.zoom_x &&
           a.zoom_y == b.zoom_y && a.stored_readable == b.stored_readable &&
           same_bytes(&a.stored, &b.stored, sizeof a.stored);
}

// The virtual screen the fixture runs: 8 x 6 at 0 degrees over the fake's panel, unscaled.
inline LXConfiguration virtual_configuration() {
    LXConfiguration config = fakeddi::direct_configuration();
    config.Width = kVirtualWidth;
    config.Height = kVirtualHeight;
    return config;
}

class RunningScreen : public testing::Test {
  protected:
    void SetUp() override {
        g_device = &device_;
        ASSERT_TRUE(host_.save_configuration(virtual_configuration()));
        driver_ = static_cast<CLXInternalDisplay*>(LXGetVideoDriver(LX_DEVICE_INTERNAL));
        ASSERT_NE(driver_, nullptr);
        enable_screen();
        if (HasFatalFailure()) return;
        // The power announcement of the enable chain is not these tests' business.
        driver_->PowerIoctls = FALSE;
        host_.clear_calls();
        device_.calls.clear();
    }
    // The chain GWES runs from DisplayInit to the first drawing, which activates the screen.
    void enable_screen() {
        ASSERT_TRUE(LXDisplayInit(driver_, nullptr, 1));
        ASSERT_TRUE(LXDrvEnableDriver(driver_, DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5, &gwes_table_,
                                      &callbacks_));
        ULONG bytes = LXDrvGetModes(driver_, &gwes_handle_, 0, nullptr);
        ASSERT_NE(bytes, 0u);
        modes_.assign(bytes / sizeof(DEVMODEW) + 1, DEVMODEW{});
        ASSERT_EQ(LXDrvGetModes(driver_, &gwes_handle_, bytes, modes_.data()), bytes);
        pdev_ = LXDrvEnablePDEV(driver_, &modes_[0], nullptr, 0, nullptr, sizeof gdi_info_,
                                reinterpret_cast<ULONG*>(&gdi_info_), sizeof dev_info_, &dev_info_,
                                reinterpret_cast<HDEV>(&gwes_device_), nullptr, &gwes_handle_);
        ASSERT_NE(pdev_, nullptr);
        screen_ = static_cast<SURFOBJ*>(LXDrvEnableSurface(driver_, pdev_));
        ASSERT_NE(screen_, nullptr);
        driver_->DeviceTable.Table.DrvEscape = device_escape;
        ASSERT_TRUE(driver_->ActivateVirtualScreen(FALSE, screen_));
        ASSERT_EQ(driver_->RenderTarget, driver_->VirtualFrameBuffer);
    }
    // What GWES does as it turns the screen or stops.
    void disable_screen() {
        LXDrvDisableSurface(driver_, pdev_);
        LXDrvDisablePDEV(driver_, pdev_);
        screen_ = nullptr;
        pdev_ = nullptr;
    }
    void TearDown() override {
        if (driver_ && pdev_) disable_screen();
        LXReleaseVideoDriver(driver_);
        g_device = nullptr;
    }

    ULONG escape(ULONG code, ULONG in_size, const void* in, ULONG out_size, void* out) {
        return driver_->DrvEscape(pdev_, screen_, code, in_size, const_cast<void*>(in), out_size, out);
    }
    template <class In> ULONG escape_in(ULONG code, const In& in) {
        return escape(code, sizeof in, &in, 0, nullptr);
    }
    template <class Out> ULONG escape_out(ULONG code, Out& out) {
        return escape(code, 0, nullptr, sizeof out, &out);
    }

    // The refresh blits of the device driver since the last clear, by their virtual source rectangles.
    std::vector<RECTL> refreshed() const {
        std::vector<RECTL> rects;
        for (const FakeCallRecord& r : host_.calls(FakeCall::AnyBlt))
            if (r.has_source_rect && r.source == reinterpret_cast<UINT_PTR>(driver_->VirtualFrameBuffer))
                rects.push_back(r.source_rect);
        return rects;
    }

    cetest::TestImage image_{"ppc-421-qvga"};
    fakeddi::Host host_;
    DeviceEscapes device_;
    ENGCALLBACKS callbacks_{};
    DRVENABLEDATA gwes_table_{};
    int gwes_handle_ = 0;
    int gwes_device_ = 0;
    std::vector<DEVMODEW> modes_;
    GDIINFO gdi_info_{};
    DEVINFO dev_info_{};
    CLXInternalDisplay* driver_ = nullptr;
    DHPDEV pdev_ = nullptr;
    SURFOBJ* screen_ = nullptr;
};

} // namespace escapetest
