// LoadBitmapW and LoadImageW on RT_BITMAP resources whose headers add up past 32 bits: each is
// refused with ERROR_INVALID_DATA rather than read or allocated short. The resources are .res bytes
// made here and lent to GwesResourceHolder.dll.
#include "gwes_device.h"

#include <ce/errors.h>
#include <ce/icons.h>
#include <ce/modules.h>
#include <ce/resources.h>

#include <climits>
#include <cstring>
#include <vector>

namespace gwestest {
namespace {

void put_dword(std::vector<BYTE>& bytes, DWORD value) {
    // Low byte first, as .res files are little-endian: 32 goes in as 0x20, 0, 0, 0.
    bytes.insert(bytes.end(), {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)});
}

// .res bytes: the empty entry, then one RT_BITMAP entry per DATA, named by ordinals from 1.
std::vector<BYTE> res_of(const std::vector<std::vector<BYTE>>& data) {
    std::vector<BYTE> bytes = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    bytes.resize(32);
    WORD name = 1;
    for (const std::vector<BYTE>& d : data) {
        put_dword(bytes, DWORD(d.size()));
        put_dword(bytes, 32); // 8 + type + name (ordinals, 4 bytes each) + 16 bytes of fields
        bytes.insert(bytes.end(), {0xFF, 0xFF, 2, 0, 0xFF, 0xFF, BYTE(name), BYTE(name >> 8)});
        bytes.resize(bytes.size() + 16);
        bytes.insert(bytes.end(), d.begin(), d.end());
        // Entries begin on 4-byte boundaries, so the end is rounded up: 112 stays 112, 113 would
        // become 116. The size written above stays that of the data without the padding.
        bytes.resize((bytes.size() + 3) & ~size_t{3});
        ++name;
    }
    return bytes;
}

struct Header {
    LONG width, height;
    WORD bpp;
    // This and colours_used can be set to claim more than the resource holds; the defaults
    // describe a plain bitmap with no colour count given.
    DWORD size = sizeof(BITMAPINFOHEADER);
    DWORD colours_used = 0;
};

// An RT_BITMAP resource: the header, then PIXELS bytes of zeros.
std::vector<BYTE> bitmap_of(const Header& h, size_t pixels) {
    BITMAPINFOHEADER header{};
    header.biSize = h.size;
    header.biWidth = h.width;
    header.biHeight = h.height;
    header.biPlanes = 1;
    header.biBitCount = h.bpp;
    header.biCompression = BI_RGB;
    header.biClrUsed = h.colours_used;
    // The real header size is used here, not h.size, so a case that claims 0xFFFFFFFC bytes still
    // makes a 48-byte resource.
    std::vector<BYTE> bytes(sizeof header + pixels);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// What a case claims and whether it should load. Some sums look small in 32 bits: 16384 * 16384 *
// 16 bytes is 2^32, which wraps to 0, and so do 0x40000000 colours of 4 bytes. 16384 by 16384 at
// 32 bits is 2^30 bytes, which fits, so that case turns on the 8 bytes of pixels it really has.
struct Case {
    const char* name;
    Header header;
    size_t pixels;
    bool loads;
};
// A 2-by-1 24-bit row takes 8 bytes.
const Case kCases[] = {
    {"a 2-by-1 24-bit bitmap", {2, 1, 24}, 8, true},
    {"rows that add up to 2^32 bytes", {16384, 16384, 128}, 8, false},
    {"a header size that wraps past 32 bits", {2, 1, 24, 0xFFFFFFFCu}, 8, false},
    {"a colour count whose table wraps", {2, 1, 8, sizeof(BITMAPINFOHEADER), 0x40000000u}, 8, false},
    {"the most negative height", {2, LONG_MIN, 24}, 8, false},
    {"the largest sides without their pixels", {16384, 16384, 32}, 8, false},
    {"a side past the largest", {16385, 1, 1}, 8, false},
};

class BitmapLimits : public FakeScreen {
  protected:
    void SetUp() override {
        start();
        std::vector<std::vector<BYTE>> data;
        for (const Case& c : kCases)
            data.push_back(bitmap_of(c.header, c.pixels));
        res_ = res_of(data);
        module_ = LoadLibraryW(u"GwesResourceHolder.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
        auto* table = reinterpret_cast<const BYTE**>(GetProcAddressW(module_, u"ce_resource_table"));
        ASSERT_NE(table, nullptr);
        // The module's table takes the start and the end of the bytes. They stay in res_, so it
        // must not be resized while the module is in use, and the table must be set before the
        // first lookup.
        table[0] = res_.data();
        table[1] = res_.data() + res_.size();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        FakeScreen::TearDown();
    }
    std::vector<BYTE> res_;
    HMODULE module_ = nullptr;
};

// Width and height of a loaded bitmap.
SIZE size_of(HBITMAP bitmap) {
    BITMAP b{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof b, &b), int(sizeof b));
    return {b.bmWidth, b.bmHeight};
}

TEST_F(BitmapLimits, SizesPastThirtyTwoBitsAreRefused) {
    WORD id = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LPCWSTR name = MAKEINTRESOURCEW(id++);
        // Finding the resource first shows that a null from the loads below comes from the header
        // and not from a wrong id; ids count from 1 in the order of kCases.
        ASSERT_NE(FindResourceW(module_, name, RT_BITMAP), nullptr) << GetLastError();
        SetLastError(0);
        HBITMAP plain = LoadBitmapW(module_, name);
        EXPECT_EQ(plain != nullptr, c.loads);
        if (!c.loads) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        }
        SetLastError(0);
        // 7 by 3 is the size of no case, so this load has to stretch, and the same refusals must
        // hold on that path.
        HBITMAP stretched = static_cast<HBITMAP>(LoadImageW(module_, name, IMAGE_BITMAP, 7, 3, 0));
        EXPECT_EQ(stretched != nullptr, c.loads);
        if (!c.loads) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        }
        if (plain) {
            SIZE s = size_of(plain);
            EXPECT_EQ(s.cx, c.header.width);
            EXPECT_EQ(s.cy, c.header.height);
            DeleteObject(plain);
        }
        if (stretched) {
            SIZE s = size_of(stretched);
            EXPECT_EQ(s.cx, 7);
            EXPECT_EQ(s.cy, 3);
            DeleteObject(stretched);
        }
    }
}

} // namespace
} // namespace gwestest
