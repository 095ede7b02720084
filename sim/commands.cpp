#include "commands.h"
#include "scenario.h"
#include "verbs.h"

#include <cehost/clock.h>
#include <cehost/device.h>
#include <ce/kernel.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace cesim {
namespace {

void complain(const std::string& line) {
    std::cerr << "cesim: " << line << std::endl;
}

// The image a command runs in: the one asked for, or a temporary one removed at the end.
class ImageFolder {
  public:
    bool open(const Options& options, const cehost::Profile& profile, std::string& error) {
        path_ = options.image;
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
        std::cout << "cesim: image " << path_
                  << (temporary_       ? " (temporary"
                      : report.created ? " (new"
                                       : " (reused")
                  << ", " << report.refreshed << " files from the build)" << std::endl;
        return true;
    }
    ~ImageFolder() {
        std::error_code ec;
        if (temporary_) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool temporary_ = false;
};

// The profile and image of a command; false after saying what is wrong.
bool prepare(const Options& options, Session& session, ImageFolder& image) {
    std::string error;
    auto profile = cehost::find_profile(options.profile, error);
    if (!profile || !image.open(options, *profile, error)) {
        complain(error);
        return false;
    }
    session.profile = *profile;
    session.image = image.path();
    cehost::device().set_log([](const std::string& line) { std::cout << "device: " << line << std::endl; });
    return true;
}

} // namespace

int boot_command(const Options& options) {
    Session session;
    ImageFolder image;
    if (!prepare(options, session, image)) return kExitBadInput;
    std::string error;
    auto& device = cehost::device();
    if (!device.boot(session.profile, session.image, error)) {
        complain("boot failed: " + error);
        return kExitDeviceFailed;
    }
    device.shutdown();
    return kExitDone;
}

int run_command(const Options& options) {
    std::string error;
    auto scenario = load_scenario(options.scenario, error);
    if (!scenario) {
        complain(error);
        return kExitBadInput;
    }
    Session session;
    ImageFolder image;
    if (!prepare(options, session, image)) return kExitBadInput;

    auto& device = cehost::device();
    // Between its steps the scenario holds the device clock still, so time moves only by waits.
    // (The thread's kernel record is made first: participate_in_clock holds the lock that making
    // it takes.)
    GetCurrentThreadId();
    cehost::participate_in_clock(true);
    int status = kExitDone;
    for (const Step& step : scenario->steps) {
        std::string text(step.verb->name);
        for (auto& arg : step.args)
            text += " " + arg.text;
        std::cout << "[" << scenario->file << ":" << step.line << ", " << GetTickCount() << " ms] " << text
                  << std::endl;
        if (!step.verb->run(session, step, error) || !device.poll_reset(error)) {
            std::cerr << where(*scenario, step) << error << std::endl;
            status = kExitDeviceFailed;
            break;
        }
    }
    device.shutdown();
    cehost::participate_in_clock(false);
    return status;
}

} // namespace cesim
