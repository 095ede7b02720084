// Driver activation: the interposers in, the device's own names kept in "OldDriverName", the
// display candidates moved aside, and everything back on deactivation.
#include "config/activation.h"
#include "config/configuration.h"
#include "config/driver_entries.h"

#include "registry_fixture.h"

#include <cehost/registry.h>

namespace {

using configtest::RegistryTest;

constexpr LPCWSTR kDrivers = u"System\\GDI\\Drivers";
constexpr LPCWSTR kKeyboard = u"HARDWARE\\DEVICEMAP\\KEYBD";
constexpr LPCWSTR kTouch = u"HARDWARE\\DEVICEMAP\\TOUCH";
constexpr LPCWSTR kCandidates = u"System\\GDI\\DisplayCandidates";
constexpr LPCWSTR kOldCandidates = u"System\\GDI\\OldDisplayCandidates";

// A device whose own drivers have names of their own (not the defaults), with a two-level list
// of display candidates.
constexpr const char* kDevice = R"([HKEY_LOCAL_MACHINE\System\GDI\Drivers]
"Display"="OEMVideo.dll"

[HKEY_LOCAL_MACHINE\System\GDI\DisplayCandidates]
"Candidate1"="OEMVideoA.dll"

[HKEY_LOCAL_MACHINE\System\GDI\DisplayCandidates\VGA]
"Candidate2"="OEMVideoB.dll"
"Width"=dword:00000280

[HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\KEYBD]
"DriverName"="OEMKeys.dll"

[HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\TOUCH]
"DriverName"="OEMTouch.dll"
)";

// Every test starts with the device above in the registry. A test that needs another one calls
// load again, which replaces what was there. The helpers call LXActivateDriver for one entry, so a
// single driver can be switched without the others.
class Activation : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        load(kDevice);
    }

    // DDI.DLL is the name kept when the entry has no value of its own, and HLXDDI.dll is the
    // interposer put in its place.
    static BOOL activate_display(BOOL activate) {
        return LXActivateDriver(HKEY_LOCAL_MACHINE, kDrivers, u"Display", u"OldDriverName", u"DDI.DLL",
                                u"HLXDDI.dll", activate);
    }
    // What the display interposer does to the touch entry when it loads at boot.
    static BOOL activate_touch() {
        return LXActivateDriver(HKEY_LOCAL_MACHINE, kTouch, u"DriverName", u"OldDriverName", u"TOUCH.DLL",
                                u"HLXTouch.dll", TRUE);
    }
    // Checks both levels of the candidate tree under PATH, so a move that loses the subkey, or
    // changes a value on the way, fails.
    static void expect_candidates_at(LPCWSTR path) {
        SCOPED_TRACE("candidates");
        std::u16string sub = std::u16string(path) + u"\\VGA";
        EXPECT_EQ(text(HKEY_LOCAL_MACHINE, path, u"Candidate1"), u"OEMVideoA.dll");
        EXPECT_EQ(text(HKEY_LOCAL_MACHINE, sub.c_str(), u"Candidate2"), u"OEMVideoB.dll");
        auto width = stored(HKEY_LOCAL_MACHINE, sub.c_str(), u"Width");
        // An absent value ends the helper here, before its type and data are read. The dword 0x280
        // is compared as raw bytes, low byte first: 80 02 00 00.
        ASSERT_TRUE(width);
        EXPECT_EQ(width->type, REG_DWORD);
        EXPECT_EQ(width->data, (std::vector<BYTE>{0x80, 0x02, 0, 0}));
    }
};

// The second activation must not copy the interposer's own name into OldDriverName, or the
// device's driver name would be lost and deactivation could not put it back. FALSE here means that
// nothing was changed.
TEST_F(Activation, ActivatingTwiceKeepsTheDevicesName) {
    EXPECT_TRUE(activate_display(TRUE));
    EXPECT_FALSE(activate_display(TRUE)) << "an entry that already names the interposer is left alone";
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"Display"), u"HLXDDI.dll");
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"OldDriverName"), u"OEMVideo.dll");

    // The same with a differently spelt interposer name already in place.
    EXPECT_FALSE(LXActivateDriver(HKEY_LOCAL_MACHINE, kDrivers, u"Display", u"OldDriverName", u"DDI.DLL",
                                  u"hlxddi.DLL", TRUE));
    // If case mattered in the comparison, hlxddi.DLL would pass for a new interposer and
    // HLXDDI.dll would now stand here as the device's name.
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"OldDriverName"), u"OEMVideo.dll");
}

