// The display host: which driver it loads, the order and arguments of the enable chain, what a
// failing driver leaves behind, and the device without a display.
#include "gwes_device.h"

#include <cehost/gwes.h>

#include <algorithm>
#include <string>

namespace gwestest {
namespace {

using GwesDisplayHost = GwesDevice;

// Two candidates: A, then B.
std::string candidates(const std::string& first, const std::string& second, const std::string& extra = "") {
    // The Display value names a driver that is not meant to load, so a display that comes up must
    // come from a candidate. EXTRA is appended as it is and has to begin with its own key line.
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\DisplayCandidates]\n\"Candidate1\"=\"" + first +
           "\"\n\"Candidate2\"=\"" + second + "\"\n\n[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n" +
           "\"Display\"=\"NoSuchDriver.dll\"\n\n" + extra;
}

// Settings for one fake driver, telling it which step to fail. The result ends in a blank line, so
// several can be joined.
std::string failing(const std::string& tag, const std::string& step) {
    return "[HKEY_LOCAL_MACHINE\\Software\\GwesFake\\GwesFake" + tag + ".dll]\n\"Fail\"=\"" + step + "\"\n\n";
}

// Taken from the structure itself, so the expected log line follows its size in this build.
const std::string kDevinfoSize = std::to_string(sizeof(DEVINFO));
// Two modes of 192 bytes with 4 extra bytes each.
const std::string kModeListSize = std::to_string(2 * (192 + 4));

// Compares the complete log, so an additional, missing or reordered driver call fails the test.
// The modes are asked for twice: first without a buffer to learn the size, then with one of 2 *
// (192 + 4) = 392 bytes.
TEST_F(GwesDisplayHost, EnablesTheDisplayDriverInOrderAndRaisesTheApiSets) {
    ASSERT_TRUE(boot(fake_registry())) << error_;
    EXPECT_EQ(calls(), (Lines{
                           "A attach",
                           "A DisplayInit instance=null monitors=1",
                           "A DrvEnableDriver version=0x50001 size=116 callbacks=13",
                           "A DrvGetModes size=0 buffer=no driver=self",
                           "A DrvGetModes size=" + kModeListSize + " buffer=yes driver=self",
                           "A DrvEnablePDEV dmSize=192 extra=XTRA mode=240x320x16 caps=144 devinfo=" +
                               kDevinfoSize + " device=set driver=self",
                           "A DrvEnableSurface pdev=self",
                       }));
    EXPECT_TRUE(IsAPIReady(SH_GDI));
    EXPECT_TRUE(IsAPIReady(SH_WMGR));
    cehost::DisplayInfo info = cehost::display_info();
    EXPECT_TRUE(info.up);
    EXPECT_EQ(info.driver, u"GwesFakeA.dll");
    EXPECT_EQ(info.width, 240);
    EXPECT_EQ(info.height, 320);
    EXPECT_EQ(info.bpp, 16);

    // Clears the enable calls, so that the shutdown sequence can be compared alone.
    forget_calls();
    cehost::device().shutdown();
    // The surface the driver made through the engine is still there to delete.
    EXPECT_EQ(calls(), (Lines{"A DrvDisableSurface deleted=1", "A DrvDisablePDEV", "A detach"}));
    // Both API sets must be withdrawn together with the display.
    EXPECT_FALSE(IsAPIReady(SH_GDI));
    EXPECT_FALSE(IsAPIReady(SH_WMGR));
    EXPECT_FALSE(cehost::display_info().up);
}

// The sizes are kept as text because they are searched for in the driver's log line.
struct VersionCase {
    const char* profile;
    const char* devmode_size;
    const char* gdiinfo_size;
};
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.profile;
}

class GwesRecordSizes : public GwesDevice, public testing::WithParamInterface<VersionCase> {};

TEST_P(GwesRecordSizes, FollowTheSystemVersion) {
    ASSERT_TRUE(boot(fake_registry(), GetParam().profile)) << error_;
    Lines pdev = calls_of("A DrvEnablePDEV");
    ASSERT_EQ(pdev.size(), 1u);
    // The space after the number ends it, so a longer number starting with the same digits would
    // not match.
    EXPECT_NE(pdev[0].find(std::string("dmSize=") + GetParam().devmode_size + " "), std::string::npos)
        << pdev[0];
    EXPECT_NE(pdev[0].find(std::string("caps=") + GetParam().gdiinfo_size + " "), std::string::npos)
        << pdev[0];
    // The driver's extra bytes follow the record of the system's size.
    EXPECT_NE(pdev[0].find("extra=XTRA"), std::string::npos) << pdev[0];
}

