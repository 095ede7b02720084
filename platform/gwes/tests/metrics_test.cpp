// The screen as programs measure it: system metrics and device capabilities from the running
// display, and ChangeDisplaySettingsEx's orientation test from the driver's rotation escape or,
// for a driver without it, from the panel the profile describes.
#include "gwes_device.h"

#include <ce/metrics.h>
#include <ce/modules.h>

#include <cstdio>

namespace gwestest {
namespace {

std::string ddi_registry(int angle) {
    char dword[16];
    std::snprintf(dword, sizeof dword, "%08x", unsigned(angle));
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"DDI.DLL\"\n\n"
           "[HKEY_LOCAL_MACHINE\\System\\GDI\\Rotation]\n\"Angle\"=dword:" +
           std::string(dword) + "\n\n";
}

// 0xEEEE is no rotation code, so a test can tell whether the call wrote an answer. A caller that
// wants to turn the screen must replace it. The size has to be one that covers the orientation
// field, or the request is refused.
DEVMODEW orientation_request(DWORD fields) {
    DEVMODEW mode{};
    mode.dmSize = DEVMODEW_SIZE_4;
    mode.dmFields = fields;
    mode.dmDisplayOrientation = 0xEEEE;
    return mode;
}

// width and height are those after the starting rotation, not the panel's own.
struct ScreenCase {
    const char* profile;
    int angle; // the rotation DDI.DLL starts in
    int width, height;
    DWORD orientation; // the rotation code the test reports
    DWORD rotations;   // the codes the query reports
};
// GoogleTest finds this through the argument's namespace and names a failing case by profile and
// angle instead of dumping its bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.profile << " at " << c.angle;
}

// GwesDevice stays the base, and WithParamInterface adds the parameter, as TestWithParam would for
// a plain test.
class GwesScreenMetrics : public GwesDevice, public testing::WithParamInterface<ScreenCase> {};

TEST_P(GwesScreenMetrics, FollowTheDisplayAndItsRotation) {
    const ScreenCase& c = GetParam();
    ASSERT_TRUE(boot(ddi_registry(c.angle), c.profile)) << error_;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.height);
    // The same 26 is expected for every profile and angle, so the caption height follows the
    // logical pixels and not the screen's size.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 26) << "at the driver's 96 logical pixels";
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 26);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    // An index that is not known measures 0.
    EXPECT_EQ(GetSystemMetrics(9999), 0);

    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), c.width);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), c.height);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    ReleaseDC(nullptr, screen);

    // DM_DISPLAYORIENTATION asks for the current rotation, DM_DISPLAYQUERYORIENTATION for the set
    // of rotations the screen can take. Both answers arrive in the same field.
    DEVMODEW mode = orientation_request(DM_DISPLAYORIENTATION);
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(mode.dmDisplayOrientation, c.orientation);
    // A fresh request puts the marker back, so the first answer cannot pass for the second.
    mode = orientation_request(DM_DISPLAYQUERYORIENTATION);
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(mode.dmDisplayOrientation, c.rotations);
}

// The codes combine as bits. DMDO_0 adds none, so a screen that cannot turn reports 0, as the
// hpc-30-wide row expects.
constexpr DWORD kTurns = DMDO_90 | DMDO_180 | DMDO_270;
// A quarter turn swaps the sides: 240 by 320 becomes 320 by 240 at both 90 and 270.
INSTANTIATE_TEST_SUITE_P(Profiles, GwesScreenMetrics,
                         testing::Values(ScreenCase{"ppc-421-qvga", 0, 240, 320, DMDO_0, kTurns},
                                         ScreenCase{"ppc-421-qvga", 90, 320, 240, DMDO_90, kTurns},
                                         ScreenCase{"ppc-421-qvga", 270, 320, 240, DMDO_270, kTurns},
                                         ScreenCase{"hpc-30-wide", 0, 640, 240, DMDO_0, 0}));

using GwesDisplaySettings = GwesDevice;

TEST_F(GwesDisplaySettings, AChangeTurnsTheScreenAndEnablesItAgainAtTheNewSize) {
    ASSERT_TRUE(boot(ddi_registry(0), "ppc-421-qvga")) << error_;
    DEVMODEW turn = orientation_request(DM_DISPLAYORIENTATION);
    // Replaces the marker with the rotation wanted; the metrics are read right after the call,
    // without another boot.
    turn.dmDisplayOrientation = DMDO_90;
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &turn, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
    // Asks in a new record, so the DMDO_90 found there comes from the display and not from the
    // request that turned it.
    DEVMODEW asked = orientation_request(DM_DISPLAYORIENTATION);
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &asked, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(asked.dmDisplayOrientation, DWORD(DMDO_90));
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr) << "the screen is there at its new size";
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 320);
    ReleaseDC(nullptr, screen);
}

