// The one-call registry helpers, on a small tree in a throw-away device.
#include "util/registry_helpers.h"

#include <ce/kernel.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class RegistryHelpers : public ::testing::Test {
  protected:
    cetest::TestImage image;

    static bool key_exists(HKEY root, LPCWSTR path) {
        HKEY key;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    static DWORD sub_keys(HKEY root, LPCWSTR path) {
        HKEY key;
        DWORD count = 0xFFFFFFFF;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return count;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(key);
        return count;
    }
    static DWORD dword(HKEY root, LPCWSTR path, LPCWSTR name) {
        DWORD value = 0xFFFFFFFF;
        EXPECT_TRUE(RegGetValue(root, path, name, nullptr, &value, sizeof value)) << "reading a dword";
        return value;
    }
    static void set_dword(HKEY root, LPCWSTR path, LPCWSTR name, DWORD value) {
        ASSERT_TRUE(RegSetValue(root, path, name, REG_DWORD, &value, sizeof value));
    }
};

TEST_F(RegistryHelpers, GetValueFallsBackToExactlySizeBytesOfTheDefault) {
    const std::array<BYTE, 4> fallback{1, 2, 3, 4};
    // Twice the size passed to the call: the upper four bytes show whether anything was written
    // past the requested four.
    std::array<BYTE, 8> buffer;

    buffer.fill(0xEE);
    EXPECT_TRUE(
        RegGetValue(HKEY_CURRENT_USER, u"Software\\Test", u"Missing", fallback.data(), buffer.data(), 4));
    EXPECT_EQ(buffer, (std::array<BYTE, 8>{1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}));

    // Refilled because the first call left 1, 2, 3, 4 behind, which would hide whether this call
    // wrote.
    buffer.fill(0xEE);
    EXPECT_FALSE(RegGetValue(HKEY_CURRENT_USER, u"Software\\Test", u"Missing", nullptr, buffer.data(), 4));
    EXPECT_EQ(buffer[0], 0xEE) << "left untouched without a default";
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, u"Software\\Test")) << "reading never creates the key";
}

TEST_F(RegistryHelpers, GetValueTreatsTooLargeAsFailureAndShortAsPartialFill) {
    const std::array<BYTE, 6> stored{9, 8, 7, 6, 5, 4};
    ASSERT_TRUE(RegSetValue(HKEY_CURRENT_USER, u"Software\\Test", u"Blob", REG_BINARY, stored.data(), 6));
    const std::array<BYTE, 4> fallback{1, 2, 3, 4};
    std::array<BYTE, 8> buffer;

    buffer.fill(0xEE);
    EXPECT_TRUE(
        RegGetValue(HKEY_CURRENT_USER, u"Software\\Test", u"Blob", fallback.data(), buffer.data(), 4));
    EXPECT_EQ(buffer, (std::array<BYTE, 8>{1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE})) << "too large: the default";
    buffer.fill(0xEE);
    // The same oversized value without a default is a plain failure. The buffer's contents are not
    // checked in this case.
    EXPECT_FALSE(RegGetValue(HKEY_CURRENT_USER, u"Software\\Test", u"Blob", nullptr, buffer.data(), 4));

    buffer.fill(0xEE);
    // Eight bytes are requested and six are stored, so bytes 6 and 7 keep the marker. The result
    // is still TRUE, and nothing tells the caller how many bytes arrived; presetting the buffer is
    // the only way to notice.
    EXPECT_TRUE(RegGetValue(HKEY_CURRENT_USER, u"Software\\Test", u"Blob", nullptr, buffer.data(), 8));
    EXPECT_EQ(buffer, (std::array<BYTE, 8>{9, 8, 7, 6, 5, 4, 0xEE, 0xEE})) << "short: only the first bytes";
}

TEST_F(RegistryHelpers, DeleteValSucceedsWheneverTheKeyOpens) {
    set_dword(HKEY_LOCAL_MACHINE, u"Software\\Test", u"Kept", 5);
    // Deleting a value that does not exist still counts as success, because the wanted state is
    // reached; only a key that cannot be opened fails, as the last line checks.
    EXPECT_TRUE(RegDeleteVal(HKEY_LOCAL_MACHINE, u"Software\\Test", u"NotThere"));
    EXPECT_TRUE(RegDeleteVal(HKEY_LOCAL_MACHINE, u"Software\\Test", u"Kept"));
    DWORD value = 0;
    EXPECT_FALSE(RegGetValue(HKEY_LOCAL_MACHINE, u"Software\\Test", u"Kept", nullptr, &value, sizeof value));
    EXPECT_FALSE(RegDeleteVal(HKEY_LOCAL_MACHINE, u"Software\\NoSuchKey", u"Kept"));
}

