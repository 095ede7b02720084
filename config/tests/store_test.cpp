// The running-configuration store: the 144-byte record through the registry.
#include "config/registry_places.h"
#include "config/store.h"
#include "config/validation.h"

#include "registry_fixture.h"

#include <array>
#include <cstring>

namespace {

using configtest::RegistryTest;

// A record whose 36 fields all differ, so that a swapped or dropped field shows.
LXConfiguration distinct_record() {
    LXConfiguration record;
    auto* fields = reinterpret_cast<DWORD*>(&record);
    // Field i gets four equal bytes of i + 1, from 0x01010101 for the first to 0x24242424 for the
    // 36th.
    for (DWORD i = 0; i < sizeof record / sizeof(DWORD); ++i)
        fields[i] = 0x01010101u * (i + 1);
    record.Size = sizeof record;
    // 270 is 0x010E and so needs two bytes, which lets the orientation stored by itself show its
    // byte order.
    record.Orientation = 270;
    return record;
}

// Comparing records as byte arrays covers every field at once, including those a test does not
// name.
std::array<BYTE, sizeof(LXConfiguration)> bytes_of(const LXConfiguration& record) {
    std::array<BYTE, sizeof(LXConfiguration)> bytes;
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Gives a buffer of known content, so that bytes a read did not write can be recognised by the
// fill.
LXConfiguration filled(BYTE fill) {
    LXConfiguration record;
    std::memset(&record, fill, sizeof record);
    return record;
}

class ConfigurationStore : public RegistryTest {};

TEST_F(ConfigurationStore, SavedCurrentRecordReadsBackWholeUnderBothCurrentNames) {
    const LXConfiguration record = distinct_record();
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &record));

    auto value = stored(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, LX_VALUE_CURRENT_CONFIGURATION);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, REG_BINARY);
    EXPECT_EQ(value->data.size(), sizeof(LXConfiguration));

    // Saving the current record also writes its orientation as a value of its own under the
    // product key.
    auto orientation = stored(HKEY_LOCAL_MACHINE, LX_KEY_PRODUCT, LX_VALUE_ORIENTATION);
    ASSERT_TRUE(orientation);
    EXPECT_EQ(orientation->type, REG_DWORD);
    EXPECT_EQ(orientation->data, (std::vector<BYTE>{0x0E, 0x01, 0, 0})) << "270 as a little-endian DWORD";

    for (UINT_PTR name : {LX_NAME_CURRENT, LX_NAME_CURRENT_TOO}) {
        SCOPED_TRACE(name);
        LXConfiguration read = filled(0xEE);
        // The record was saved for LX_DISPLAY_GWES and is read here for LX_DISPLAY_INTERNAL: both
        // displays share the one current record.
        EXPECT_TRUE(LXReadConfiguration(LX_DISPLAY_INTERNAL, LXSpecialName(name), &read));
        EXPECT_EQ(bytes_of(read), bytes_of(record));
    }
}

TEST_F(ConfigurationStore, PreviousRecordIsItsOwnValue) {
    const LXConfiguration current = distinct_record();
    LXConfiguration previous = distinct_record();
    // One differing field is enough to tell the two records apart in the comparisons below.
    previous.Width = 640;
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &current));

    LXConfiguration read = filled(0xEE);
    EXPECT_FALSE(LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_PREVIOUS), &read))
        << "no previous configuration stored yet";
    EXPECT_EQ(bytes_of(read), bytes_of(filled(0xEE))) << "a failed read leaves the buffer alone";

    // The driver stores the one it ran with before a change.
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_PREVIOUS), &previous));
    EXPECT_TRUE(LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_PREVIOUS), &read));
    EXPECT_EQ(bytes_of(read), bytes_of(previous));
    // The buffer still holds the previous record, so a read that wrote nothing would fail the
    // comparison.
    EXPECT_TRUE(LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &read));
    EXPECT_EQ(bytes_of(read), bytes_of(current)) << "the previous record does not overwrite the current one";
    EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, LX_KEY_PRODUCT, LX_VALUE_ORIENTATION)->data,
              (std::vector<BYTE>{0x0E, 0x01, 0, 0}));
}

