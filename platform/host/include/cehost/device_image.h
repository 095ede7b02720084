// The image folders a device runs in: held by one host run at a time, made (or finished, or
// refreshed) from the build, and recording the profile they were made for.
#pragma once

#include <cehost/profile.h>

#include <string>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// The host files of an image; the device never sees files whose names begin with ".cesim".
// The profile it was made for: its name, then "identity " and the profile's identity.
inline constexpr const char* kImageProfileFile = ".cesim-profile";
// The file the run that holds the image locks.
inline constexpr const char* kImageLockFile = ".cesim-lock";
// Present in an image whose product files the refresh leaves alone: a bare image (the ROM only),
// or one whose product the device's installer has taken over.
inline constexpr const char* kImageNoProductFile = ".cesim-no-product";

// An image folder this process holds for as long as the object lives: an flock(2) on its lock
// file, which the kernel drops however the process ends. Take it before reading or writing any
// part of the image.
class CEHOST_API ImageLock {
  public:
    ImageLock() = default;
    ~ImageLock();
    ImageLock(const ImageLock&) = delete;
    ImageLock& operator=(const ImageLock&) = delete;

    // Holds IMAGE_DIR, made first when missing. False with ERROR when another run holds it, and
    // for a folder that is neither empty nor an image (a folder with a lock file and no profile
    // record is an image whose making was cut short: make_image finishes it).
    bool take(const std::string& image_dir, std::string& error);
    const std::string& path() const { return path_; }
    int folder() const { return folder_; } // the image folder, open

  private:
    void release();
    std::string path_;
    int folder_ = -1;
    int lock_ = -1;
};

struct RecordedProfile {
    std::string name;     // empty: a new image
    std::string identity; // empty: recorded before images kept it
};
// The profile IMAGE records. False with ERROR when the record cannot be read.
CEHOST_API bool recorded_profile(const ImageLock& image, RecordedProfile& recorded, std::string& error);

struct ImageOptions {
    // A new image gets the ROM only, and from then on the refresh lays no product file.
    bool bare = false;
};

struct ImageReport {
    bool created = false; // a new image (else an existing one was reused)
    int refreshed = 0;    // files of \Windows copied from the build
};

// Makes the held IMAGE a device image of PROFILE, or refreshes it: \Windows gets every build file
// that is missing or differs, the user folders are made, and the image records its profile last.
// The product's files (those of the build's package manifest) are laid only into an image that
// is preinstalled: neither bare nor handed to the installer.
// Refuses an image made for another profile (another name, or another identity under the same
// name) and links in the image.
CEHOST_API bool make_image(const ImageLock& image, const Profile& profile, std::string& error,
                           ImageReport* report = nullptr, ImageOptions options = {});

} // namespace cehost
