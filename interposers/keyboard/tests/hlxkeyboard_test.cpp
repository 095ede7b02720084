// HLXKeyboard.dll over device drivers that have only one of the two initialise entries: GWES's
// callback of either kind gets every key, with scan codes mapped when the device gives none. A
// driver with neither entry is not started.
#include "fake_keyboard.h"

#include "support/test_device.h"

#include <ce/errors.h>
#include <ce/modules.h>
#include <ce/registry.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr LPCWSTR kKeyboardKey = u"HARDWARE\\DEVICEMAP\\KEYBD";

// Defaulted equality lets a test compare a whole vector of these at once, which checks the number,
// the order and the content of the keys together.
struct Key {
    UINT virtual_key, scan_code, flags;
    bool operator==(const Key&) const = default;
};
// Global because the driver callbacks take no context argument through which a fixture could be
// reached; SetUp empties it.
std::vector<Key> g_keys;
// The old callback carries no scan code, so 0 is stored in its place and expected lists must say 0
// too.
BOOL record_old(UINT virtual_key, KEY_STATE_FLAGS flags) {
    g_keys.push_back({virtual_key, 0, flags});
    return TRUE;
}
BOOL record_ex(UINT virtual_key, UINT scan_code, KEY_STATE_FLAGS flags) {
    g_keys.push_back({virtual_key, scan_code, flags});
    return TRUE;
}

// A failed ASSERT_EQ leaves only this helper, not the test that called it. The stored size counts
// the terminating zero: "HLXKeyboard.dll" has 15 characters, so 32 bytes are written.
void set_value(LPCWSTR name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKeyboardKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
}

std::u16string value(LPCWSTR name) {
    HKEY key = nullptr;
    WCHAR text[64] = {};
    DWORD bytes = sizeof text - sizeof(WCHAR);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyboardKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
    LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::u16string(text) : u"<none>";
}

class HlxKeyboardTest : public testing::Test {
  protected:
    void SetUp() override {
        g_keys.clear();
        // The request is kept outside the fixture, so one raised by an earlier test would
        // otherwise be seen here.
        cehost::clear_reset_request();
    }
    // Either handle may still be null when load stopped early or was given no device driver.
    void TearDown() override {
        if (interposer_) FreeLibrary(interposer_);
        if (device_) FreeLibrary(device_);
    }
    // The interposer loaded as GWES loads it, over DEVICE_DRIVER as the device's own.
    void load(const std::u16string& device_driver) {
        // Both names must be in the registry before LoadDriver, because the interposer looks for
        // the device's driver while it is being loaded.
        set_value(u"DriverName", u"HLXKeyboard.dll");
        if (!device_driver.empty()) set_value(u"OldDriverName", device_driver);
        interposer_ = LoadDriver(u"HLXKeyboard.dll");
        ASSERT_NE(interposer_, nullptr);
        // The test's own handle to the device driver; send needs it to find FakeKeyboardSend.
        if (!device_driver.empty()) device_ = LoadDriver(device_driver.c_str());
    }
    // F must be the exact pointer type of the entry NAME, since the cast checks nothing.
    template <class F> F entry(const char* name) {
        return reinterpret_cast<F>(GetProcAddress(interposer_, name));
    }
    void send(UINT virtual_key, BOOL down) {
        auto send_key = reinterpret_cast<void (*)(UINT, BOOL)>(GetProcAddress(device_, "FakeKeyboardSend"));
        ASSERT_NE(send_key, nullptr);
        send_key(virtual_key, down);
    }

    cetest::TestImage image_;
    HMODULE interposer_ = nullptr;
    HMODULE device_ = nullptr;
};

// load writes "HLXKeyboard.dll" as DriverName, so reading the device's name afterwards shows that
// loading alone replaced it, before any entry was called.
TEST_F(HlxKeyboardTest, LoadingPutsTheDeviceDriverBackForTheNextStart) {
    load(u"LXFakeKeybd_ex.dll");
    EXPECT_EQ(value(u"DriverName"), u"LXFakeKeybd_ex.dll");
    EXPECT_FALSE(cehost::reset_requested());
}

// The fake reports 'A' (0x41) with scan code 0x31, but the old callback has no parameter for it,
// so 0 is recorded for both the press and the release.
TEST_F(HlxKeyboardTest, OldEntryIsServedByADriverWithOnlyTheNewOne) {
    load(u"LXFakeKeybd_ex.dll");
    ASSERT_TRUE(entry<PFN_KeybdDriverInitialize>("KeybdDriverInitialize")(record_old));
    send('A', TRUE);
    send('A', FALSE);
    EXPECT_EQ(g_keys, (std::vector<Key>{{'A', 0, KeyStateDownFlag}, {'A', 0, 0}}));
}

// The old fake sends no scan code, so the expected one can only come from mapping the key:
// VK_RETURN is 0x0D, which gives 0x30 + 0xD = 0x3D, and 'B' (0x42) gives 0x32.
TEST_F(HlxKeyboardTest, NewEntryOverTheOldOneGetsMappedScanCodes) {
    load(u"LXFakeKeybd_old.dll");
    ASSERT_TRUE(entry<PFN_KeybdDriverInitializeEx>("KeybdDriverInitializeEx")(record_ex));
    send(VK_RETURN, TRUE);
    EXPECT_EQ(g_keys, (std::vector<Key>{{VK_RETURN, fake_scan_code(VK_RETURN), KeyStateDownFlag}}));
    EXPECT_EQ(entry<PFN_KeybdDriverMapVirtualKey>("KeybdDriverMapVirtualKey")('B', MAPVK_VK_TO_VSC),
              fake_scan_code('B'));
}

TEST_F(HlxKeyboardTest, MissingEntriesAnswerTheirDefaults) {
    load(u"LXFakeKeybd_old.dll");
    EXPECT_EQ(entry<PFN_KeybdDriverPowerHandler>("KeybdDriverPowerHandler")(TRUE), TRUE);
    // An arbitrary start value: finding 7 again proves that the count was left untouched.
    UINT count = 7;
    EXPECT_FALSE(entry<PFN_KeybdDriverGetInfo>("KeybdDriverGetInfo")(0, &count));
    EXPECT_EQ(count, 7u);
    WCHAR out = 0;
    EXPECT_EQ(entry<PFN_KeybdDriverVKeyToUnicode>("KeybdDriverVKeyToUnicode")('A', nullptr, nullptr, &out),
              0u);
}

TEST_F(HlxKeyboardTest, ADriverWithNeitherInitialiseEntryIsNotStarted) {
    // A library that loads but exports neither initialise entry, so the failure comes from the
    // missing entries and not from a missing file.
    load(u"toolhelp.dll");
    EXPECT_FALSE(entry<PFN_KeybdDriverInitializeEx>("KeybdDriverInitializeEx")(record_ex));
    EXPECT_FALSE(entry<PFN_KeybdDriverInitialize>("KeybdDriverInitialize")(record_old));
    EXPECT_FALSE(cehost::reset_requested()) << "the driver was found: the system stays on";
}

TEST_F(HlxKeyboardTest, WithoutTheDeviceDriversNameTheSystemIsSwitchedOff) {
    load(u"");
    EXPECT_TRUE(cehost::reset_requested());
    // Loading has already raised the request. It is cleared so that the last check proves the
    // initialise call raises it by itself.
    cehost::clear_reset_request();
    EXPECT_FALSE(entry<PFN_KeybdDriverInitialize>("KeybdDriverInitialize")(record_old));
    EXPECT_TRUE(cehost::reset_requested());
}

} // namespace
