// DrvEscape: the support query, rotation that turns the glass, GX information and both power
// interfaces.
#include "driver_fixture.h"

#include <ce/registry.h>
#include <cehost/hardware.h>

#include <cstring>

namespace {

constexpr ULONG kQuery = 8, kSetRotation = 6301, kGetRotation = 6302, kGxInfo = 131072;
constexpr ULONG kSetVideoPower = 6147, kGetVideoPower = 6148;
constexpr ULONG kPowerCaps = 0x321000, kPowerGet = 0x321004, kPowerSet = 0x321008;
// DrvEscape results are read as ULONG, so -5 is compared in its wrapped form, 0xFFFFFFFB.
constexpr ULONG kBadParam = ULONG(-5);

// Helpers that send one escape, or read the registry, and return a plain value to compare.
class Escape : public DriverTest {
  protected:
    // The code asked about travels as four bytes of input, and the answer is the return value
    // itself.
    ULONG query(ULONG code) { return escape(kQuery, 4, &code, 0, nullptr); }
    ULONG rotation_word() {
        // The seed is no valid rotation word, so a driver that reports success without writing the
        // output is noticed.
        ULONG word = 0xDEAD;
        EXPECT_EQ(escape(kGetRotation, 0, nullptr, 4, &word), 0u);
        return word;
    }
    static DWORD stored_angle() {
        HKEY key = nullptr;
        // 12345 is returned when the key or the value is missing, which keeps "nothing stored"
        // apart from a stored angle of 0.
        DWORD value = 12345, size = 4, type = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\GDI\\Rotation", 0, KEY_READ, &key) == ERROR_SUCCESS) {
            RegQueryValueExW(key, u"Angle", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
            RegCloseKey(key);
        }
        return value;
    }
};

TEST_F(Escape, AnswersTheSupportQueryForTheCodesItHandles) {
    ASSERT_TRUE(enable_all());
    for (ULONG code : {kSetRotation, kGetRotation, kGxInfo, kSetVideoPower, kGetVideoPower, kPowerCaps,
                       kPowerGet, kPowerSet})
        EXPECT_NE(query(code), 0u) << code;
    EXPECT_EQ(query(425000), 0u);
    // Two bytes cannot hold a code, so the query answers "not supported".
    EXPECT_EQ(escape(kQuery, 2, "ab", 0, nullptr), 0u);
    EXPECT_EQ(escape(0x12345, 0, nullptr, 0, nullptr), 0u);
}

TEST_F(Escape, RotationTurnsThePictureOnTheGlass) {
    ASSERT_TRUE(enable_all());
    EXPECT_EQ(rotation_word(), 0x700u); // at 0, can take 90, 180 and 270
    // The new rotation is passed in the input size argument, and no buffer goes with it.
    ASSERT_EQ(escape(kSetRotation, DMDO_90, nullptr, 0, nullptr), 0u);
    // The low byte is the current rotation and the next one the set it can take: DMDO_90, 180 and
    // 270 are 1, 2 and 4, together 7.
    EXPECT_EQ(rotation_word(), 0x701u);
    // The driver changes the existing SURFOBJ in place, so surface_ stays valid and shows the
    // turned size and stride.
    EXPECT_EQ(surface_->sizlBitmap.cx, 320);
    EXPECT_EQ(surface_->sizlBitmap.cy, 240);
    EXPECT_EQ(surface_->lDelta, 640);
    EXPECT_EQ(cehost::panel_glass().rotation, 90);
    EXPECT_EQ(stored_angle(), 90u);
    fill({0, 0, 1, 1}, 0xF800);
    // At 90 degrees memory (0, 0) appears at the bottom-left of the glass, whose own coordinates
    // do not turn.
    EXPECT_EQ(cehost::panel_pixel(0, 319), 0xFF0000u);
    EXPECT_EQ(cehost::panel_pixel(0, 0), 0u);
    // The mode list now starts with the turned mode.
    std::vector<DEVMODEW> modes(4);
    table_.DrvGetModes(nullptr, sizeof(DEVMODEW) * 4, modes.data());
    EXPECT_EQ(modes[0].dmPelsWidth, 320u);
    EXPECT_EQ(modes[0].dmDisplayOrientation, DWORD(DMDO_90));
    // Back upright: the red pixel stays where the glass showed it.
    ASSERT_EQ(escape(kSetRotation, DMDO_0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(cehost::panel_pixel(0, 319), 0xFF0000u);
    EXPECT_EQ(surface_->sizlBitmap.cx, 240);
    EXPECT_EQ(stored_angle(), 0u);
}

TEST_F(Escape, RotationRefusesBadCodesAndShortBuffers) {
    ASSERT_TRUE(enable_all());
    // 3 would be DMDO_90 and DMDO_180 together, which is no single rotation.
    EXPECT_EQ(escape(kSetRotation, 3, nullptr, 0, nullptr), kBadParam);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(cehost::panel_glass().rotation, 0);
    ULONG word = 0;
    // The rotation word needs four bytes, so two are refused.
    EXPECT_EQ(escape(kGetRotation, 0, nullptr, 2, &word), kBadParam);
    EXPECT_EQ(stored_angle(), 12345u); // nothing stored
}

TEST_F(Escape, APanelThatCannotTurnSaysSoAndRefuses) {
    ASSERT_TRUE(enable_all("ppc-420-qvga"));
    EXPECT_EQ(rotation_word(), 0u);
    EXPECT_EQ(query(kSetRotation), 0u);
    // The code is valid but the panel cannot do it, so the result differs from kBadParam. DMDO_0,
    // where the panel already is, still succeeds below.
    EXPECT_EQ(escape(kSetRotation, DMDO_90, nullptr, 0, nullptr), ULONG(-2));
    EXPECT_EQ(surface_->sizlBitmap.cx, 240);
    EXPECT_EQ(cehost::panel_glass().rotation, 0);
    EXPECT_EQ(escape(kSetRotation, DMDO_0, nullptr, 0, nullptr), 0u);
}

TEST_F(Escape, GxInformationDescribesTheFrameMemory) {
    ASSERT_TRUE(enable_all());
    // Turning first makes sure the stride, width and height reported are the current ones, 640,
    // 320 and 240, not those at start-up.
    ASSERT_EQ(escape(kSetRotation, DMDO_90, nullptr, 0, nullptr), 0u);
    // Eight bytes more than the 132-byte record, filled with 0xAB so that a write past its end
    // shows.
    BYTE info[140];
    std::memset(info, 0xAB, sizeof(info));
    ASSERT_EQ(escape(kGxInfo, 0, nullptr, 132, info), 1u);
    ULONG word[33];
    std::memcpy(word, info, 132);
    EXPECT_EQ(word[0], 100u);
    EXPECT_EQ(word[1], ULONG(reinterpret_cast<uintptr_t>(surface_->pvScan0)));
    EXPECT_EQ(word[2], 640u);
    EXPECT_EQ(word[3], 320u);
    EXPECT_EQ(word[4], 240u);
    EXPECT_EQ(word[5], 16u);
    EXPECT_EQ(word[6], 0xA0u);
    EXPECT_EQ(word[31], 0u);
    EXPECT_EQ(word[32], 0u);
    EXPECT_EQ(info[132], 0xAB);
    // One byte too few is refused as a whole.
    EXPECT_EQ(escape(kGxInfo, 0, nullptr, 131, info), ULONG(-1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Escape, VideoPowerBlanksTheGlassAndKeepsTheMemory) {
    ASSERT_TRUE(enable_all());
    fill({5, 5, 6, 6}, 0x001F);
    // Three ULONGs: the record's size in bytes, 12, then 1, then the power state. State 4 is off
    // and 1 is on.
    ULONG off[3] = {12, 1, 4};
    ASSERT_EQ(escape(kSetVideoPower, 12, off, 0, nullptr), 1u);
    EXPECT_EQ(cehost::panel_pixel(5, 5), 0u);
    ULONG got[3] = {};
    ASSERT_EQ(escape(kGetVideoPower, 0, nullptr, 12, got), 1u);
    EXPECT_EQ(got[0], 12u);
    EXPECT_EQ(got[2], 4u);
    ULONG state = 0xFF;
    // The power manager's request reads the same state that the video power escape set.
    ASSERT_EQ(escape(kPowerGet, 0, nullptr, 4, &state), 1u);
    EXPECT_EQ(state, 4u);
    ULONG on[3] = {12, 1, 1};
    ASSERT_EQ(escape(kSetVideoPower, 12, on, 0, nullptr), 1u);
    EXPECT_EQ(cehost::panel_pixel(5, 5), 0x0000FFu);
    // State 7 is out of range, so the call fails.
    ULONG bad[3] = {12, 1, 7};
    EXPECT_EQ(escape(kSetVideoPower, 12, bad, 0, nullptr), 0u);
    EXPECT_EQ(escape(kSetVideoPower, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Escape, PowerManagerRequestsSetAndReportDeviceStates) {
    ASSERT_TRUE(enable_all());
    BYTE caps[48] = {};
    ASSERT_EQ(escape(kPowerCaps, 0, nullptr, sizeof(caps), caps), 1u);
    // One bit for each device state, 0 to 4: 1 + 2 + 4 + 8 + 16 = 0x1F.
    EXPECT_EQ(caps[0], 0x1F); // D0 .. D4
    EXPECT_EQ(escape(kPowerCaps, 0, nullptr, 20, caps), 0u);
    // The state in the output, as the power manager sends it ...
    ULONG d2 = 2;
    // There is no input here: the driver must read the wanted state from the output buffer.
    ASSERT_EQ(escape(kPowerSet, 0, nullptr, 4, &d2), 1u);
    EXPECT_FALSE(cehost::panel_powered());
    ULONG video[3] = {};
    ASSERT_EQ(escape(kGetVideoPower, 0, nullptr, 12, video), 1u);
    EXPECT_EQ(video[2], 3u); // suspend
    // ... or in the input.
    ULONG d0 = 0;
    ASSERT_EQ(escape(kPowerSet, 4, &d0, 0, nullptr), 1u);
    EXPECT_TRUE(cehost::panel_powered());
    ULONG d9 = 9;
    EXPECT_EQ(escape(kPowerSet, 4, &d9, 0, nullptr), 0u);
    // With neither buffer there is no state to read, so the request fails.
    EXPECT_EQ(escape(kPowerSet, 0, nullptr, 0, nullptr), 0u);
}

} // namespace