TEST_F(Activation, MissingDriverValueKeepsTheDeviceDefault) {
    // Only the parent key is loaded, so the entry has no Display value and the default passed by
    // the helper is what gets kept.
    load("[HKEY_LOCAL_MACHINE\\System\\GDI]\n");
    EXPECT_TRUE(activate_display(TRUE));
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"OldDriverName"), u"DDI.DLL");
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"Display"), u"HLXDDI.dll");
}

TEST_F(Activation, ActivateDriversSwitchesDisplayAndKeyboardAndMovesTheCandidatesAside) {
    EXPECT_TRUE(LXActivateDrivers(FALSE));
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"Display"), u"HLXDDI.dll");
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"OldDriverName"), u"OEMVideo.dll");
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kKeyboard, u"DriverName"), u"HLXKeyboard.dll");
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kKeyboard, u"OldDriverName"), u"OEMKeys.dll");
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kTouch, u"DriverName"), u"OEMTouch.dll")
        << "touch is not touched here";
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kTouch, u"OldDriverName"), u"<missing>");
    // A copy that left the source in place would pass the check of the old key alone, so the
    // absence of the original is checked too.
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kCandidates));
    expect_candidates_at(kOldCandidates);
    EXPECT_FALSE(cehost::reset_requested());

    // A second activation finds no candidates to move and leaves the kept ones alone.
    EXPECT_TRUE(LXActivateDrivers(FALSE));
    // The name kept by the first run survives the second. LXActivateDrivers answers TRUE even when
    // its entries are already switched, unlike LXActivateDriver, which answers FALSE for such an
    // entry.
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kKeyboard, u"OldDriverName"), u"OEMKeys.dll");
    expect_candidates_at(kOldCandidates);
}

TEST_F(Activation, DeactivateDriversPutsTheDevicesDriversAndCandidatesBack) {
    LXActivateDrivers(FALSE);
    // LXActivateDrivers leaves touch alone but LXDeactivateDrivers must restore it, so the test
    // switches it by hand first.
    activate_touch();
    // The test stops here if touch was not switched, since finding the device's name afterwards
    // would then prove nothing.
    ASSERT_EQ(text(HKEY_LOCAL_MACHINE, kTouch, u"DriverName"), u"HLXTouch.dll");

    EXPECT_TRUE(LXDeactivateDrivers(FALSE));
    struct Entry {
        LPCWSTR key;
        LPCWSTR value;
        LPCWSTR device_name;
    } entries[] = {
        {kDrivers, u"Display", u"OEMVideo.dll"},
        {kKeyboard, u"DriverName", u"OEMKeys.dll"},
        {kTouch, u"DriverName", u"OEMTouch.dll"},
    };
    for (const Entry& e : entries) {
        // The trace carries the index of the entry: 0 for display, 1 for keyboard, 2 for touch.
        SCOPED_TRACE(&e - entries);
        EXPECT_EQ(text(HKEY_LOCAL_MACHINE, e.key, e.value), e.device_name);
        // An entry is fully restored when its own name is back and the kept copy is gone.
        EXPECT_EQ(text(HKEY_LOCAL_MACHINE, e.key, u"OldDriverName"), u"<missing>");
    }
    expect_candidates_at(kCandidates);
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kOldCandidates));
    EXPECT_FALSE(cehost::reset_requested());
}

// A full export is compared before and after, so a stray key or value anywhere shows up, not just
// one in the driver entries. The calls for a single entry answer FALSE when there is nothing to
// undo, while LXDeactivateDrivers still answers TRUE.
TEST_F(Activation, DeactivatingWhatWasNeverActivatedChangesNothing) {
    const std::string before = cehost::export_regedit();
    EXPECT_FALSE(activate_display(FALSE));
    // The driver's own call at start-up passes no default and no interposer name.
    EXPECT_FALSE(LXActivateDriver(HKEY_LOCAL_MACHINE, kDrivers, u"Display", u"OldDriverName", nullptr,
                                  nullptr, FALSE));
    EXPECT_TRUE(LXDeactivateDrivers(FALSE));
    EXPECT_EQ(cehost::export_regedit(), before);
}

