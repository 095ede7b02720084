// Every escape against the caller's buffers: absent, one byte short, exact and larger, with guard
// bytes around them; a refused call changes nothing. Then a seeded storm of random codes, sizes and
// buffers at a running virtual screen, which must keep its configuration and view.
#include "config/escape_codes.h"

#include "escape_fixture.h"

#include <config/store.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using escapetest::Guarded;
using escapetest::state_of;

enum class Buffer { In, Out };

// What each code needs of its caller, as the wire format fixes it, with a payload that is whole
// and valid for it.
struct Wire {
    ULONG code;
    Buffer buffer;
    ULONG size;
    ULONG refused;
    std::vector<ULONG> payload;
};
const Wire kWires[] = {
    {LX_ESC_RELOAD_ON_ROTATE, Buffer::In, 4, 0, {0}},
    {LX_ESC_STORE_VALUE, Buffer::In, 4, 0, {9}},
    {LX_ESC_FREEZE_MODE, Buffer::In, 4, 0, {0}},
    {LX_ESC_PHYSICAL_MODE, Buffer::Out, 28, 0, {}},
    {LX_ESC_DEVICE_ROTATION, Buffer::Out, 4, 0, {}},
    {LX_ESC_VIEW_RECT, Buffer::Out, 16, 0, {}},
    {LX_ESC_SCROLL_VIEW_TO, Buffer::In, 8, 0, {0, 0}},
    {LX_ESC_SCROLL_VIEW, Buffer::In, 8, 0, {0, 0}},
    {LX_ESC_CONTROL_RECT, Buffer::Out, 16, 0, {}},
    {LX_ESC_MOVE_CONTROL, Buffer::In, 8, 0, {1, 1}},
    {LX_ESC_CONFIGURATION, Buffer::Out, 144, 0, {}},
    {LX_ESC_FRAME_BUFFER_NAME, Buffer::Out, 42, 0, {}},
    {LX_ESC_FRAME_BUFFER_GEOMETRY, Buffer::Out, 24, 0, {}},
    {LX_ESC_DRIVER_OBJECT, Buffer::Out, 4, 0, {}},
    {LX_ESC_DIRECT_ACCESS, Buffer::In, 4, 0, {0}},
    {LX_ESC_DISABLE_KEYS, Buffer::In, 4, 0, {0}},
    {LX_ESC_CURSOR, Buffer::Out, 4, 0, {}},
    {LX_ESC_SET_CURSOR, Buffer::In, 4, 0, {}},
    {LX_ESC_CURSOR_POSITION, Buffer::Out, 8, 0, {}},
    {LX_ESC_MOVE_CURSOR, Buffer::In, 8, 0, {1, 1}},
    {LX_ESC_ZOOM_AT_NEXT_TOUCH, Buffer::In, 8, 0, {100, 100}},
    {DRVESC_GETSCREENROTATION, Buffer::Out, 4, ULONG(-5), {}},
    {SETPOWERMANAGEMENT, Buffer::In, 12, 0, {12, 1, 1}},
    {IOCTL_POWER_SET, Buffer::Out, 4, 0, {0}},
    {GETGXINFO, Buffer::Out, 132, ULONG(-1), {}},
};

// Codes that take no buffer at all: whatever is passed stays as it was.
const ULONG kBufferless[] = {
    LX_ESC_VERSION_QUERY,  LX_ESC_PRESENT,      LX_ESC_APPLY_CONFIGURATION, LX_ESC_POWER_INTERFACE,
    LX_ESC_FREEZE_UPDATES, LX_ESC_THAW_UPDATES, LX_ESC_MIRROR_FREEZE,       LX_ESC_MIRROR_REFRESH,
    LX_ESC_SET_FLAG,       LX_ESC_CLEAR_FLAG,   DRVESC_SETSCREENROTATION,
};

enum class Fit { Absent, Short, Exact, Larger };
constexpr Fit kFits[] = {Fit::Absent, Fit::Short, Fit::Exact, Fit::Larger};
const char* fit_name(Fit fit) {
    const char* names[] = {"absent", "one byte short", "exact", "larger"};
    return names[int(fit)];
}

