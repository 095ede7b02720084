// The global options record, which repairs itself from the defaults, and the version record.
#include "config/options.h"
#include "config/registry_places.h"

#include "registry_fixture.h"

#include <array>
#include <cstring>

namespace {

using configtest::RegistryTest;

// Treats the global options record as seven DWORDs, so that what the getter returns can be
// compared with the raw registry bytes. The tests store a record, or none, call the getter and
// then check both the returned fields and the stored value, because a missing or damaged record is
// also rewritten. The first default, 28, is the record's own size: seven fields of four bytes. The
// last test reads the texts of the version record at fixed byte offsets.
constexpr std::array<DWORD, 7> kDefaults{28, 150, 75, 16, 3, 0, 0};

std::array<DWORD, 7> fields_of(const LXGlobalOptions& options) {
    std::array<DWORD, 7> fields;
    // The copy is as long as the record while the array holds 28 bytes, so LXGlobalOptions has to
    // stay at seven DWORDs.
    std::memcpy(fields.data(), &options, sizeof options);
    return fields;
}

class GlobalOptions : public RegistryTest {
  protected:
    static void store(const std::vector<DWORD>& fields) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, LX_KEY_DISPLAY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        // The length follows the vector, so a test can store a record of the wrong size, such as
        // six fields for 24 bytes.
        ASSERT_EQ(RegSetValueExW(key, LX_VALUE_OPTIONS, 0, REG_BINARY,
                                 reinterpret_cast<const BYTE*>(fields.data()),
                                 static_cast<DWORD>(fields.size() * sizeof(DWORD))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static std::vector<BYTE> stored_bytes() {
        auto value = stored(HKEY_CURRENT_USER, LX_KEY_DISPLAY, LX_VALUE_OPTIONS);
        return value ? value->data : std::vector<BYTE>{};
    }
    static std::vector<BYTE> bytes(const std::vector<DWORD>& fields) {
        std::vector<BYTE> out(fields.size() * sizeof(DWORD));
        std::memcpy(out.data(), fields.data(), out.size());
        return out;
    }
};

TEST_F(GlobalOptions, MissingOrDamagedRecordIsReplacedByTheDefaults) {
    // Both the stored length and the size field have to be 28: the second case has a size field
    // that agrees with its 24 bytes, the third has the right length but a size field of 0.
    struct Case {
        const char* what;
        std::vector<DWORD> stored; // empty: nothing stored
    } cases[] = {
        {"missing", {}},
        {"size 24", {24, 1, 2, 3, 4, 5}},
        {"28 bytes with a wrong size field", {0, 1, 2, 3, 4, 5, 6}},
    };
    const std::vector<DWORD> defaults(kDefaults.begin(), kDefaults.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load("");
        if (!c.stored.empty()) store(c.stored);
        LXGlobalOptions options;
        // The filler makes a field that the getter left unwritten differ from the defaults.
        std::memset(&options, 0xEE, sizeof options);
        EXPECT_TRUE(LXGetGlobalOptions(&options));
        EXPECT_EQ(fields_of(options), kDefaults);
        EXPECT_EQ(stored_bytes(), bytes(defaults)) << "the defaults are written back";
    }
}

TEST_F(GlobalOptions, ValidRecordIsReadAsStored) {
    const std::vector<DWORD> record{28, 200, 50, 8, 2, 1, 1};
    store(record);
    LXGlobalOptions options{};
    EXPECT_TRUE(LXGetGlobalOptions(&options));
    EXPECT_EQ(fields_of(options), (std::array<DWORD, 7>{28, 200, 50, 8, 2, 1, 1}));
    EXPECT_EQ(stored_bytes(), bytes(record));
}

TEST_F(GlobalOptions, DefaultsThatCannotBeWrittenFailButAreStillGiven) {
    // With nothing stored, the getter fills in the defaults and tries to save them, and the
    // refused write turns its result to false. The fixture's TearDown allows writes again.
    cehost::fail_registry_writes(true);
    LXGlobalOptions options{};
    EXPECT_FALSE(LXGetGlobalOptions(&options));
    EXPECT_EQ(fields_of(options), kDefaults);

    SetLastError(0);
    EXPECT_FALSE(LXGetGlobalOptions(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(LXGetDefaultGlobalOptions(nullptr));
    // This getter succeeds while writes still fail, since it gives the defaults without storing
    // them.
    EXPECT_TRUE(LXGetDefaultGlobalOptions(&options));
    EXPECT_EQ(fields_of(options), kDefaults);
}

TEST_F(GlobalOptions, VersionRecordHoldsItsTextsAtTheirOffsets) {
    std::array<BYTE, sizeof(LXVersionInformation)> buffer;
    buffer.fill(0xEE);
    ASSERT_TRUE(LXGetVersionInformation(reinterpret_cast<LXVersionInformation*>(buffer.data())));
    // Reads UTF-16 from a byte offset up to the terminating zero.
    auto text_at = [&](size_t offset) {
        return std::u16string(reinterpret_cast<const char16_t*>(&buffer[offset]));
    };
    EXPECT_EQ(text_at(0), u"Halvorin Lumaxis");
    EXPECT_EQ(text_at(256), u"5.02");
    EXPECT_FALSE(text_at(288).empty());
    EXPECT_NE(text_at(800).find(u"\r\n"), std::u16string::npos) << "the about text has several lines";
    EXPECT_FALSE(LXGetVersionInformation(nullptr));
}

} // namespace
