/*
 * Moves pictures between memory and PNG files through libpng's simplified interface. Both
 * directions pass through a buffer of three bytes a pixel, red first, packed from or unpacked into
 * 0xRRGGBB values. Each call owns its libpng record, whose message supplies the reason when libpng
 * fails.
 */
#include "png.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace cesim {
namespace {

// Has to agree with PNG_FORMAT_RGB, which both functions request.
constexpr int kChannels = 3;

// libpng's simplified interface keeps its state in the record; this frees it on every path.
class PngImage {
  public:
    // libpng refuses a record without its version, and expects the other fields zeroed, as
    // image_{} leaves them.
    PngImage() { image_.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image_); }
    // A copy would hold the same libpng state pointer and free it twice.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    png_image* operator->() { return &image_; }
    png_image* get() { return &image_; }

  private:
    png_image image_{};
};

} // namespace

bool write_png(const std::string& path, const Picture& picture, std::string& error) {
    // libpng reads as many bytes as width and height imply, whatever the vector holds, so the
    // sizes must agree first.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
        error = path + ": no picture to write (" + std::to_string(picture.width) + " x " +
                std::to_string(picture.height) + ")";
        return false;
    }
    std::vector<png_byte> rgb;
    rgb.reserve(picture.pixels.size() * kChannels);
    for (uint32_t pixel : picture.pixels) {
        // 0x123456 becomes the bytes 0x12, 0x34, 0x56; the casts drop anything above bit 23.
        rgb.push_back(static_cast<png_byte>(pixel >> 16));
        rgb.push_back(static_cast<png_byte>(pixel >> 8));
        rgb.push_back(static_cast<png_byte>(pixel));
    }
    PngImage image;
    image->width = static_cast<png_uint_32>(picture.width);
    image->height = static_cast<png_uint_32>(picture.height);
    image->format = PNG_FORMAT_RGB;
    // Written beside the target and renamed over it, so a failed write leaves the old file.
    std::string partial = path + ".partial";
    // The row stride of 0 says that rows follow each other without padding, as they do in rgb.
    if (!png_image_write_to_file(image.get(), partial.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = path + ": cannot write the picture (" + image->message + ")";
        std::remove(partial.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        error = path + ": cannot write the picture (" + ec.message() + ")";
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

std::optional<Picture> read_png(const std::string& path, std::string& error) {
    PngImage image;
    if (!png_image_begin_read_from_file(image.get(), path.c_str())) {
        error = path + ": cannot read the picture (" + image->message + ")";
        return std::nullopt;
    }
    // Goes between the two libpng calls: the first fills in the file's own format, and
    // PNG_IMAGE_SIZE below depends on the one set here.
    image->format = PNG_FORMAT_RGB;
    // The zeroed buffer matters: with a null background libpng composes alpha onto what the buffer
    // holds, here black.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(*image.get()));
    if (!png_image_finish_read(image.get(), nullptr, rgb.data(), 0, nullptr)) {
        error = path + ": cannot read the picture (" + image->message + ")";
        return std::nullopt;
    }
    Picture picture;
    picture.width = static_cast<int>(image->width);
    picture.height = static_cast<int>(image->height);
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i + kChannels <= rgb.size(); i += kChannels)
        picture.pixels.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    return picture;
}

} // namespace cesim