// With both names null, the name to restore can come only from OldDriverName. The display
// candidates return together with the display entry, while the keyboard keeps its interposer.
TEST_F(Activation, DriversStartupCallPutsTheDisplayBackAlone) {
    LXActivateDrivers(FALSE);
    EXPECT_TRUE(LXActivateDriver(HKEY_LOCAL_MACHINE, kDrivers, u"Display", u"OldDriverName", nullptr, nullptr,
                                 FALSE));
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"Display"), u"OEMVideo.dll");
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kKeyboard, u"DriverName"), u"HLXKeyboard.dll");
    expect_candidates_at(kCandidates);
}

// The same round runs twice, first with the flag off and then on, so the request seen at the end
// belongs to the second deactivation.
TEST_F(Activation, ResetFlagOfDeactivationRequestsTheReset) {
    LXActivateDrivers(FALSE);
    EXPECT_TRUE(LXDeactivateDrivers(FALSE));
    EXPECT_FALSE(cehost::reset_requested());

    LXActivateDrivers(FALSE);
    EXPECT_TRUE(LXDeactivateDrivers(TRUE));
    EXPECT_TRUE(cehost::reset_requested());
    // The reset finds the device's drivers in the flushed registry.
    std::string error;
    // Clearing and reloading plays the part of the restart: only what was flushed comes back, so a
    // reset requested without a flush would lose the restored names.
    cehost::clear_registry();
    ASSERT_TRUE(cehost::load_registry(error)) << error;
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kDrivers, u"Display"), u"OEMVideo.dll");
    expect_candidates_at(kCandidates);
}

// The second call finds the drivers already switched and must still request the reset, so the
// request does not depend on anything having changed.
TEST_F(Activation, ResetFlagOfActivationRequestsTheReset) {
    EXPECT_TRUE(LXActivateDrivers(FALSE));
    EXPECT_FALSE(cehost::reset_requested());
    EXPECT_TRUE(LXActivateDrivers(TRUE));
    EXPECT_TRUE(cehost::reset_requested());
}

// Each row leaves out one name. A missing interposer name is refused when activating, whereas
// deactivation accepts it, as the start-up call in the tests above shows.
TEST_F(Activation, MissingNamesAreRefused) {
    struct Case {
        LPCWSTR key, value, old_value, new_name;
        BOOL activate;
    } cases[] = {
        {nullptr, u"Display", u"OldDriverName", u"HLXDDI.dll", TRUE},
        {kDrivers, nullptr, u"OldDriverName", u"HLXDDI.dll", TRUE},
        {kDrivers, u"Display", nullptr, u"HLXDDI.dll", FALSE},
        {kDrivers, u"Display", u"OldDriverName", nullptr, TRUE},
    };
    const std::string before = cehost::export_regedit();
    for (const Case& c : cases) {
        // Cleared for each row, so that the error of the row before cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(LXActivateDriver(HKEY_LOCAL_MACHINE, c.key, c.value, c.old_value, u"DDI.DLL", c.new_name,
                                      c.activate));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(cehost::export_regedit(), before);
}

// HLXVideo.dll counts in either spelling, but the interposer HLXDDI.dll does not, so activation by
// itself does not make the driver present.
TEST_F(Activation, DriverPresenceFollowsTheDisplayValueWithoutTheDriver) {
    struct Case {
        const char* display; // null: no value
        BOOL present;
    } cases[] = {
        {"HLXVideo.dll", TRUE}, {"hlxvideo.DLL", TRUE}, {"HLXDDI.dll", FALSE},
        {"DDI.DLL", FALSE},     {nullptr, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "none");
        // A null row loads an empty text and so leaves no Display value at all; the other rows get
        // a key holding just that value.
        load(c.display ? std::string("[HKEY_LOCAL_MACHINE\\System\\GDI\\Drivers]\n\"Display\"=\"") +
                             c.display + "\"\n"
                       : std::string());
        EXPECT_EQ(LXIsDriverPresent(LX_DISPLAY_INTERNAL), c.present);
    }
}

} // namespace
