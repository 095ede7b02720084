/*
 * Gets hold of an image folder and prepares it for a profile. open() takes the lock, picks the
 * profile, then makes or refreshes the image under that lock; the destructor removes a folder that
 * was made here.
 */
#include "image_folder.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace cesim {

std::optional<cehost::Profile> ImageFolder::open(const Options& options, bool verbose, std::string& error) {
    std::string asked = options.image;
    if (asked.empty()) {
        char pattern[] = "/tmp/cesim-image-XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "cannot make a temporary image folder";
            return std::nullopt;
        }
        // Stored at once, so that the destructor removes the folder even when a later step of
        // open() fails.
        asked = temporary_ = pattern;
    }
    cehost::RecordedProfile recorded;
    if (!lock_.take(asked, error) || !cehost::recorded_profile(lock_, recorded, error)) return std::nullopt;
    std::string name = !options.profile.empty() ? options.profile
                       : !recorded.name.empty() ? recorded.name
                                                : std::string(kDefaultProfile);
    auto profile = cehost::find_profile(name, error);
    cehost::ImageReport report;
    if (!profile || !cehost::make_image(lock_, *profile, error, &report, {options.bare})) return std::nullopt;
    if (verbose)
        std::cout << "cesim: image " << path()
                  << (!temporary_.empty() ? " (temporary"
                      : report.created    ? " (new"
                                          : " (reused")
                  << ", " << report.refreshed << " files from the build)" << std::endl;
    return profile;
}

ImageFolder::~ImageFolder() {
    // The error code keeps remove_all from throwing out of the destructor. lock_ is destroyed
    // after this body, so the folder goes first.
    std::error_code ec;
    if (!temporary_.empty()) fs::remove_all(temporary_, ec);
}

} // namespace cesim