TEST_F(RegistryHelpers, CopyValueKeepsTheTypeAndNeedsItsSource) {
    const WCHAR text[] = u"hello";
    // The size is in bytes and includes the terminator: five letters and a zero at two bytes each
    // make 12.
    ASSERT_TRUE(RegSetValue(HKEY_CURRENT_USER, u"Software\\From", u"Text", REG_SZ, text, sizeof text));
    EXPECT_TRUE(RegCopyValue(HKEY_LOCAL_MACHINE, u"Software\\To", u"Copy", HKEY_CURRENT_USER,
                             u"Software\\From", u"Text"));
    HKEY key;
    // Read with the system calls because RegGetValue does not report a type, and the type is what
    // must survive the copy.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\To", 0, KEY_READ, &key), ERROR_SUCCESS);
    WCHAR read[16] = {};
    DWORD type = 0, size = sizeof read;
    EXPECT_EQ(RegQueryValueExW(key, u"Copy", nullptr, &type, reinterpret_cast<BYTE*>(read), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(std::u16string(read), u"hello");

    // The source must be read before the destination key is created, or a failed copy would leave
    // an empty key behind.
    EXPECT_FALSE(RegCopyValue(HKEY_LOCAL_MACHINE, u"Software\\Other", u"Copy", HKEY_CURRENT_USER,
                              u"Software\\Missing", u"Text"));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, u"Software\\Other")) << "no destination without a source";
}

TEST_F(RegistryHelpers, CopyKeyCopiesAThreeLevelTreeAndLeavesTheSource) {
    set_dword(HKEY_CURRENT_USER, u"Src", u"L0", 0);
    set_dword(HKEY_CURRENT_USER, u"Src\\A", u"L1", 1);
    set_dword(HKEY_CURRENT_USER, u"Src\\A\\B", u"L2", 2);
    // A second child beside A shows that the copy goes on with the next sibling after it has
    // returned from the deeper level A\B.
    set_dword(HKEY_CURRENT_USER, u"Src\\C", u"L1c", 3);
    set_dword(HKEY_LOCAL_MACHINE, u"Dst", u"L0", 99);    // overwritten
    set_dword(HKEY_LOCAL_MACHINE, u"Dst", u"Other", 42); // kept

    // The copy merges into an existing key: L0 changes from 99 to 0 because the source has it too,
    // while Other is left at 42 because the source does not.
    EXPECT_TRUE(RegCopyKey(HKEY_LOCAL_MACHINE, u"Dst", HKEY_CURRENT_USER, u"Src"));
    EXPECT_EQ(dword(HKEY_LOCAL_MACHINE, u"Dst", u"L0"), 0u);
    EXPECT_EQ(dword(HKEY_LOCAL_MACHINE, u"Dst", u"Other"), 42u);
    EXPECT_EQ(dword(HKEY_LOCAL_MACHINE, u"Dst\\A", u"L1"), 1u);
    EXPECT_EQ(dword(HKEY_LOCAL_MACHINE, u"Dst\\A\\B", u"L2"), 2u);
    EXPECT_EQ(dword(HKEY_LOCAL_MACHINE, u"Dst\\C", u"L1c"), 3u);
    EXPECT_EQ(dword(HKEY_CURRENT_USER, u"Src\\A\\B", u"L2"), 2u) << "the source stays";
    EXPECT_FALSE(RegCopyKey(HKEY_LOCAL_MACHINE, u"Dst2", HKEY_CURRENT_USER, u"Missing"));
    EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE, u"Dst2"));
}

TEST_F(RegistryHelpers, CopyKeyReadsValuesBeyondItsBuffersWhole) {
    // A name of 300 characters and, below, 3000 bytes of data make both the name and the content
    // too long for small fixed buffers.
    std::u16string long_name(300, u'n');
    std::array<BYTE, 3000> big;
    // The pattern wraps at 256, for example 37 * 7 = 259 is stored as 3, so neighbouring bytes
    // differ and shifted or cut data shows up in the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    ASSERT_TRUE(
        RegSetValue(HKEY_CURRENT_USER, u"Big", long_name.c_str(), REG_BINARY, big.data(), big.size()));
    ASSERT_TRUE(RegCopyKey(HKEY_CURRENT_USER, u"BigCopy", HKEY_CURRENT_USER, u"Big"));
    std::array<BYTE, 3000> read{};
    EXPECT_TRUE(
        RegGetValue(HKEY_CURRENT_USER, u"BigCopy", long_name.c_str(), nullptr, read.data(), read.size()));
    EXPECT_EQ(read, big);
}

TEST_F(RegistryHelpers, CopyKeyOntoItselfCopiesNothingAndIntoItsOwnSubTreeIsRefused) {
    set_dword(HKEY_CURRENT_USER, u"Loop\\Inner", u"V", 1);
    const struct {
        LPCWSTR dest, source;
        BOOL result;
    } cases[] = {
        {u"Loop", u"Loop", TRUE},
        {u"LOOP\\inner", u"Loop\\Inner", TRUE}, // the same key named in another case
        {u"Gone", u"Gone", FALSE},              // no such key, and none is made
        {u"Loop\\Inner\\Copy", u"Loop", FALSE},
        {u"Loop\\Inner", u"Loop", FALSE},
        {u"LoopCopy", u"Loop", TRUE}, // a sibling sharing the prefix
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(RegCopyKey(HKEY_CURRENT_USER, cases[i].dest, HKEY_CURRENT_USER, cases[i].source),
                  cases[i].result)
            << "case " << i;
    EXPECT_EQ(sub_keys(HKEY_CURRENT_USER, u"Loop"), 1u);
    EXPECT_EQ(sub_keys(HKEY_CURRENT_USER, u"Loop\\Inner"), 0u) << "nothing was copied into the source";
    EXPECT_EQ(dword(HKEY_CURRENT_USER, u"Loop\\Inner", u"V"), 1u);
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, u"Gone"));
    EXPECT_EQ(dword(HKEY_CURRENT_USER, u"LoopCopy\\Inner", u"V"), 1u);
}

} // namespace