using EscapeBuffers = escapetest::RunningScreen;

TEST_F(EscapeBuffers, EveryEscapeStaysInsideTheCallersBuffersAndARefusalChangesNothing) {
    struct Call {
        const Wire* wire;
        Fit fit;
        BOOL power_ioctls;
    };
    std::vector<Call> calls;
    for (BOOL power_ioctls : {FALSE, TRUE})
        for (const Wire& w : kWires)
            for (Fit fit : kFits)
                calls.push_back({&w, fit, power_ioctls});
    for (const Call& c : calls) {
        const Wire& w = *c.wire;
        driver_->PowerIoctls = c.power_ioctls;
        SCOPED_TRACE(testing::Message() << w.code << " with its buffer " << fit_name(c.fit)
                                        << (c.power_ioctls ? ", power-manager device" : ""));
        ULONG size = c.fit == Fit::Absent  ? 0
                     : c.fit == Fit::Short ? w.size - 1
                     : c.fit == Fit::Exact ? w.size
                                           : w.size + 9;
        Guarded buffer(size ? size : 1, 0xC3);
        buffer.set(w.payload.data(), w.payload.size() * sizeof(ULONG));
        auto bytes_before = buffer.bytes();
        PVOID pointer = c.fit == Fit::Absent ? nullptr : buffer.data();
        auto before = state_of(*driver_);
        device_.calls.clear();
        SetLastError(0);
        ULONG result = w.buffer == Buffer::In ? escape(w.code, size, pointer, 0, nullptr)
                                              : escape(w.code, 0, nullptr, size, pointer);
        EXPECT_TRUE(buffer.guards_intact());
        if (c.fit == Fit::Absent || c.fit == Fit::Short) {
            EXPECT_EQ(result, w.refused);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
            EXPECT_TRUE(state_of(*driver_) == before);
            EXPECT_TRUE(device_.calls.empty());
            EXPECT_EQ(buffer.bytes(), bytes_before);
        } else if (w.code != LX_ESC_SET_CURSOR) {
            // (The cursor id is no buffer: a pointer taken for one names no cursor.)
            EXPECT_FALSE(result == w.refused && GetLastError() == DWORD(ERROR_INVALID_PARAMETER));
        }
    }
}

TEST_F(EscapeBuffers, EscapesWithoutBuffersTouchNeitherBufferTheyAreGiven) {
    for (ULONG code : kBufferless) {
        SCOPED_TRACE(code);
        Guarded in(32, 0), out(32, 0x3C);
        escape(code, code == DRVESC_SETSCREENROTATION ? DMDO_0 : 32, in.data(), 32, out.data());
        EXPECT_TRUE(in.guards_intact());
        EXPECT_TRUE(out.guards_intact());
        EXPECT_EQ(in.bytes(), std::vector<BYTE>(32, 0));
        EXPECT_EQ(out.bytes(), std::vector<BYTE>(32, 0x3C));
    }
}

// The seed of a run: LX_ESCAPE_SEED when set, so a failure can be replayed.
unsigned storm_seed() {
    if (const char* given = std::getenv("LX_ESCAPE_SEED")) return unsigned(std::strtoul(given, nullptr, 0));
    return std::random_device{}();
}

class EscapeStorm : public escapetest::RunningScreen {
  protected:
    // A random call: mostly codes this system answers, the rest anywhere; buffers absent, short,
    // exact or larger than their sizes say, never smaller than the caller owns.
    void throw_one(std::mt19937& random, const std::vector<ULONG>& codes, bool& guards_ok) {
        std::uniform_int_distribution<int> percent(0, 99);
        ULONG code = percent(random) < 85 ? codes[random() % codes.size()] : ULONG(random());
        if (percent(random) < 5) code = LX_ESC_FIRST + random() % (LX_ESC_LAST - LX_ESC_FIRST + 1);
        ULONG in_owned = random() % 160, out_owned = random() % 160;
        Guarded in(in_owned ? in_owned : 1, 0), out(out_owned ? out_owned : 1, 0);
        for (size_t i = 0; i < in.size(); ++i)
            in.data()[i] = BYTE(random());
        for (size_t i = 0; i < out.size(); ++i)
            out.data()[i] = BYTE(random());
        bool in_given = percent(random) < 75, out_given = percent(random) < 75;
        ULONG in_size = in_given ? ULONG(random() % (in_owned + 1)) : ULONG(random() % 200);
        ULONG out_size = out_given ? ULONG(random() % (out_owned + 1)) : ULONG(random() % 200);
        if (code == DRVESC_SETSCREENROTATION) in_size = percent(random) < 50 ? random() % 5 : ULONG(random());
        escape(code, in_size, in_given ? in.data() : nullptr, out_size, out_given ? out.data() : nullptr);
        device_.calls.clear();
        guards_ok = in.guards_intact() && out.guards_intact();
    }

