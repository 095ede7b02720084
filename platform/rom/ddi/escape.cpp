// Escapes: the support query, rotation, GX information and both power interfaces.
#include "chip.h"
#include "driver.h"
#include "entries.h"
#include "rotation.h"

#include <cehost/hardware.h>

#include <cstring>

namespace ddi {
namespace {

// Display-change results.
constexpr ULONG kChangeSuccessful = 0;
// Failures are negative numbers cast to ULONG, so -1 reaches the caller as 0xFFFFFFFF, distinct
// from the 0 of success.
constexpr ULONG kChangeFailed = ULONG(-1);
constexpr ULONG kChangeBadMode = ULONG(-2);
constexpr ULONG kChangeBadParam = ULONG(-5);

// The video power record of SETPOWERMANAGEMENT and GETPOWERMANAGEMENT; states 1 on, 2 standby, 3 suspend, 4
// off.
struct VideoPower {
    ULONG Length;
    ULONG DPMSVersion;
    ULONG PowerState;
};
static_assert(sizeof(VideoPower) == 12);

// What the power manager learns of the display: the states D0 .. D4 it takes (bit per state),
// their power draw in milliwatts and their wake-up latency in milliseconds.
struct PowerCapabilities {
    BYTE DeviceDx;
    BYTE WakeFromDx;
    BYTE InrushDx;
    BYTE Reserved;
    DWORD Power[5];
    DWORD Latency[5];
    DWORD Flags;
};
static_assert(sizeof(PowerCapabilities) == 48);

// The game API's view of the frame memory.
struct GxInfo {
    LONG Version;
    PVOID FrameBuffer; // row 0
    ULONG Stride;
    ULONG Width;
    ULONG Height;
    ULONG Bpp;
    ULONG Format; // game-API format flags
    BYTE Reserved[96];
    ULONG Reserved124;
    ULONG Reserved128;
};
#if UINTPTR_MAX == 0xFFFFFFFFu
// Checked only with 32-bit pointers, because a wider FrameBuffer would move the fields after it.
static_assert(sizeof(GxInfo) == 132 && offsetof(GxInfo, FrameBuffer) == 4);
#endif
constexpr ULONG kGxInfoSize = 132;

// The raw arguments of one escape. Each handler checks the sizes and pointers it uses, and
// set_rotation reads in_size as a value, not a length.
struct Call {
    ULONG in_size;
    PVOID in;
    ULONG out_size;
    PVOID out;
};

// The default of 0 is the failure result of the escapes that return 1 for success. Display-change
// handlers pass their own code, since 0 means success there.
ULONG invalid(ULONG result = 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return result;
}

// Video power states 1 .. 4 and device states D0 .. D4.
constexpr ULONG kVideoOfDevice[] = {1, 2, 3, 4, 4};
// Not a full inverse of the table above: D3 and D4 both read as video state 4, which sets D4. A
// device put into D3 by power_set therefore reports 4 through get_video_power.
constexpr ULONG kDeviceOfVideo[] = {0, 0, 1, 2, 4}; // index 0 unused

struct FormatFlagRow {
    int bpp;
    ULONG flags;
};
constexpr FormatFlagRow kGxFormats[] = {{16, 0xA0}, {24, 0x120}, {32, 0x120}};
// Depths without a row, such as 8, take the final return.
ULONG gx_format(int bpp) {
    for (const FormatFlagRow& r : kGxFormats)
        if (r.bpp == bpp) return r.flags;
    return 0x10; // palette
}

// Declared early because the table below holds its address while its body searches that same
// table.
ULONG query_support(const Call& c);

ULONG set_rotation(const Call& c) {
    Driver& d = driver();
    // The rotation code travels in the size argument itself, so no input buffer is read; code 4
    // gives 270 degrees.
    int angle = angle_of_code(c.in_size);
    if (angle < 0) return invalid(kChangeBadParam);
    if (!d.traits.supports(angle)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return kChangeBadMode;
    }
    int before = d.rotation;
    // The new angle is stored first because apply_rotation takes no argument. If it fails, the old
    // angle is put back. With no primary surface the angle is only recorded, and DrvEnableSurface
    // applies it later.
    d.rotation = angle;
    if (!d.primaries.empty() && !apply_rotation()) {
        d.rotation = before;
        SetLastError(ERROR_NOT_READY);
        return kChangeFailed;
    }
    // Reached only after the turn succeeded, so a refused angle never gets into the registry.
    store_angle(angle);
    return kChangeSuccessful;
}

ULONG get_rotation(const Call& c) {
    if (!c.out || c.out_size < 4) return invalid(kChangeBadParam);
    const Driver& d = driver();
    // The current code sits in the low byte and the supported codes start at bit 8. At 90 degrees
    // with supported codes 7, the word is 0x0701.
    ULONG word = ULONG(code_of_angle(d.rotation)) | d.traits.rotation_codes() << 8;
    std::memcpy(c.out, &word, 4);
    return kChangeSuccessful;
}

ULONG gx_info(const Call& c) {
    if (!c.out || c.out_size < kGxInfoSize) return invalid(ULONG(-1));
    const cehost::PanelGlass& g = cehost::panel_glass();
    if (!g.pixels) {
        SetLastError(ERROR_NOT_READY);
        return 0;
    }
    // Zero-filled, so the reserved fields go out as zeros.
    GxInfo info{};
    info.Version = 100;
    info.FrameBuffer = g.pixels;
    info.Stride = ULONG(g.stride);
    info.Width = ULONG(g.memory_width);
    info.Height = ULONG(g.memory_height);
    info.Bpp = ULONG(g.bpp);
    info.Format = gx_format(g.bpp);
    std::memcpy(c.out, &info, kGxInfoSize);
    return 1;
}

ULONG set_video_power(const Call& c) {
    if (!c.in || c.in_size < sizeof(VideoPower)) return invalid();
    VideoPower vp;
    std::memcpy(&vp, c.in, sizeof(vp));
    // Keeps the index within 1 .. 4, so the table's unused entry 0 is not read.
    if (vp.PowerState < 1 || vp.PowerState > 4) return invalid();
    set_power(kDeviceOfVideo[vp.PowerState]);
    return 1;
}

ULONG get_video_power(const Call& c) {
    if (!c.out || c.out_size < sizeof(VideoPower)) return invalid();
    VideoPower vp{sizeof(VideoPower), 1, kVideoOfDevice[driver().power]};
    std::memcpy(c.out, &vp, sizeof(vp));
    return 1;
}

ULONG power_capabilities(const Call& c) {
    if (!c.out || c.out_size < sizeof(PowerCapabilities)) return invalid();
    PowerCapabilities caps{};
    // Bits 0 to 4 set: all five states D0 .. D4 are taken.
    caps.DeviceDx = 0x1F;
    const DWORD power[] = {250, 120, 30, 5, 0};
    const DWORD latency[] = {0, 5, 20, 50, 100};
    std::memcpy(caps.Power, power, sizeof(power));
    std::memcpy(caps.Latency, latency, sizeof(latency));
    std::memcpy(c.out, &caps, sizeof(caps));
    return 1;
}

ULONG power_get(const Call& c) {
    if (!c.out || c.out_size < 4) return invalid();
    // The device state as stored, unlike get_video_power, which translates it.
    ULONG state = driver().power;
    std::memcpy(c.out, &state, 4);
    return 1;
}

// The state comes in the input, or in the output that also reports it back.
ULONG power_set(const Call& c) {
    // Held in a local, so input and output may be the same buffer. A refused state leaves the
    // output untouched.
    ULONG state = 0;
    if (c.in && c.in_size >= 4)
        std::memcpy(&state, c.in, 4);
    else if (c.out && c.out_size >= 4)
        std::memcpy(&state, c.out, 4);
    else
        return invalid();
    if (!set_power(state)) return invalid();
    if (c.out && c.out_size >= 4) std::memcpy(c.out, &state, 4);
    return 1;
}

struct EscapeRow {
    ULONG code;
    ULONG (*handle)(const Call& c);
    // Read by query_support alone; set_rotation makes its own check of the angle.
    bool needs_rotation; // supported only on a panel that can turn
};
constexpr EscapeRow kEscapes[] = {
    {QUERYESCSUPPORT, query_support, false},
    {DRVESC_SETSCREENROTATION, set_rotation, true},
    {DRVESC_GETSCREENROTATION, get_rotation, false},
    {GETGXINFO, gx_info, false},
    {SETPOWERMANAGEMENT, set_video_power, false},
    {GETPOWERMANAGEMENT, get_video_power, false},
    {IOCTL_POWER_CAPABILITIES, power_capabilities, false},
    {IOCTL_POWER_GET, power_get, false},
    {IOCTL_POWER_SET, power_set, false},
};

const EscapeRow* find_escape(ULONG code) {
    for (const EscapeRow& r : kEscapes)
        if (r.code == code) return &r;
    return nullptr;
}

ULONG query_support(const Call& c) {
    if (!c.in || c.in_size < 4) return invalid();
    ULONG code = 0;
    std::memcpy(&code, c.in, 4);
    const EscapeRow* row = find_escape(code);
    // Being in the table is not enough: the device's traits can also deny a code here.
    if (!row || !driver().traits.answers_query(code)) return 0;
    return !row->needs_rotation || driver().traits.rotation_codes() != 0 ? 1 : 0;
}

} // namespace

// Holds the lock for the whole call, handlers included. On a device with a chip, the chip is asked
// first and any answer it gives is final, even 0; the table is searched only when it gives none.
ULONG DrvEscape(DHPDEV pdev, SURFOBJ*, ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
    Locked lock;
    if (has_chip())
        if (auto answer = chip_escape(static_cast<Pdev*>(pdev), escape, in_size, in, out_size, out))
            return *answer;
    const EscapeRow* row = find_escape(escape);
    if (!row) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return row->handle(Call{in_size, in, out_size, out});
}

} // namespace ddi