TEST_F(ConfigurationStore, RunningRecordOfAnotherLengthIsReadAsTheRegistryHelperReadsIt) {
    // The running records are not validated: a short one fills the first bytes and succeeds; a
    // longer one does not fit and fails.
    struct Case {
        // The record has 144 bytes, so 143 and 145 are the lengths just beside the limit and 8 is
        // far below it.
        size_t stored_bytes;
        bool read;
    } cases[] = {{8, true}, {143, true}, {145, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored_bytes);
        std::vector<BYTE> data(c.stored_bytes);
        // The bytes run from 1 to 145 at most and never reach the fill of 0xEE, which is 238, so
        // stored and untouched bytes cannot be confused.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<BYTE>(i + 1);
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, LX_VALUE_CURRENT_CONFIGURATION, 0, REG_BINARY, data.data(),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);

        LXConfiguration read = filled(0xEE);
        EXPECT_EQ(LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &read), c.read);
        auto expected = bytes_of(filled(0xEE));
        // A short record replaces only the front: with 8 bytes stored, 1 to 8 are followed by 136
        // bytes of fill. After the failed read of 145 the whole buffer must still be fill.
        if (c.read) std::copy(data.begin(), data.end(), expected.begin());
        EXPECT_EQ(bytes_of(read), expected);
    }
}

TEST_F(ConfigurationStore, NamedRecordGoesToTheUsersConfigurations) {
    const LXConfiguration record = distinct_record();
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_INTERNAL, u"Landscape 640", &record));
    auto value = stored(HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, u"Landscape 640");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, REG_BINARY);
    ASSERT_EQ(value->data.size(), sizeof record);
    EXPECT_EQ(std::memcmp(value->data.data(), &record, sizeof record), 0);
    // A named save leaves the running configuration alone: neither the current record nor the
    // separate orientation appears.
    EXPECT_FALSE(stored(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, LX_VALUE_CURRENT_CONFIGURATION));
    EXPECT_FALSE(stored(HKEY_LOCAL_MACHINE, LX_KEY_PRODUCT, LX_VALUE_ORIENTATION));
}

TEST_F(ConfigurationStore, RefusesWhatCannotBeSaved) {
    const LXConfiguration record = distinct_record();
    LXConfiguration read;
    SetLastError(0);
    EXPECT_FALSE(LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Cleared again, or the error left by the refused save would satisfy the check of the read.
    SetLastError(0);
    EXPECT_FALSE(LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The disable and default configurations are built, never stored.
    for (UINT_PTR name : {LX_NAME_DISABLE, LX_NAME_DEFAULT}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(name), &record));
    }
    // The refused saves must not leave even an empty driver key behind.
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER));
    // A valid buffer does not help while nothing is stored: the current record is reported as
    // missing, not built from defaults.
    EXPECT_FALSE(LXReadConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &read));
}

TEST_F(ConfigurationStore, FailedCurrentWriteWritesNeither) {
    const LXConfiguration record = distinct_record();
    cehost::fail_registry_writes(true);
    // A current save has two values to write, the record and the orientation. If the write fails,
    // neither may remain, or the two would disagree.
    EXPECT_FALSE(LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &record));
    EXPECT_FALSE(LXSaveConfiguration(LX_DISPLAY_GWES, u"Named", &record));
    cehost::fail_registry_writes(false);
    EXPECT_FALSE(stored(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, LX_VALUE_CURRENT_CONFIGURATION));
    EXPECT_FALSE(stored(HKEY_LOCAL_MACHINE, LX_KEY_PRODUCT, LX_VALUE_ORIENTATION));
    EXPECT_FALSE(stored(HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, u"Named"));
}