// The test asks only for a negative result, not for a particular code. What matters is that the
// width is still 240 and a screen DC can still be had after the refusal.
TEST_F(GwesDisplaySettings, APanelThatCannotTurnRefusesAndKeepsItsScreen) {
    ASSERT_TRUE(boot(ddi_registry(0), "ppc-420-qvga")) << error_;
    DEVMODEW turn = orientation_request(DM_DISPLAYORIENTATION);
    turn.dmDisplayOrientation = DMDO_90;
    EXPECT_LT(ChangeDisplaySettingsEx(nullptr, &turn, nullptr, CDS_RESET, nullptr), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
    HDC screen = GetDC(nullptr);
    EXPECT_NE(screen, nullptr);
    ReleaseDC(nullptr, screen);
}

TEST_F(GwesDisplaySettings, ADriverWithoutTheRotationEscapeShowsThePanelUnturned) {
    // The fake driver answers every escape with a non-zero value, which is no rotation word.
    ASSERT_TRUE(boot(fake_registry(), "ppc-421-qvga")) << error_;
    DEVMODEW mode = orientation_request(DM_DISPLAYORIENTATION);
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(mode.dmDisplayOrientation, DWORD(DMDO_0));
    // The fake driver keeps a record of its calls. The escape in it shows that the profile was
    // used only after the driver's answer proved to be no rotation.
    EXPECT_FALSE(calls_of("A DrvEscape pdev=self surface=screen code=6302").empty())
        << "the driver was asked first";
    mode = orientation_request(DM_DISPLAYQUERYORIENTATION);
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(mode.dmDisplayOrientation, kTurns) << "the profile's panel turns every way";
}

TEST_F(GwesDisplaySettings, RefusesWhatItDoesNotOffer) {
    ASSERT_TRUE(boot(ddi_registry(0), "ppc-421-qvga")) << error_;
    // Each row gives the request and the code expected back. Malformed requests get
    // DISP_CHANGE_BADPARAM; well-formed ones asking for a mode that is not offered get
    // DISP_CHANGE_BADMODE. The last row sends the 0xEEEE marker itself as the rotation to change
    // to.
    struct Case {
        const char* what;
        LPCWSTR device;
        DWORD fields;
        WORD size;
        DWORD flags;
        LONG result;
    } cases[] = {
        {"a named device", u"DDI.DLL", DM_DISPLAYORIENTATION, DEVMODEW_SIZE_4, CDS_TEST,
         DISP_CHANGE_BADPARAM},
        {"no orientation asked", nullptr, DM_PELSWIDTH, DEVMODEW_SIZE_4, CDS_TEST, DISP_CHANGE_BADPARAM},
        {"both orientation fields", nullptr, DM_DISPLAYORIENTATION | DM_DISPLAYQUERYORIENTATION,
         DEVMODEW_SIZE_4, CDS_TEST, DISP_CHANGE_BADPARAM},
        {"a record without the field", nullptr, DM_DISPLAYORIENTATION, DEVMODEW_SIZE_3, CDS_TEST,
         DISP_CHANGE_BADPARAM},
        {"a size with the orientation", nullptr, DM_DISPLAYORIENTATION | DM_PELSWIDTH, DEVMODEW_SIZE_4,
         CDS_TEST, DISP_CHANGE_BADMODE},
        {"a change to no rotation code", nullptr, DM_DISPLAYORIENTATION, DEVMODEW_SIZE_4, CDS_RESET,
         DISP_CHANGE_BADMODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEW mode = orientation_request(c.fields);
        // Overrides the size from orientation_request(), which the DEVMODEW_SIZE_3 row needs in
        // order to leave the orientation field outside the record.
        mode.dmSize = c.size;
        EXPECT_EQ(ChangeDisplaySettingsEx(c.device, &mode, nullptr, c.flags, nullptr), c.result);
        EXPECT_EQ(mode.dmDisplayOrientation, 0xEEEEu) << "nothing is written";
    }
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, nullptr, nullptr, CDS_TEST, nullptr), DISP_CHANGE_BADPARAM);
}

// The function is looked up by name at run time because one of the two systems does not export it.
TEST_F(GwesDisplaySettings, ExistsOnlyWhereTheSystemHasIt) {
    for (const char* profile : {"ppc-421-qvga", "hpc-30-wide"}) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(boot(ddi_registry(0), profile)) << error_;
        FARPROC entry = GetProcAddressW(GetModuleHandleW(u"coredll.dll"), u"ChangeDisplaySettingsEx");
        EXPECT_EQ(entry != nullptr, std::string(profile) == "ppc-421-qvga");
        // GetSystemMetrics must be found on both, so a null entry above means that the export is
        // absent and not that the lookup failed.
        EXPECT_NE(GetProcAddressW(GetModuleHandleW(u"coredll.dll"), u"GetSystemMetrics"), nullptr);
        // Ends this device so that the next profile boots from a clean start. GoogleTest calls
        // TearDown once more after the body, so it has to bear being called twice.
        TearDown();
    }
}

// The boot itself succeeds although the driver named in the registry cannot be loaded. Even the
// caption height, 26 with a display, is then 0, and the orientation test reports
// DISP_CHANGE_FAILED instead of falling back to the profile's panel.
TEST_F(GwesDisplaySettings, WithoutADisplayThereIsNothingToMeasure) {
    ASSERT_TRUE(
        boot("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"NoSuch.dll\"\n\n"))
        << error_;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 0);
    DEVMODEW mode = orientation_request(DM_DISPLAYORIENTATION);
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_FAILED);
}

} // namespace
} // namespace gwestest
