#include "png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
        error = path + ": no picture to write (" + std::to_string(picture.width) + " x " +
                std::to_string(picture.height) + ")";
        return false;
    }
    std::vector<png_byte> rgb;
    rgb.reserve(picture.pixels.size() * kChannels);
    for (uint32_t pixel : picture.pixels) {
        rgb.push_back(static_cast<png_byte>(pixel >> 16));
        rgb.push_back(static_cast<png_byte>(pixel >> 8));
        rgb.push_back(static_cast<png_byte>(pixel));
    }
    // Only a file or a new name is replaced: a device, a pipe or a link at PATH is left alone.
    struct stat seen {};
    if (lstat(path.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
        error = path + ": is not a regular file; a shot replaces only a file or takes a new name";
        return false;
    }
    PngImage image;
    image->width = static_cast<png_uint_32>(picture.width);
    image->height = static_cast<png_uint_32>(picture.height);
    image->format = PNG_FORMAT_RGB;
    // Written to a new file of its own beside the target and renamed over it, so a failed write
    // leaves the old file and two writers never share one.
    std::string partial = path + ".partial-XXXXXX";
    int fd = mkstemp(partial.data());
    FILE* out = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!out) {
        error = path + ": cannot write the picture (" + std::strerror(errno) + ")";
        if (fd >= 0) {
            close(fd);
            std::remove(partial.c_str());
        }
        return false;
    }
    bool written = png_image_write_to_stdio(image.get(), out, 0, rgb.data(), 0, nullptr);
    bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        error =
            path + ": cannot write the picture (" + (written ? std::strerror(errno) : image->message) + ")";
        std::remove(partial.c_str());
        return false;
    }
    // mkstemp makes the file private; a shot is as readable as any file the user writes.
    mode_t mask = umask(0);
    umask(mask);
    chmod(partial.c_str(), 0666 & ~mask);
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
    if (image->width > kMostPictureSide || image->height > kMostPictureSide ||
        uint64_t(image->width) * image->height > kMostPicturePixels) {
        error = path + ": the picture claims " + std::to_string(image->width) + " x " +
                std::to_string(image->height) + " pixels, more than cesim reads (" +
                std::to_string(kMostPicturePixels) + " pixels, " + std::to_string(kMostPictureSide) +
                " a side)";
        return std::nullopt;
    }
    image->format = PNG_FORMAT_RGB;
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
