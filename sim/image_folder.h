// The image a command runs in: the one asked for, or a temporary one removed at the end.
#pragma once

#include "options.h"

#include <cehost/profile.h>

#include <optional>
#include <string>

namespace cesim {

// The profile a command runs: the one --profile names; without it the one the image was made
// for, or kDefaultProfile for a new image. Nothing, with ERROR, when it cannot be read.
std::optional<cehost::Profile> command_profile(const Options& options, std::string& error);

class ImageFolder {
  public:
    ImageFolder() = default;
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;
    ~ImageFolder();

    // Makes or refreshes the image at ASKED (empty: a fresh temporary folder) for PROFILE;
    // VERBOSE says which it was. False with ERROR.
    bool open(const std::string& asked, const cehost::Profile& profile, bool verbose, std::string& error);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool temporary_ = false;
};

} // namespace cesim
