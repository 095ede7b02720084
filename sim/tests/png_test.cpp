// PNG files: what is written reads back the same, and failures leave what was there.
#include "sim/png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes small pictures as PNG files, reads them back, and checks header bytes and the error text
// of failed calls. Each test runs in its own new directory, made before its body and removed with
// its contents afterwards, which is why the tests can all use the same file names. Paths come from
// file(), so it is usable only once SetUp has stored the directory.
class PngTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/cesim-png-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};

// 3 x 2: each channel alone at full and odd values, so a swapped channel or row shows.
const cesim::Picture kThreeByTwo{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000001}};

TEST_F(PngTest, WhatIsWrittenReadsBackPixelForPixel) {
    std::string error;
    ASSERT_TRUE(cesim::write_png(file("a.png"), kThreeByTwo, error)) << error;
    auto back = cesim::read_png(file("a.png"), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, kThreeByTwo.pixels);
    EXPECT_FALSE(fs::exists(file("a.png.partial")));
}

TEST_F(PngTest, TheFileIsAnRgbPngOfThatSize) {
    std::string error;
    ASSERT_TRUE(cesim::write_png(file("a.png"), kThreeByTwo, error)) << error;
    std::ifstream in(file("a.png"), std::ios::binary);
    // 26 bytes reach just past the colour type: 16 before the width, 4 + 4 for the sizes, then one
    // each for depth and type.
    unsigned char head[26] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, head));
    // IHDR: width and height big-endian at 16 and 20, bit depth 8 and colour type 2 (RGB).
    EXPECT_EQ(head[19], 3);
    EXPECT_EQ(head[23], 2);
    EXPECT_EQ(head[24], 8);
    EXPECT_EQ(head[25], 2);
}

TEST_F(PngTest, AFailedWriteLeavesTheOldFileAndSaysWhere) {
    std::string error;
    ASSERT_TRUE(cesim::write_png(file("a.png"), kThreeByTwo, error)) << error;
    cesim::Picture empty;
    EXPECT_FALSE(cesim::write_png(file("a.png"), empty, error));
    EXPECT_NE(error.find(file("a.png")), std::string::npos) << error;
    cesim::Picture short_of_pixels{2, 2, {1, 2, 3}};
    EXPECT_FALSE(cesim::write_png(file("a.png"), short_of_pixels, error));
    auto back = cesim::read_png(file("a.png"), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->pixels, kThreeByTwo.pixels);

    EXPECT_FALSE(cesim::write_png(file("no-such-folder/a.png"), kThreeByTwo, error));
    EXPECT_NE(error.find("no-such-folder/a.png: cannot write"), std::string::npos) << error;
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "a.png") << "left behind";
}

// A shot replaces a file or takes a new name; a pipe, a link or a folder stays what it is (and so
// would a device, which a test run as root must not risk).
TEST_F(PngTest, OnlyARegularFileIsReplaced) {
    ASSERT_EQ(mkfifo(file("pipe").c_str(), 0600), 0);
    fs::create_symlink(file("elsewhere.txt"), file("link"));
    std::ofstream(file("elsewhere.txt")) << "keep\n";
    fs::create_directory(file("folder"));
    for (std::string target : {file("pipe"), file("link"), file("folder")}) {
        std::string error;
        EXPECT_FALSE(cesim::write_png(target, kThreeByTwo, error)) << target;
        EXPECT_EQ(error, target + ": is not a regular file; a shot replaces only a file or takes a new name");
    }
    EXPECT_TRUE(fs::is_fifo(file("pipe")));
    EXPECT_TRUE(fs::is_symlink(file("link")));
    std::ifstream in(file("elsewhere.txt"));
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep");
}

// The CRC of a PNG chunk over its type and data.
uint32_t chunk_crc(const unsigned char* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A small file whose header claims a huge picture is refused before anything that size is made.
TEST_F(PngTest, AHeaderClaimingAHugePictureIsRefused) {
    std::string error;
    ASSERT_TRUE(cesim::write_png(file("a.png"), kThreeByTwo, error)) << error;
    std::fstream io(file("a.png"), std::ios::in | std::ios::out | std::ios::binary);
    unsigned char ihdr[17] = {}; // type, 13 bytes of data
    io.seekg(12);
    io.read(reinterpret_cast<char*>(ihdr), sizeof ihdr);
    const unsigned char side[4] = {0x00, 0x00, 0x75, 0x30}; // 30000
    std::copy(side, side + 4, ihdr + 4);
    std::copy(side, side + 4, ihdr + 8);
    uint32_t crc = chunk_crc(ihdr, sizeof ihdr);
    const unsigned char crc_bytes[4] = {
        static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
        static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    io.seekp(12);
    io.write(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
    io.write(reinterpret_cast<const char*>(crc_bytes), 4);
    io.close();

    EXPECT_FALSE(cesim::read_png(file("a.png"), error));
    EXPECT_EQ(error, file("a.png") + ": the picture claims 30000 x 30000 pixels, more than cesim reads "
                                     "(67108864 pixels, 65535 a side)");
}

TEST_F(PngTest, WhatIsNoPngIsRefusedWithItsName) {
    std::string error;
    EXPECT_FALSE(cesim::read_png(file("absent.png"), error));
    EXPECT_NE(error.find("absent.png: cannot read"), std::string::npos) << error;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before read_png opens it.
    std::ofstream(file("text.png")) << "not a picture\n";
    EXPECT_FALSE(cesim::read_png(file("text.png"), error));
    EXPECT_NE(error.find("text.png: cannot read"), std::string::npos) << error;
}

} // namespace
