#include "commands.h"
#include "golden.h"
#include "image_folder.h"
#include "picture.h"
#include "png.h"
#include "run_report.h"
#include "scenario.h"
#include "step_loop.h"
#include "text.h"
#include "verbs.h"

#include <cehost/clock.h>
#include <cehost/device.h>
#include <ce/kernel.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <streambuf>

namespace cesim {
namespace {

void complain(const std::string& line) {
    std::cerr << "cesim: " << line << std::endl;
}

void print_device_line(const std::string& line) {
    std::cout << "device: " << line << std::endl;
}

// The profile and image of a command; false after saying what is wrong. VERBOSE: the image and
// every step of the device are reported (to LOG; default stdout).
bool prepare(const Options& options, Session& session, ImageFolder& image, bool verbose,
             cehost::DeviceLog log = print_device_line) {
    std::string error;
    auto profile = image.open(options, verbose, error);
    if (!profile) {
        complain(error);
        return false;
    }
    session.profile = *profile;
    session.image = image.path();
    if (verbose) cehost::device().set_log(std::move(log));
    return true;
}

// While it lives this thread holds the device clock between its waits, so device time moves only
// when the command lets the device run: a boot whose clock ran free would never see the device
// settle (the shell's timers keep it busy) and would wait out the boot's real-time limit.
class ClockHold {
  public:
    ClockHold() {
        // The thread's kernel record first: participate_in_clock holds the lock that making it takes.
        GetCurrentThreadId();
        cehost::participate_in_clock(true);
    }
    ~ClockHold() { cehost::participate_in_clock(false); }
    ClockHold(const ClockHold&) = delete;
    ClockHold& operator=(const ClockHold&) = delete;
};

// Shuts the device down; a shutdown that could not keep the registry fails a run that had not
// failed already.
int shut_down(int status) {
    std::string error;
    if (cehost::device().shutdown(error)) return status;
    complain(error);
    return status == kExitDone ? kExitDeviceFailed : status;
}

// Runs the steps with the device clock held, then shuts the device down. ECHO prints each step;
// RESULTS, when given, gets how each ended.
int run_all(const Scenario& scenario, Session& session, bool echo,
            std::vector<StepResult>* results = nullptr) {
    ClockHold hold;
    return shut_down(run_steps(scenario, session, echo, results).value_or(kExitDone));
}

// While it lives, what the run prints on stdout goes nowhere (--quiet); failures go to stderr.
class QuietOutput {
  public:
    explicit QuietOutput(bool quiet) : kept_(quiet ? std::cout.rdbuf(&nowhere_) : nullptr) {}
    ~QuietOutput() {
        if (kept_) std::cout.rdbuf(kept_);
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

  private:
    struct Nowhere : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
    } nowhere_;
    std::streambuf* kept_;
};

// A report file of the run (--junit, --log), opened before anything runs so that one that cannot
// be written stops the command first.
bool open_report(const std::string& path, std::string_view option, std::ofstream& file) {
    if (path.empty()) return true;
    file.open(path, std::ios::binary | std::ios::trunc);
    if (file) return true;
    complain(std::string(option) + ": " + path + ": cannot write (" + std::strerror(errno) + ")");
    return false;
}

} // namespace

int boot_command(const Options& options) {
    Session session;
    ImageFolder image;
    if (!prepare(options, session, image, true)) return kExitBadInput;
    std::string error;
    auto& device = cehost::device();
    ClockHold hold;
    if (!device.boot(session.profile, session.image, error)) {
        complain("boot failed: " + error);
        return kExitDeviceFailed;
    }
    return shut_down(kExitDone);
}

int run_command(const Options& options) {
    std::string error;
    auto scenario = load_scenario(options.words[0], error);
    if (!scenario) {
        complain(error);
        return kExitBadInput;
    }
    std::ofstream junit, log;
    if (!open_report(options.junit, "--junit", junit) || !open_report(options.log, "--log", log))
        return kExitBadInput;
    cehost::DeviceLog device_log = print_device_line;
    if (log.is_open()) device_log = [&log](const std::string& line) { log << "device: " << line << "\n"; };
    auto start = std::chrono::steady_clock::now();
    Session session;
    session.update_golden = options.update_golden;
    std::vector<StepResult> results;
    int status;
    {
        QuietOutput quiet(options.quiet);
        ImageFolder image;
        if (!prepare(options, session, image, true, device_log)) return kExitBadInput;
        status = run_all(*scenario, session, !options.quiet, &results);
        cehost::device().set_log({});
    }
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::cout << "cesim: " << summary_line(*scenario, results, session.rewritten.size(), wall.count())
              << std::endl;
    if (junit.is_open()) {
        junit << junit_xml(*scenario, results, wall.count());
        junit.close();
        if (!junit) {
            complain("--junit: " + options.junit + ": cannot write");
            return status == kExitDone ? kExitBadInput : status;
        }
    }
    return status;
}

int verb_command(const Options& options) {
    std::string error;
    auto scenario = command_scenario(options.words, error);
    if (!scenario) {
        complain(error);
        return kExitBadInput;
    }
    Session session;
    session.update_golden = options.update_golden;
    ImageFolder image;
    if (!prepare(options, session, image, false)) return kExitBadInput;
    return run_all(*scenario, session, false);
}

int compare_command(const Options& options) {
    std::string error;
    std::vector<std::string> pictures;
    Match match;
    const auto& words = options.words;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        bool valued = word == "--tolerance" || word == "--diff";
        if (valued && i + 1 == words.size()) {
            complain("compare: " + word + " needs a value");
            return kExitBadInput;
        }
        DWORD tolerance = 0;
        if (word == "--tolerance" &&
            (!read_number(words[++i], tolerance) || !tolerance_of(tolerance, match, error))) {
            complain("compare: " +
                     (error.empty() ? "--tolerance takes a number, not \"" + words[i] + "\"" : error));
            return kExitBadInput;
        } else if (word == "--diff") {
            match.diff = words[++i];
        } else if (!valued && word.starts_with("--")) {
            complain("compare has no flag " + word);
            return kExitBadInput;
        } else if (!valued) {
            pictures.push_back(word);
        }
    }
    if (pictures.size() != 2) {
        complain(pictures.size() < 2 ? "compare needs two pictures, A.png B.png"
                                     : "compare takes two pictures, not " + std::to_string(pictures.size()));
        return kExitBadInput;
    }
    const std::string &a = pictures[0], &b = pictures[1];
    auto first = read_png(a, error);
    auto second = first ? read_png(b, error) : std::nullopt;
    if (!second) {
        complain(error);
        return kExitBadInput;
    }
    StepStatus matched = match_pictures(*first, a, *second, b, match, error);
    if (matched == StepStatus::Done) {
        std::cout << "cesim: " << a << " and " << b << " are the same, " << size_text(*first)
                  << (match.tolerance ? " (within " + std::to_string(match.tolerance) + ")" : "")
                  << std::endl;
        return kExitDone;
    }
    complain(error);
    return matched == StepStatus::BadInput ? kExitBadInput : kExitDeviceFailed;
}

} // namespace cesim
