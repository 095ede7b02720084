#include "image_folder.h"

#include <cehost/device.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace cesim {

std::optional<cehost::Profile> command_profile(const Options& options, std::string& error) {
    std::string name = options.profile;
    if (name.empty() && !options.image.empty()) name = cehost::image_profile(options.image);
    if (name.empty()) name = kDefaultProfile;
    return cehost::find_profile(name, error);
}

bool ImageFolder::open(const std::string& asked, const cehost::Profile& profile, bool verbose,
                       std::string& error) {
    path_ = asked;
    if (path_.empty()) {
        char pattern[] = "/tmp/cesim-image-XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "cannot make a temporary image folder";
            return false;
        }
        path_ = pattern;
        temporary_ = true;
    }
    cehost::ImageReport report;
    if (!cehost::make_image(path_, profile, error, &report)) return false;
    if (verbose)
        std::cout << "cesim: image " << path_
                  << (temporary_       ? " (temporary"
                      : report.created ? " (new"
                                       : " (reused")
                  << ", " << report.refreshed << " files from the build)" << std::endl;
    return true;
}

ImageFolder::~ImageFolder() {
    std::error_code ec;
    if (temporary_) fs::remove_all(path_, ec);
}

} // namespace cesim