TEST_F(ConfigurationStore, BasicRecordIsSavedUnvalidatedAndReadBackValidated) {
    // The width is odd and no zoom is given, so the record needs repair; saving must not do it.
    ASSERT_TRUE(LXSaveBasicConfiguration(LX_DISPLAY_GWES, u"Basic", 641, 480, 90, LX_OPTION_SHOWCURSOR));
    auto value = stored(HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, u"Basic");
    ASSERT_TRUE(value);
    ASSERT_EQ(value->data.size(), sizeof(LXConfiguration));
    LXConfiguration raw;
    // Looks at the stored bytes directly, since LXReadConfiguration would return them already
    // repaired.
    std::memcpy(&raw, value->data.data(), sizeof raw);
    EXPECT_EQ(raw.Size, 0u) << "saved as it stands";
    EXPECT_EQ(raw.Width, 641u);
    EXPECT_EQ(raw.ZoomX, 0);

    LXConfiguration read = filled(0xEE);
    // A named record is validated on reading, unlike the running ones. The size of 0 becomes 144,
    // the width 641 becomes 642 and zooms of 0 become 100, while the given height, orientation and
    // options stay.
    ASSERT_TRUE(LXReadConfiguration(LX_DISPLAY_GWES, u"Basic", &read));
    EXPECT_EQ(read.Size, sizeof read);
    EXPECT_EQ(read.Width, 642u) << "an odd width is rounded up";
    EXPECT_EQ(read.Height, 480u);
    EXPECT_EQ(read.Orientation, 90u);
    EXPECT_EQ(read.Options, LX_OPTION_SHOWCURSOR);
    EXPECT_EQ(read.ZoomX, 100);
    EXPECT_EQ(read.ZoomY, 100);
    EXPECT_EQ(read.TodayScreenZoom, 100u);
    EXPECT_EQ(read.ScrollBarZoom, 100u);
    EXPECT_EQ(read.TouchPadSpeed, 5u);
    EXPECT_EQ(read.Darken, 0u);
}

TEST_F(ConfigurationStore, ExistAndDeleteGoByName) {
    const LXConfiguration record = distinct_record();
    EXPECT_FALSE(LXConfigurationExist(LX_DISPLAY_GWES, u"Named"));
    ASSERT_TRUE(LXSaveConfiguration(LX_DISPLAY_GWES, u"Named", &record));
    EXPECT_TRUE(LXConfigurationExist(LX_DISPLAY_GWES, u"named")) << "value names ignore case";
    EXPECT_TRUE(LXDeleteConfiguration(LX_DISPLAY_GWES, u"Named"));
    EXPECT_FALSE(LXConfigurationExist(LX_DISPLAY_GWES, u"Named"));
    // Deleting gives the same result whether or not the value was there, so a caller that needs to
    // know has to ask LXConfigurationExist first.
    EXPECT_TRUE(LXDeleteConfiguration(LX_DISPLAY_GWES, u"Named")) << "a value already gone counts as deleted";
    SetLastError(0);
    // A null name is refused with an error, unlike a name that is merely absent.
    EXPECT_FALSE(LXDeleteConfiguration(LX_DISPLAY_GWES, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(LXConfigurationExist(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_PREVIOUS)));
}

TEST_F(ConfigurationStore, TheWidestOddWidthRoundsDownRatherThanWrapToZero) {
    LXConfiguration record{};
    // Rounding up would add one and wrap 0xFFFFFFFF to 0 in 32 bits, so this one odd width goes
    // down to 0xFFFFFFFE.
    record.Width = 0xFFFFFFFFu;
    record.Height = 2;
    ASSERT_TRUE(LXValidateConfiguration(LX_DISPLAY_GWES, &record));
    EXPECT_EQ(record.Width, 0xFFFFFFFEu);
    // The same record is validated a second time with an ordinary odd width, which still goes up,
    // from 641 to 642.
    record.Width = 641;
    ASSERT_TRUE(LXValidateConfiguration(LX_DISPLAY_GWES, &record));
    EXPECT_EQ(record.Width, 642u);
}

} // namespace
