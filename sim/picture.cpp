/*
 * Compares, enlarges, dims and describes pictures. The functions leave their arguments alone and
 * share no state. compare_pictures and difference_picture both judge a pixel through
 * colours_differ, so at the same tolerance the pixels counted are the pixels marked.
 */
#include "picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace cesim {

bool colours_differ(uint32_t a, uint32_t b, uint32_t tolerance) {
    for (int shift : {16, 8, 0}) {
        // Signed values, so that the subtraction may go below zero before abs. At tolerance 2,
        // blue 0x30 against 0x33 is 3 apart and differs.
        int ca = int(a >> shift & 0xFF), cb = int(b >> shift & 0xFF);
        if (uint32_t(std::abs(ca - cb)) > tolerance) return true;
    }
    return false;
}

std::optional<Difference> compare_pictures(const Picture& a, const Picture& b, uint32_t tolerance) {
    if (a.width != b.width || a.height != b.height) return Difference{};
    std::optional<Difference> found;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!colours_differ(a.at(x, y), b.at(x, y), tolerance)) continue;
            // Starts at count 0 because the next line counts this pixel too; a difference found
            // here therefore has a count of at least 1.
            if (!found) found = Difference{x, y, a.at(x, y), b.at(x, y), 0};
            ++found->count;
        }
    return found;
}

Picture enlarged(const Picture& picture, int factor) {
    Picture large{picture.width * factor, picture.height * factor, {}};
    large.pixels.reserve(static_cast<size_t>(large.width) * large.height);
    std::vector<uint32_t> row(static_cast<size_t>(large.width));
    for (int y = 0; y < picture.height; ++y) {
        // Each source row is widened once and appended factor times. With factor 2, x of 0, 1, 2,
        // 3 reads source columns 0, 0, 1, 1.
        for (int x = 0; x < large.width; ++x)
            row[static_cast<size_t>(x)] = picture.at(x / factor, y);
        for (int copy = 0; copy < factor; ++copy)
            large.pixels.insert(large.pixels.end(), row.begin(), row.end());
    }
    return large;
}

Picture difference_picture(const Picture& a, const Picture& b, uint32_t tolerance) {
    // A quarter of each channel over a mid grey: the picture still shows, and no dimmed pixel
    // reaches the mark's full red.
    constexpr uint32_t kGrey = 0x60;
    Picture out = a;
    // Walks both pictures by one index, which is why they must be the same size. A dimmed channel
    // runs from 96 (0 / 4 + 96) to 159 (255 / 4 + 96).
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        uint32_t rgb = a.pixels[i], dim = 0;
        for (int shift : {16, 8, 0})
            dim |= ((rgb >> shift & 0xFF) / 4 + kGrey) << shift;
        out.pixels[i] = colours_differ(rgb, b.pixels[i], tolerance) ? kDifferenceMark : dim;
    }
    return out;
}

std::string size_text(const Picture& picture) {
    return std::to_string(picture.width) + " x " + std::to_string(picture.height);
}

std::string colour_text(uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return text;
}

Picture backlit(const Picture& picture, bool on, int level) {
    Picture out = picture;
    constexpr uint32_t kSteps = 20, kFloor = 10, kMaxLevel = 10;
    // Level 5 gives 15, so a channel of 128 becomes 128 * 15 / 20 = 96. Levels outside 0 to 10 are
    // clamped, which keeps a channel from passing 255 and spilling into its neighbour.
    uint32_t factor = on ? kFloor + uint32_t(std::clamp(level, 0, int(kMaxLevel))) : 0;
    for (uint32_t& rgb : out.pixels) {
        uint32_t lit = 0;
        for (int shift : {16, 8, 0})
            lit |= ((rgb >> shift & 0xFF) * factor / kSteps) << shift;
        rgb = lit;
    }
    return out;
}

} // namespace cesim
