// cesim's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cesim {

enum class Command {
    Help,
    Boot,    // boot, then shut down
    Run,     // run a scenario file
    Verb,    // one scenario verb from the command line ("shot panel a.png", "reg get ...")
    Compare, // compare two PNG pictures pixel by pixel
    View,    // show the running device in a window (its flags are in words)
};

inline constexpr const char* kDefaultProfile = "ppc-421-qvga";

struct Options {
    Command command = Command::Help;
    std::string profile; // empty: the image's own, or kDefaultProfile for a new image
    std::string image;   // empty: a fresh temporary image
    // The command's words: the scenario file for run, the verb and its arguments for a verb, the
    // two pictures for compare.
    std::vector<std::string> words;
    bool update_golden = false; // run: expect shot rewrites the references that do not match
    bool quiet = false;         // run: only failures and the summary
    std::string junit;          // run: a JUnit XML report goes here
    std::string log;            // run: the device log goes here instead of stdout
};

// Parses ARGV; on a bad command line returns nothing with ERROR ("unknown option --foo").
std::optional<Options> parse_options(int argc, char** argv, std::string& error);
// The grammar, as --help prints it.
std::string usage();

} // namespace cesim
