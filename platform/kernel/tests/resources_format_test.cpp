// The .res parser at the DWORD alignment of its entries: a name that ends the header unaligned, data
// that ends unaligned with or without its padding, and data cut off at the padding. The bytes end
// at a page that cannot be read, so a read past them stops the test.
#include <ce/types.h>

// The parser is internal to coredll; the test compiles its own copy to feed it bytes directly.
#include "../resources_format.cpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void put_dword(std::vector<BYTE>& bytes, DWORD value) {
    bytes.insert(bytes.end(), {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)});
}

// An entry of type 10 named NAME with DATA, padded to a DWORD after the name and, if PADDED, after
// the data. HEADER_SIZE, when not 0, replaces the size the header states.
std::vector<BYTE> entry(std::u16string_view name, std::vector<BYTE> data, bool padded = true,
                        DWORD header_size = 0) {
    std::vector<BYTE> id = {0xFF, 0xFF, 10, 0};
    for (char16_t c : name)
        id.insert(id.end(), {BYTE(c), BYTE(c >> 8)});
    id.insert(id.end(), {0, 0});
    std::vector<BYTE> bytes;
    put_dword(bytes, DWORD(data.size()));
    DWORD size = DWORD((8 + id.size() + 3) / 4 * 4 + 16);
    put_dword(bytes, header_size ? header_size : size);
    bytes.insert(bytes.end(), id.begin(), id.end());
    bytes.resize((bytes.size() + 3) / 4 * 4);
    // Data version, memory flags and language 0x409, version, characteristics.
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0x30, 0x10, 0x09, 0x04, 0, 0, 0, 0, 0, 0, 0, 0});
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (padded) bytes.resize((bytes.size() + 3) / 4 * 4);
    return bytes;
}

// The empty entry every .res starts with, then ENTRIES.
std::vector<BYTE> res(std::initializer_list<std::vector<BYTE>> entries) {
    std::vector<BYTE> bytes = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    bytes.resize(32);
    for (const std::vector<BYTE>& e : entries)
        bytes.insert(bytes.end(), e.begin(), e.end());
    return bytes;
}

// BYTES placed so that they end where an unreadable page begins.
class AtPageEnd {
  public:
    explicit AtPageEnd(const std::vector<BYTE>& bytes) : page_(size_t(sysconf(_SC_PAGESIZE))) {
        length_ = (bytes.size() / page_ + 2) * page_;
        void* block = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(block, MAP_FAILED);
        base_ = static_cast<BYTE*>(block);
        EXPECT_EQ(mprotect(base_ + length_ - page_, page_, PROT_NONE), 0);
        data_ = base_ + length_ - page_ - bytes.size();
        std::memcpy(data_, bytes.data(), bytes.size());
    }
    ~AtPageEnd() { munmap(base_, length_); }
    AtPageEnd(const AtPageEnd&) = delete;
    AtPageEnd& operator=(const AtPageEnd&) = delete;
    const BYTE* data() const { return data_; }

  private:
    size_t page_;
    size_t length_ = 0;
    BYTE* base_ = nullptr;
    BYTE* data_ = nullptr;
};

std::vector<BYTE> cut(std::vector<BYTE> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// The empty entry takes 32 bytes; an entry named "AB" has its name end at 18 bytes into it, two
// short of a DWORD, and its fields at 20 to 36.
constexpr size_t kFirst = 32;

TEST(ResourceAlignment, EntriesEndingUnalignedParseAndCutOnesAreRefused) {
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        bool parses;
        std::vector<DWORD> sizes; // of the entries, when it parses
    } cases[] = {
        {"data of 3 bytes padded, then another entry",
         res({entry(u"AB", {'x', 'y', 'z'}), entry(u"C", {1, 2, 3, 4})}),
         true,
         {3, 4}},
        {"the last data unaligned with its padding", res({entry(u"AB", {'x', 'y', 'z'})}), true, {3}},
        {"the last data unaligned without its padding",
         res({entry(u"AB", {'x', 'y', 'z'}, false)}),
         true,
         {3}},
        {"a name that ends the header aligned", res({entry(u"ABC", {'x'})}), true, {1}},
        {"the bytes end where the name does, before its padding",
         cut(res({entry(u"AB", {'x'})}), kFirst + 18),
         false,
         {}},
        {"the bytes end with the name's padding", cut(res({entry(u"AB", {'x'})}), kFirst + 20), false, {}},
        {"the bytes end inside the fields", cut(res({entry(u"AB", {'x'})}), kFirst + 30), false, {}},
        {"data of 3 bytes, the bytes end after 2 of them",
         cut(res({entry(u"AB", {'x', 'y', 'z'}, false)}), kFirst + 38),
         false,
         {}},
        {"a fragment shorter than a header after the padding",
         [] {
             std::vector<BYTE> b = res({entry(u"AB", {'x', 'y', 'z'})});
             b.insert(b.end(), {3, 0, 0, 0, 36, 0});
             return b;
         }(),
         false,
         {}},
        {"a header size that is not a multiple of 4", res({entry(u"AB", {'x'}, true, 38)}), false, {}},
        {"a header size short of the name's padding", res({entry(u"AB", {'x'}, true, 18)}), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtPageEnd guarded(c.bytes);
        auto entries = ce::kernel::parse_resources(guarded.data(), c.bytes.size());
        ASSERT_EQ(entries.has_value(), c.parses);
        if (!entries) continue;
        std::vector<DWORD> sizes;
        for (const ce::kernel::ResourceEntry& e : *entries) {
            sizes.push_back(e.size);
            EXPECT_EQ(e.type.ordinal, 10);
            EXPECT_FALSE(e.name.name.empty());
            EXPECT_EQ(e.language, 0x409);
            // The data starts on a DWORD, counted from the start of the bytes.
            EXPECT_EQ((e.data - guarded.data()) % 4, 0);
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

} // namespace
