// The cabinet reader on gcab's cabinets, whole and damaged.
#include "cabinet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<uint8_t> bytes_of(const std::string& name) {
    std::ifstream in(std::string(CABINET_FIXTURE) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::string text_of(const std::string& name) {
    auto bytes = bytes_of(name);
    return std::string(bytes.begin(), bytes.end());
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> 8 * i);
}

TEST(Cabinet, StoredAndMszipCabinetsGiveBackTheirFiles) {
    ASSERT_GT(text_of("numbers.txt").size(), 32768u * 2) << "several data blocks";
    for (const char* cabinet : {"stored.cab", "mszip.cab"}) {
        SCOPED_TRACE(cabinet);
        std::string error;
        auto files = installer::read_cabinet(bytes_of(cabinet), error);
        ASSERT_TRUE(files) << error;
        ASSERT_EQ(files->size(), 2u);
        for (const auto& file : *files) {
            SCOPED_TRACE(file.name);
            EXPECT_EQ(std::string(file.data.begin(), file.data.end()), text_of(file.name));
        }
    }
}

TEST(Cabinet, TruncatedCabinetsAreRefused) {
    for (const char* cabinet : {"stored.cab", "mszip.cab"}) {
        auto whole = bytes_of(cabinet);
        for (size_t keep : {size_t(0), size_t(10), size_t(36), whole.size() / 2, whole.size() - 1}) {
            SCOPED_TRACE(std::string(cabinet) + " cut to " + std::to_string(keep));
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + keep);
            std::string error;
            EXPECT_FALSE(installer::read_cabinet(cut, error));
            EXPECT_FALSE(error.empty());
        }
    }
}

// Cabinets whose parts disagree: each case damages one field of gcab's cabinet (and clears the
// block's checksum where the damage is to be found by another check).
TEST(Cabinet, InconsistentCabinetsAreRefused) {
    // gcab writes no reserve: the folder at 36, its first data block where the folder says.
    constexpr size_t kFolder = 36;
    struct Case {
        const char* what;
        const char* cabinet;
        void (*damage)(std::vector<uint8_t>&);
        const char* error;
    } cases[] = {
        {"signature", "stored.cab", [](auto& b) { b[0] = 'X'; }, "not a cabinet"},
        {"longer than said", "stored.cab", [](auto& b) { put32(b, 8, u32(b, 8) - 1); }, "longer"},
        {"one of a set", "stored.cab", [](auto& b) { put16(b, 30, 0x2); }, "set of cabinets"},
        {"no folder", "stored.cab", [](auto& b) { put16(b, 26, 0); }, "without a folder"},
        {"unknown compression", "stored.cab", [](auto& b) { put16(b, kFolder + 6, 3); }, "compression"},
        {"stored sizes differ", "stored.cab",
         [](auto& b) {
             size_t block = u32(b, kFolder);
             put16(b, block + 6, uint16_t((b[block + 6] | b[block + 7] << 8) - 1));
             put32(b, block, 0);
         },
         "sizes differ"},
        {"first file past its folder", "stored.cab", [](auto& b) { put32(b, u32(b, 16) + 4, 0x100000); },
         "past the end of its folder"},
        {"file in a missing folder", "stored.cab", [](auto& b) { put16(b, u32(b, 16) + 8, 5); },
         "folder the"},
        {"a stored byte changed", "stored.cab", [](auto& b) { b[u32(b, kFolder) + 8] ^= 1; }, "checksum"},
        {"MSZIP block without CK", "mszip.cab",
         [](auto& b) {
             b[u32(b, kFolder) + 8] = 'X';
             put32(b, u32(b, kFolder), 0);
         },
         "signature"},
        {"MSZIP block corrupt", "mszip.cab",
         [](auto& b) {
             std::memset(&b[u32(b, kFolder) + 10], 0xFF, 16);
             put32(b, u32(b, kFolder), 0);
         },
         "does not expand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = bytes_of(c.cabinet);
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(installer::read_cabinet(bytes, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
