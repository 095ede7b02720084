// HLXDDI.dll as GWES loads it: at boot or late, its table of forwarders by table size, and its
// module entry.
#include "fake_ddi/fake_ddi_host.h"
#include "support/test_device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fakeddi::Host;
using fakeddi::reg_text;

// Runs the driver through its own exports on a test image, with a recording fake standing in for
// the device's display driver. load() fills module_ and entry() looks functions up in it, so a
// test loads first, then calls DisplayInit, and only then enables the driver. The registry tests
// instead look at what the load itself did to the touch key, and free the module after each case
// so the next load runs its entry again. TearDown frees what a test leaves loaded.
constexpr LPCWSTR kTouchKey = u"HARDWARE\\DEVICEMAP\\TOUCH";

class HlxddiTest : public testing::Test {
  protected:
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    // Overwrites module_ without freeing it, so a test that loads more than once must free the
    // previous handle itself.
    HMODULE load() {
        module_ = LoadDriver(u"HLXDDI.dll");
        return module_;
    }
    // Function is a plain function type such as BOOL(LPCWSTR, DWORD), not a pointer. Nothing
    // checks it against the export, so a wrong signature here still compiles.
    template <class Function> Function* entry(const char* name) {
        return reinterpret_cast<Function*>(GetProcAddressA(module_, name));
    }
    // GWES's table before the driver writes into it: every entry a value of its own.
    static DRVENABLEDATA sentinel_table() {
        DRVENABLEDATA table;
        auto* words = reinterpret_cast<UINT_PTR*>(&table);
        // Each word holds 0xA000 plus its own byte offset: with 4-byte pointers, word 23 at offset
        // 0x5C holds 0xA05C. A skipped, moved or cleared entry can thus be told from one left
        // alone.
        for (size_t i = 0; i < sizeof table / sizeof(UINT_PTR); ++i)
            words[i] = 0xA000 + i * sizeof(UINT_PTR);
        return table;
    }
    // OFFSET is in bytes and must leave a whole word before the end of the table.
    static UINT_PTR word_at(const DRVENABLEDATA& table, size_t offset) {
        UINT_PTR word;
        std::memcpy(&word, reinterpret_cast<const BYTE*>(&table) + offset, sizeof word);
        return word;
    }

    // Members are built in this order and destroyed in reverse, so the image exists before the
    // host and outlives it.
    cetest::TestImage image_{"ppc-421-qvga"};
    Host host_;
    ENGCALLBACKS callbacks_{};
    HMODULE module_ = nullptr;
};

TEST_F(HlxddiTest, BootLoadSwitchesTheTouchDriver) {
    struct Case {
        const char* name;
        const char16_t* touch_before; // null: no value
        // The OldDriverName expected after the load. With no DriverName to save, it is still
        // TOUCH.DLL.
        const char16_t* kept;
    };
    const Case cases[] = {
        {"the device's name", u"TOUCH.DLL", u"TOUCH.DLL"},
        {"another name", u"PEN.DLL", u"PEN.DLL"},
        {"no name", nullptr, u"TOUCH.DLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.reset();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTouchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        if (c.touch_before) {
            // The size is in bytes and includes the terminating null: PEN.DLL has 7 characters, so
            // (7 + 1) * 2 = 16.
            RegSetValueExW(key, u"DriverName", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.touch_before),
                           static_cast<DWORD>((std::u16string(c.touch_before).size() + 1) * sizeof(WCHAR)));
        } else {
            // Creating a key opens one that is already there, so a name it may hold has to be
            // removed for this case.
            RegDeleteValueW(key, u"DriverName");
        }
        RegCloseKey(key);

        ASSERT_NE(load(), nullptr) << GetLastError();
        EXPECT_EQ(reg_text(kTouchKey, u"DriverName"), u"HLXTouch.dll");
        EXPECT_EQ(reg_text(kTouchKey, u"OldDriverName"), c.kept);
        EXPECT_FALSE(cehost::reset_requested());
        FreeLibrary(module_);
        // Cleared so that TearDown does not free the same handle again.
        module_ = nullptr;
    }
}

