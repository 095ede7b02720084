#include "commands.h"
#include "picture.h"
#include "png.h"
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
    bool open(const Options& options, const cehost::Profile& profile, bool verbose, std::string& error) {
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
        if (verbose)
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

// The profile and image of a command; false after saying what is wrong. VERBOSE: the image and
// every step of the device are reported.
bool prepare(const Options& options, Session& session, ImageFolder& image, bool verbose) {
    std::string error;
    auto profile = cehost::find_profile(options.profile, error);
    if (!profile || !image.open(options, *profile, verbose, error)) {
        complain(error);
        return false;
    }
    session.profile = *profile;
    session.image = image.path();
    if (verbose)
        cehost::device().set_log(
            [](const std::string& line) { std::cout << "device: " << line << std::endl; });
    return true;
}

int exit_status(StepStatus status) {
    switch (status) {
    case StepStatus::Done:
        return kExitDone;
    case StepStatus::Failed:
        return kExitDeviceFailed;
    case StepStatus::BadInput:
        return kExitBadInput;
    }
    return kExitDeviceFailed;
}

// Runs the steps in order until one fails, then shuts the device down. ECHO prints each step.
int run_steps(const Scenario& scenario, Session& session, bool echo) {
    auto& device = cehost::device();
    // Between its steps the scenario holds the device clock still, so time moves only by waits.
    // (The thread's kernel record is made first: participate_in_clock holds the lock that making
    // it takes.)
    GetCurrentThreadId();
    cehost::participate_in_clock(true);
    int status = kExitDone;
    std::string error;
    for (const Step& step : scenario.steps) {
        if (echo) {
            std::string text(step.verb->name);
            for (auto& arg : step.args)
                text += " " + arg.text;
            std::cout << "[" << scenario.file << ":" << step.line << ", " << GetTickCount() << " ms] " << text
                      << std::endl;
        }
        StepStatus result = step.verb->run(session, step, error);
        if (result == StepStatus::Done && !device.poll_reset(error)) result = StepStatus::Failed;
        if (result != StepStatus::Done) {
            std::cerr << where(scenario, step) << error << std::endl;
            status = exit_status(result);
            break;
        }
    }
    device.shutdown();
    cehost::participate_in_clock(false);
    return status;
}

} // namespace

int boot_command(const Options& options) {
    Session session;
    ImageFolder image;
    if (!prepare(options, session, image, true)) return kExitBadInput;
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
    auto scenario = load_scenario(options.words[0], error);
    if (!scenario) {
        complain(error);
        return kExitBadInput;
    }
    Session session;
    ImageFolder image;
    if (!prepare(options, session, image, true)) return kExitBadInput;
    return run_steps(*scenario, session, true);
}

int verb_command(const Options& options) {
    std::string error;
    auto scenario = command_scenario(options.words, error);
    if (!scenario) {
        complain(error);
        return kExitBadInput;
    }
    Session session;
    ImageFolder image;
    if (!prepare(options, session, image, false)) return kExitBadInput;
    return run_steps(*scenario, session, false);
}

int compare_command(const Options& options) {
    std::string error;
    const std::string& a = options.words[0];
    const std::string& b = options.words[1];
    auto first = read_png(a, error);
    auto second = first ? read_png(b, error) : std::nullopt;
    if (!second) {
        complain(error);
        return kExitBadInput;
    }
    auto size = [](const Picture& p) { return std::to_string(p.width) + " x " + std::to_string(p.height); };
    auto difference = compare_pictures(*first, *second);
    if (!difference) {
        std::cout << "cesim: " << a << " and " << b << " are the same, " << size(*first) << std::endl;
        return kExitDone;
    }
    if (difference->count == 0) {
        complain(a + " is " + size(*first) + ", " + b + " is " + size(*second));
    } else {
        complain(a + " and " + b + " differ in " + std::to_string(difference->count) + " pixels, first at (" +
                 std::to_string(difference->x) + ", " + std::to_string(difference->y) +
                 "): " + colour_text(difference->first) + " and " + colour_text(difference->second));
    }
    return kExitDeviceFailed;
}

} // namespace cesim
