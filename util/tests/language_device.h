// A whole device for the language helpers: booted from a profile with the user's language set,
// so that its screen shape and language choose among the string library's variants.
#pragma once

#include "support/test_device.h"

#include <ce/types.h>
#include <cehost/answers.h>
#include <cehost/device.h>
#include <cehost/subsystems.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace langtest {

class LanguageDevice : public testing::Test {
  protected:
    void TearDown() override {
        cehost::device().shutdown();
        cehost::device().set_log({});
        cehost::clear_message_box_answers();
        cehost::clear_message_boxes();
        image_.reset();
    }

    // Boots PROFILE with LANGUAGE as the user's language, lacking ABSENT's system functions too.
    void boot(const std::string& profile, LANGID language, const std::vector<std::string>& absent = {}) {
        image_ = std::make_unique<cetest::TestImage>(profile);
        std::string error;
        auto found = cehost::find_profile(profile, error);
        ASSERT_TRUE(found) << error;
        found->system.language = language;
        found->system.absent_functions.insert(found->system.absent_functions.end(), absent.begin(),
                                              absent.end());
        cehost::install_device_subsystems();
        cehost::device().set_clock(cehost::ClockMode::Manual);
        cehost::device().set_log([this](const std::string& line) { log_.push_back(line); });
        cehost::clear_message_box_answers();
        cehost::clear_message_boxes();
        ASSERT_TRUE(cehost::device().boot(*found, image_->root(), error)) << error;
    }

    // The image's \Windows\NAME as a copy of the build's \Windows\SOURCE, or removed.
    void place(const std::string& name, const std::string& source) const {
        std::filesystem::copy_file(std::filesystem::path(cetest::build_dir()) / "device/Windows" / source,
                                   image_->host("Windows/" + name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void remove(const std::string& name) const { std::filesystem::remove(image_->host("Windows/" + name)); }

    std::unique_ptr<cetest::TestImage> image_;
    std::vector<std::string> log_;
};

} // namespace langtest
