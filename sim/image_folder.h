// The image a command runs in: the one asked for, or a temporary one removed at the end, held
// by this run from before anything reads it until the command ends.
#pragma once

#include "options.h"

#include <cehost/device_image.h>
#include <cehost/profile.h>

#include <optional>
#include <string>

namespace cesim {

class ImageFolder {
  public:
    ImageFolder() = default;
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;
    ~ImageFolder();

    // Takes the image of OPTIONS (a fresh temporary folder without --image) and makes or
    // refreshes it for the command's profile, which it returns: the one --profile names; without
    // it the one the image was made for, or kDefaultProfile for a new image. VERBOSE says which
    // image it was. Nothing, with ERROR, when the image is in use or either cannot be had.
    std::optional<cehost::Profile> open(const Options& options, bool verbose, std::string& error);
    const std::string& path() const { return lock_.path(); }

  private:
    cehost::ImageLock lock_;
    std::string temporary_;
};

} // namespace cesim