// The DEVMODE size differs in the first profile, 188 against 192, and the GDIINFO size in the
// last, 148 against 144, so each of the two changes is seen separately.
INSTANTIATE_TEST_SUITE_P(Profiles, GwesRecordSizes,
                         testing::Values(VersionCase{"hpc-30-wide", "188", "144"},
                                         VersionCase{"ppc-421-qvga", "192", "144"},
                                         VersionCase{"ppc-51-vga", "192", "148"}));

TEST_F(GwesDisplayHost, TheModeTheDriverReportsIsTheScreen) {
    // The hexadecimal values are 640, 480 and 32. They differ from the default 240 by 320 at 16
    // bits, so a screen size not taken from the driver would show.
    ASSERT_TRUE(
        boot(fake_registry("[HKEY_LOCAL_MACHINE\\Software\\GwesFake\\GwesFakeA.dll]\n"
                           "\"Width\"=dword:00000280\n\"Height\"=dword:000001e0\n\"Bpp\"=dword:00000020\n")))
        << error_;
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    ReleaseDC(nullptr, screen);
}

// Each step of the chain failing in candidate A: what A is still asked afterwards, then B runs.
struct FailureCase {
    // The name of the failing step, which also serves as the test's name, and the calls that may
    // still follow it.
    const char* step;
    Lines a_calls_after_failure;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.step;
}

class GwesFailingCandidate : public GwesDevice, public testing::WithParamInterface<FailureCase> {};

TEST_P(GwesFailingCandidate, IsUnloadedAndTheNextOneRuns) {
    ASSERT_TRUE(boot(candidates("GwesFakeA.dll", "GwesFakeB.dll", failing("A", GetParam().step)))) << error_;
    Lines a = calls_of("A ");
    std::string step = GetParam().step;
    // A failed load has no driver entry of its own in the log, so the attach line marks it.
    std::string marker = "A " + (step == "load" ? std::string("attach") : step);
    // Searches from the end for the last line that begins with the marker, since a step such as
    // DrvGetModes can be logged more than once.
    auto at = std::find_if(a.rbegin(), a.rend(),
                           [&](const std::string& line) { return line.rfind(marker, 0) == 0; });
    ASSERT_NE(at, a.rend());
    // The base of a reverse iterator points just past the line found, so the range holds exactly
    // what came after the failing step.
    EXPECT_EQ(Lines(at.base(), a.end()), GetParam().a_calls_after_failure);
    // A is gone before B starts.
    Lines all = calls();
    auto b_attach = std::find(all.begin(), all.end(), "B attach");
    ASSERT_NE(b_attach, all.end());
    // The lines of A already end in its detach, so finding none from here on proves that it came
    // before B's attach.
    EXPECT_EQ(std::find(b_attach, all.end(), "A detach"), all.end());
    EXPECT_EQ(cehost::display_info().driver, u"GwesFakeB.dll");
    EXPECT_TRUE(IsAPIReady(SH_WMGR));
    ASSERT_FALSE(gwes_log().empty());
    // The first log entry must name the driver that failed.
    EXPECT_NE(gwes_log().front().find("GwesFakeA.dll"), std::string::npos);
}

