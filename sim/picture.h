// A picture as a person sees it: 0xRRGGBB values, row by row from the top left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cesim {

// The largest picture cesim reads or makes: far above any shot or contact sheet, and a bound on
// what a file's header can make it allocate.
inline constexpr uint32_t kMostPictureSide = 65535;
inline constexpr uint64_t kMostPicturePixels = uint64_t(1) << 26;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width x height

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Where two pictures of one size differ: the first pixel in reading order and how many differ.
struct Difference {
    int x = 0;
    int y = 0;
    uint32_t first = 0;  // of the first picture
    uint32_t second = 0; // of the second
    size_t count = 0;
};

// Nothing when A and B are the same size with the same pixels, each channel within TOLERANCE;
// else where they differ (count 0 and no pixel when their sizes differ).
std::optional<Difference> compare_pictures(const Picture& a, const Picture& b, uint32_t tolerance = 0);
// Whether colours A and B differ by more than TOLERANCE in some channel.
bool colours_differ(uint32_t a, uint32_t b, uint32_t tolerance);
// A dimmed copy of A with every pixel where B differs beyond TOLERANCE in kDifferenceMark; both
// the same size.
inline constexpr uint32_t kDifferenceMark = 0xFF0000;
Picture difference_picture(const Picture& a, const Picture& b, uint32_t tolerance);
// "240 x 320".
std::string size_text(const Picture& picture);

// PICTURE with each pixel made a FACTOR x FACTOR block.
Picture enlarged(const Picture& picture, int factor);

// PICTURE as a backlight shows it: black when it is off; at LEVEL 0 .. 10 each channel at
// (LEVEL + 10) / 20 of its value, so the full level shows the picture as it is and level 0 at half.
Picture backlit(const Picture& picture, bool on, int level);

// 0xRRGGBB, six hex digits.
std::string colour_text(uint32_t rgb);

} // namespace cesim
