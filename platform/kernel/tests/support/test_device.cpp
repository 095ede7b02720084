/*
 * Builds the device that a kernel test runs on and takes it down again. The constructor selects a
 * profile, fills a fresh temporary root with files from the build, points the host at that root
 * and sets a manual clock to its start. These settings belong to the host, not to the object, so a
 * second image replaces the root and clock of the first. The destructor removes the folder.
 */
#include "support/test_device.h"

#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/faults.h>
#include <cehost/image.h>
#include <cehost/profile.h>
#include <cehost/registry.h>
#include <cehost/system.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace cetest {

std::string build_dir() {
    const char* dir = std::getenv("CE_BUILD_DIR");
    return dir ? dir : "build";
}

TestImage::TestImage(const std::string& profile_name) {
    std::string error;
    auto profile = cehost::find_profile(profile_name, error);
    if (!profile) throw std::runtime_error(error);
    cehost::set_current_profile(*profile);

    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/ce-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::path windows = fs::path(root_) / "Windows";
    fs::create_directories(windows);
    // The order matters: a test module replaces a device file of the same name.
    for (const char* source : {"device/Windows", "test-modules"}) {
        fs::path from = fs::path(build_dir()) / source;
        if (!fs::exists(from)) continue;
        for (auto& entry : fs::directory_iterator(from))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), windows / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
    }
    cehost::set_image_root(root_);
    cehost::set_clock_mode(cehost::ClockMode::Manual);
    cehost::reset_clock();
    forget_earlier_devices();
}

// The host's records outlive a device, so a test run after another in the same process would
// otherwise start from what the earlier one left.
void TestImage::forget_earlier_devices() {
    cehost::clear_registry();
    cehost::fail_registry_writes(false);
    cehost::clear_faults();
    cehost::clear_reset_request();
    cehost::clear_message_box_answers();
    cehost::clear_message_boxes();
    cehost::clear_menu_answers();
    cehost::clear_menus_shown();
    cehost::clear_colour_answers();
}

TestImage::~TestImage() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

} // namespace cetest
