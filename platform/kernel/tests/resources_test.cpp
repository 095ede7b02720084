// Resources: the .res parser, FindResourceW and LoadStringW on a module built with RESOURCES.
#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/modules.h>
#include <ce/resources.h>

// The parser is internal to coredll; the test compiles its own copy to feed it bytes directly.
#include "../resources_format.cpp"
#include "support/test_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Resources : public ::testing::Test {
  protected:
    void SetUp() override {
        module_ = LoadLibraryW(u"TestResources.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    std::string data_of(HRSRC r) {
        auto* p = static_cast<const char*>(LockResource(LoadResource(module_, r)));
        return p ? std::string(p, SizeofResource(module_, r)) : std::string();
    }

    cetest::TestImage image_;
    HMODULE module_ = nullptr;
};

TEST_F(Resources, FindsByOrdinalAndByName) {
    struct Case {
        LPCWSTR name;
        LPCWSTR type;
        std::string data;
    };
    const Case cases[] = {
        {u"FIXTURE", u"BLOB", "abcd"},
        {u"fixture", u"blob", "abcd"}, // names compare without case
        {MAKEINTRESOURCEW(300), u"BLOB", "xy"},
        {u"#300", u"BLOB", "xy"},
    };
    for (const Case& c : cases) {
        HRSRC r = FindResourceW(module_, c.name, c.type);
        ASSERT_NE(r, nullptr) << GetLastError();
        EXPECT_EQ(data_of(r), c.data);
    }
    // A 2-by-1 24-bit bitmap: the file less its 14-byte file header, so the info header leads.
    HRSRC bitmap = FindResourceW(module_, MAKEINTRESOURCEW(5), RT_BITMAP);
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    EXPECT_EQ(SizeofResource(module_, bitmap), 40u + 8u);
    DWORD header_size;
    std::memcpy(&header_size, LockResource(LoadResource(module_, bitmap)), 4);
    EXPECT_EQ(header_size, 40u);
}

TEST_F(Resources, MissingResourcesAndForeignHandlesFail) {
    EXPECT_EQ(FindResourceW(module_, u"NONE", u"BLOB"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceW(module_, u"FIXTURE", u"NOTYPE"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(FindResourceW(module_, MAKEINTRESOURCEW(301), u"BLOB"), nullptr);
    EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(0x7777), u"FIXTURE", u"BLOB"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A module without resources, and a resource handle given with another module.
    HRSRC r = FindResourceW(module_, u"FIXTURE", u"BLOB");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(GetModuleHandleW(u"coredll.dll"), r), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    HMODULE other = LoadLibraryW(u"HLXVideo.dll");
    ASSERT_NE(other, nullptr) << GetLastError();
    EXPECT_EQ(SizeofResource(other, r), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LoadResource(other, r), nullptr);
    FreeLibrary(other);
}

TEST_F(Resources, LoadStringCopiesTruncatesAndPoints) {
    struct Case {
        UINT id;
        int size;
        std::u16string text;
        int result;
    };
    const Case cases[] = {
        {1, 16, u"One", 3},
        {2, 16, u"Second string", 13},
        {17, 16, u"Seventeen", 9}, // the second block
        {2, 7, u"Second", 6},      // truncated, terminated
        {2, 1, u"", 0},
        {3, 16, u"", 0},  // a hole in a present block
        {40, 16, u"", 0}, // an absent block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WCHAR buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(LoadStringW(module_, c.id, buffer, c.size), c.result);
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
    LPCWSTR text = nullptr;
    EXPECT_EQ(LoadStringW(module_, 17, reinterpret_cast<LPWSTR>(&text), 0), 9);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 9), u"Seventeen");
}

TEST_F(Resources, ProductModulesAreHighResolutionAware) {
    for (LPCWSTR name : {u"HLXVideo.dll", u"HLXDDI.dll"}) {
        HMODULE m = LoadLibraryW(name);
        ASSERT_NE(m, nullptr) << GetLastError();
        EXPECT_NE(FindResourceW(m, u"HI_RES_AWARE", u"CEUX"), nullptr) << GetLastError();
        FreeLibrary(m);
    }
}

// A well-formed .res: the empty entry, then one entry of type 10, name "AB", data "xyz".
std::vector<BYTE> sample() {
    std::vector<BYTE> b = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    b.resize(32);
    auto dword = [&](DWORD v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); };
    dword(3);  // data size
    dword(36); // header size: 8 + 4 (type) + 6 (name) + 2 (pad) + 16
    b.insert(b.end(), {0xFF, 0xFF, 10, 0, 'A', 0, 'B', 0, 0, 0, 0, 0});
    b.resize(b.size() + 16);
    b.insert(b.end(), {'x', 'y', 'z', 0});
    return b;
}

TEST(ResourceFormat, ParsesEntriesAndRefusesMalformedData) {
    std::vector<BYTE> good = sample();
    auto entries = ce::kernel::parse_resources(good.data(), good.size());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].type.ordinal, 10);
    EXPECT_EQ((*entries)[0].name.name, u"AB");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>((*entries)[0].data), (*entries)[0].size), "xyz");

    struct Bad {
        const char* what;
        std::size_t offset;
        BYTE value;
        std::size_t cut; // bytes dropped from the end
    };
    const Bad bad[] = {
        {"not the empty entry first", 4, 0x10, 0},
        {"data past the end", 32, 4, 1},
        {"data size huge", 35, 0xFF, 0},
        {"header size past the end", 37, 0xFF, 0},
        {"header size short of its fields", 36, 20, 0},
        {"header cut inside the name", 0, 0, good.size() - 44},
        {"name unterminated before the end", 0, 0, good.size() - 46},
        {"a trailing fragment", 0, 0, 0},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> b = good;
        if (c.offset) b[c.offset] = c.value;
        b.resize(b.size() - c.cut);
        if (std::string(c.what) == "a trailing fragment") b.insert(b.end(), {1, 2, 3, 4});
        // A copy of exactly the bytes, so a read past the end shows under a memory checker.
        std::vector<BYTE> exact(b.begin(), b.end());
        EXPECT_FALSE(ce::kernel::parse_resources(exact.data(), exact.size()));
    }
    EXPECT_FALSE(ce::kernel::parse_resources(good.data(), 16));
}

} // namespace