    std::vector<ULONG> answered_codes(bool with_moves) const {
        std::vector<ULONG> codes = {QUERYESCSUPPORT, LX_ESC_REFRESH, 0x7000, IOCTL_POWER_GET};
        for (const Wire& w : kWires)
            codes.push_back(w.code);
        for (ULONG code : kBufferless)
            codes.push_back(code);
        std::erase_if(codes, [&](ULONG code) {
            bool moves = code == DRVESC_SETSCREENROTATION || code == LX_ESC_SCROLL_VIEW_TO ||
                         code == LX_ESC_SCROLL_VIEW;
            return moves && !with_moves;
        });
        return codes;
    }
};

TEST_F(EscapeStorm, RandomCallsLeaveTheConfigurationAndTheView) {
    unsigned seed = storm_seed();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (LX_ESCAPE_SEED replays it)");
    std::mt19937 random(seed);
    auto before = state_of(*driver_);
    auto codes = answered_codes(false);
    for (int i = 0; i < 200000; ++i) {
        // Both power interfaces translate into each other through DrvEscape.
        if (i % 1000 == 0) driver_->PowerIoctls = !driver_->PowerIoctls;
        bool guards_ok = false;
        throw_one(random, codes, guards_ok);
        ASSERT_TRUE(guards_ok) << "call " << i;
    }
    driver_->PowerIoctls = before.power_ioctls;
    auto after = state_of(*driver_);
    EXPECT_TRUE(escapetest::same_bytes(&after.config, &before.config, sizeof after.config));
    EXPECT_TRUE(escapetest::same_bytes(&after.view, &before.view, sizeof after.view));
    EXPECT_TRUE(escapetest::same_bytes(&after.stored, &before.stored, sizeof after.stored));
    EXPECT_TRUE(after.activated);
}

// With rotation and scrolling among them the screen may turn and the view move, but the view stays
// a panel's worth of the screen and the screen keeps its two sides.
TEST_F(EscapeStorm, RandomCallsThatTurnAndScrollKeepTheViewOnTheScreen) {
    unsigned seed = storm_seed();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (LX_ESCAPE_SEED replays it)");
    std::mt19937 random(seed);
    auto codes = answered_codes(true);
    for (int i = 0; i < 60000; ++i) {
        bool guards_ok = false;
        throw_one(random, codes, guards_ok);
        ASSERT_TRUE(guards_ok) << "call " << i;
        const LXConfiguration& c = driver_->Config;
        bool upright =
            c.Width == DWORD(escapetest::kVirtualWidth) && c.Height == DWORD(escapetest::kVirtualHeight);
        bool turned =
            c.Width == DWORD(escapetest::kVirtualHeight) && c.Height == DWORD(escapetest::kVirtualWidth);
        ASSERT_TRUE(upright || turned) << "call " << i << ": " << c.Width << " x " << c.Height;
        if (!driver_->Activated) driver_->ActivateVirtualScreen(FALSE, screen_);
        const RECT& v = driver_->ViewRect;
        ASSERT_TRUE(v.left >= 0 && v.top >= 0 && v.right <= LONG(c.Width) && v.bottom <= LONG(c.Height))
            << "call " << i << ": view " << v.left << "," << v.top << "," << v.right << "," << v.bottom;
    }
}

} // namespace
