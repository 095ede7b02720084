// The Today-screen item's registry key and the global options that switch it.
#include "config/options.h"
#include "config/shell_items.h"

#include "registry_fixture.h"

namespace {

using configtest::RegistryTest;

// Creates, shows, hides and deletes the Today item and checks the outcome in this registry key,
// whose last part includes the quotation marks in its name. One test reaches the item through the
// global options instead, and the last class tries to create it on a device that is not a Pocket
// PC, where the call has to fail.
constexpr LPCWSTR kItem = u"SOFTWARE\\Microsoft\\Today\\Items\\\"Lumaxis\"";

class TodayItem : public RegistryTest {
  protected:
    static DWORD dword(LPCWSTR name) {
        auto value = stored(HKEY_LOCAL_MACHINE, kItem, name);
        // The marker for a missing or mistyped value equals none of the numbers the tests expect.
        if (!value || value->type != REG_DWORD || value->data.size() != 4) return 0xDEADBEEF;
        DWORD data;
        std::memcpy(&data, value->data.data(), 4);
        return data;
    }
};

TEST_F(TodayItem, IsWrittenWholeWithTheOrderItHad) {
    ASSERT_TRUE(LXCreateTodayItem());
    EXPECT_EQ(text(HKEY_LOCAL_MACHINE, kItem, u"DLL"), u"HLXToday.dll");
    struct Expected {
        LPCWSTR name;
        DWORD data;
    } expected[] = {{u"Flags", 0}, {u"Options", 0},       {u"Enabled", 1},
                    {u"Type", 4},  {u"Selectability", 1}, {u"Order", 10000}};
    for (const Expected& e : expected)
        EXPECT_EQ(dword(e.name), e.data)
            << std::string(e.name, e.name + std::char_traits<char16_t>::length(e.name));

    // With Order already 7, creation must not put its default of 10000 there.
    load("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Today\\Items\\\"Lumaxis\"]\n\"Order\"=dword:00000007\n");
    ASSERT_TRUE(LXCreateTodayItem());
    EXPECT_EQ(dword(u"Order"), 7u) << "an existing order is kept";
}

TEST_F(TodayItem, AFailedWriteLeavesNoHalfItem) {
    cehost::fail_registry_writes(true);
    EXPECT_FALSE(LXCreateTodayItem());
    cehost::fail_registry_writes(false);
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kItem));
}

TEST_F(TodayItem, HidingAnItemThatIsNotThereCreatesNothing) {
    EXPECT_FALSE(LXShowTodayItem(FALSE)) << "always 0";
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kItem));
    // The result is false even though the item is now created with Enabled set to 1, so the
    // registry has to show what happened. Hiding it afterwards keeps the key and sets Enabled to
    // 0.
    EXPECT_FALSE(LXShowTodayItem(TRUE));
    EXPECT_EQ(dword(u"Enabled"), 1u);
    LXShowTodayItem(FALSE);
    EXPECT_EQ(dword(u"Enabled"), 0u);
    EXPECT_TRUE(LXDeleteTodayItem());
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kItem));
}

TEST_F(TodayItem, GlobalOptionsSwitchTheItem) {
    LXGlobalOptions options{};
    ASSERT_TRUE(LXGetDefaultGlobalOptions(&options));
    options.ShowTodayItem = 1;
    // Saving the options creates the item too, as none existed before.
    ASSERT_TRUE(LXSetGlobalOptions(&options));
    EXPECT_EQ(dword(u"Enabled"), 1u);
    LXGlobalOptions read{};
    ASSERT_TRUE(LXGetGlobalOptions(&read));
    EXPECT_EQ(read.ShowTodayItem, 1u);
    EXPECT_FALSE(LXSetGlobalOptions(nullptr));
}

class TodayItemOffPocketPC : public RegistryTest {
  protected:
    // Members of a derived class are constructed after those of its base, so this image comes up
    // after the fixture's own and is destroyed before it.
    cetest::TestImage handheld_pc{"hpc-30-wide"};
};

TEST_F(TodayItemOffPocketPC, IsNotCreated) {
    EXPECT_FALSE(LXCreateTodayItem());
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, kItem));
}

} // namespace