// Failures before a PDEV exists leave nothing to undo but the module. Once DrvEnablePDEV has
// succeeded, a failing surface needs DrvDisablePDEV before the unload.
INSTANTIATE_TEST_SUITE_P(
    Steps, GwesFailingCandidate,
    testing::Values(FailureCase{"load", {"A detach"}}, FailureCase{"DisplayInit", {"A detach"}},
                    FailureCase{"DrvEnableDriver", {"A detach"}},
                    // The first call asks for the size and fails.
                    FailureCase{"DrvGetModes", {"A detach"}}, FailureCase{"DrvEnablePDEV", {"A detach"}},
                    // A PDEV exists: it is disabled before the driver goes.
                    FailureCase{"DrvEnableSurface", {"A DrvDisablePDEV", "A detach"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.step); });

TEST_F(GwesDisplayHost, CandidatesAreTriedInTheirOrderBeforeTheDisplayValue) {
    ASSERT_TRUE(boot(candidates("GwesFakeB.dll", "GwesFakeA.dll"))) << error_;
    EXPECT_EQ(cehost::display_info().driver, u"GwesFakeB.dll");
    // The second candidate is not even loaded once the first works, as there is no attach line
    // from it.
    EXPECT_TRUE(calls_of("A ").empty());
}

// The driver leaves one function out of its table. The host has to notice this and unload it, then
// go on to the next candidate, with the absent entry named in the log.
TEST_F(GwesDisplayHost, ATableWithoutARequiredEntryIsRefused) {
    ASSERT_TRUE(boot(candidates("GwesFakeA.dll", "GwesFakeB.dll",
                                "[HKEY_LOCAL_MACHINE\\Software\\GwesFake\\GwesFakeA.dll]\n"
                                "\"Lacks\"=\"DrvDisableSurface\"\n")))
        << error_;
    EXPECT_EQ(calls_of("A ").back(), "A detach");
    EXPECT_EQ(cehost::display_info().driver, u"GwesFakeB.dll");
    EXPECT_NE(gwes_log().front().find("DrvDisableSurface"), std::string::npos) << gwes_log().front();
}

TEST_F(GwesDisplayHost, WithoutAWorkingDriverTheDeviceRunsWithoutADisplay) {
    ASSERT_TRUE(boot(candidates("GwesFakeA.dll", "GwesFakeB.dll",
                                failing("A", "DrvEnablePDEV") + failing("B", "DisplayInit"))))
        << error_;
    // A missing display does not stop the boot: the device runs, with neither API set ready.
    EXPECT_TRUE(cehost::device().running());
    EXPECT_FALSE(cehost::display_info().up);
    EXPECT_FALSE(IsAPIReady(SH_GDI));
    EXPECT_FALSE(IsAPIReady(SH_WMGR));
    EXPECT_EQ(calls_of("A ").back(), "A detach");
    EXPECT_EQ(calls_of("B ").back(), "B detach");
    // The last of the three entries states the outcome, after the failures.
    ASSERT_EQ(gwes_log().size(), 3u);
    EXPECT_NE(gwes_log().back().find("without a display"), std::string::npos);

    // Cleared first, so that ERROR_NOT_READY below must come from GetDC.
    SetLastError(0);
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    // Stopping a device without a display asks no driver anything.
    forget_calls();
    cehost::device().shutdown();
    // Both drivers were already unloaded during boot, so shutdown has none left to call.
    EXPECT_TRUE(calls().empty());
}

// The registry has no driver settings at all; the default name is recognised from the first log
// entry.
TEST_F(GwesDisplayHost, AMissingDisplayValueMeansDdiDll) {
    ASSERT_TRUE(boot("REGEDIT4\n\n")) << error_;
    ASSERT_FALSE(gwes_log().empty());
    EXPECT_NE(gwes_log().front().find("DDI.DLL"), std::string::npos) << gwes_log().front();
}

// Keeps handles across a reset to show that they go stale. The driver must be fully disabled and
// unloaded before it is loaded again.
TEST_F(GwesDisplayHost, AResetDisablesTheDriverDropsGdiObjectsAndEnablesItAgain) {
    ASSERT_TRUE(boot(fake_registry())) << error_;
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC screen = GetDC(nullptr);
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(screen, nullptr);
    forget_calls();

    ASSERT_TRUE(cehost::device().reset(error_)) << error_;
    Lines after = calls();
    // The range of four lines below would run past the end of a shorter list.
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(Lines(after.begin(), after.begin() + 4),
              (Lines{"A DrvDisableSurface deleted=1", "A DrvDisablePDEV", "A detach", "A attach"}));
    // The middle of the chain is left to the boot test; ending with the surface shows that it ran
    // through.
    EXPECT_EQ(after.back(), "A DrvEnableSurface pdev=self");
    EXPECT_TRUE(IsAPIReady(SH_WMGR));
    // The objects of the processes that ended are gone; stock objects stay.
    EXPECT_EQ(GetObjectType(brush), 0u);
    // The old screen DC no longer answers: HORZRES would be 240 for a live one.
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 0);
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), DWORD(OBJ_BRUSH));
}

} // namespace
} // namespace gwestest
