// The image a command runs in: the one asked for, or a temporary one removed at the end.
#pragma once

#include <cehost/profile.h>

#include <string>

namespace cesim {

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