// Loaded while the window manager runs, the module drives the external display the
// configuration names, and leaves the touch driver alone.
TEST_F(HlxddiTest, LateLoadNeedsTheExternalDeviceOfTheConfiguration) {
    struct Case {
        const char* name;
        bool configuration;
        DWORD external_device;
        bool loads;
    };
    const Case cases[] = {
        {"no external device", true, 0, false},
        {"no configuration", false, 0, false},
        {"an external device", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.reset();
        LXConfiguration config = fakeddi::direct_configuration();
        config.ExtDisplayDevice = c.external_device;
        ASSERT_TRUE(host_.save_configuration(config));
        if (!c.configuration) host_.delete_configuration();
        // This makes the load a late one, so the configuration has to be in its final state before
        // it.
        cehost::set_api_ready(SH_WMGR, true);

        EXPECT_EQ(load() != nullptr, c.loads);
        // A refused load must also switch the drivers off and ask for a reset; a successful one
        // must do neither.
        EXPECT_EQ(fakeddi::drivers_deactivated(), !c.loads);
        EXPECT_EQ(cehost::reset_requested(), !c.loads);
        EXPECT_EQ(reg_text(kTouchKey, u"DriverName"), u"TOUCH.DLL");
        EXPECT_EQ(reg_text(kTouchKey, u"OldDriverName"), u"<none>");
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }
}

TEST_F(HlxddiTest, ForwardersGoWhereTheTableSizeAllows) {
    ASSERT_NE(load(), nullptr) << GetLastError();
    auto* display_init = entry<BOOL(LPCWSTR, DWORD)>("DisplayInit");
    auto* enable_driver = entry<BOOL(ULONG, ULONG, DRVENABLEDATA*, PENGCALLBACKS)>("DrvEnableDriver");
    ASSERT_NE(display_init, nullptr);
    ASSERT_NE(enable_driver, nullptr);
    ASSERT_TRUE(display_init(nullptr, 1));

    for (ULONG size : {DRVENABLEDATA_SIZE_2, DRVENABLEDATA_SIZE_4, DRVENABLEDATA_SIZE_5}) {
        SCOPED_TRACE(size);
        // Filled afresh for each size, or forwarders written in an earlier round would pass for
        // entries left alone.
        DRVENABLEDATA table = sentinel_table();
        const DRVENABLEDATA before = table;
        ASSERT_TRUE(enable_driver(DDI_ENGINE_VERSION_5, size, &table, &callbacks_));
        for (size_t offset = 0; offset < sizeof table; offset += sizeof(UINT_PTR)) {
            // With 4-byte pointers these are the three entries at 0x5C, 0x60 and 0x64, which keep
            // GWES's values at every size tested.
            bool printing = offset >= 0x5C && offset <= 0x64;
            // SIZE is the first byte past GWES's table, so an entry starting exactly there must
            // not be written either.
            bool kept = printing || offset >= size;
            EXPECT_EQ(word_at(table, offset) == word_at(before, offset), kept)
                << "offset 0x" << std::hex << offset;
            // The sentinels are not zero either, so this holds for kept entries too and catches a
            // null written in place of a forwarder.
            EXPECT_NE(word_at(table, offset), 0u);
        }
        // The entries reach the driver object, and through it the device driver.
        EXPECT_EQ(table.DrvGetModes(nullptr, 0, nullptr), DEVMODEW_SIZE_4) << "the size alone";
        DEVMODEW mode{};
        // Drops what was recorded so far, so the check below sees only the call that passes a
        // buffer.
        host_.clear_calls();
        EXPECT_EQ(table.DrvGetModes(nullptr, sizeof mode, &mode), DEVMODEW_SIZE_4);
        EXPECT_EQ(mode.dmPelsWidth, static_cast<DWORD>(kFakeWidth));
        EXPECT_FALSE(host_.calls(FakeCall::GetModes).empty()) << "the device driver was asked";
        EXPECT_FALSE(table.DrvCopyBits(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    }
}

TEST_F(HlxddiTest, AFailedEnableLeavesGwesTableAlone) {
    // The fake now accepts a version other than the one passed below, which makes the enable fail.
    host_.state().accepted_version = 0x10001;
    ASSERT_NE(load(), nullptr) << GetLastError();
    ASSERT_TRUE(entry<BOOL(LPCWSTR, DWORD)>("DisplayInit")(nullptr, 1));
    DRVENABLEDATA table = sentinel_table();
    const DRVENABLEDATA before = table;
    EXPECT_FALSE(entry<BOOL(ULONG, ULONG, DRVENABLEDATA*, PENGCALLBACKS)>("DrvEnableDriver")(
        DDI_ENGINE_VERSION_5, DRVENABLEDATA_SIZE_5, &table, &callbacks_));
    // Compares the whole table, so even a single forwarder written before the failure shows.
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);
}

TEST_F(HlxddiTest, HalInitReachesTheDevicesOwnDriver) {
    ASSERT_NE(load(), nullptr) << GetLastError();
    auto* hal_init = entry<ULONG(PVOID, BOOL, DWORD)>("HALInit");
    ASSERT_NE(hal_init, nullptr);
    // Before DisplayInit no device driver is loaded, so there is none to ask.
    EXPECT_EQ(hal_init(nullptr, FALSE, 0), 0u);
    ASSERT_TRUE(entry<BOOL(LPCWSTR, DWORD)>("DisplayInit")(nullptr, 1));
    EXPECT_EQ(hal_init(nullptr, FALSE, 3), kFakeHalResult);
    // One call in all proves that the call before DisplayInit never reached the fake, and makes
    // index 0 valid below.
    ASSERT_EQ(host_.calls(FakeCall::HALInit).size(), 1u);
    EXPECT_EQ(host_.calls(FakeCall::HALInit)[0].code, 3u);
}

TEST_F(HlxddiTest, DetachWithoutADriverObjectSucceeds) {
    ASSERT_NE(load(), nullptr) << GetLastError();
    auto* dll_main = entry<BOOL(HANDLE, DWORD, LPVOID)>("DllMain");
    ASSERT_NE(dll_main, nullptr);
    // Called directly, so the module stays mapped and its exports can still be called afterwards.
    EXPECT_TRUE(dll_main(module_, DLL_PROCESS_DETACH, nullptr));
    // The object is gone; a second detach finds a null handle.
    EXPECT_TRUE(dll_main(module_, DLL_PROCESS_DETACH, nullptr));
    EXPECT_FALSE(entry<BOOL(LPCWSTR, DWORD)>("DisplayInit")(nullptr, 1));
}

} // namespace
