// cesim's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cesim {

enum class Command {
    Help, // all of it, or of the topic in words
    Version,
    Completion, // the bash completion script
    Docs,       // the scenario reference, from the verb table and the examples file in words
    Boot,       // boot, then shut down
    Run,        // run a scenario file
    Verb,       // one scenario verb from the command line ("shot panel a.png", "reg get ...")
    Compare,    // compare two PNG pictures pixel by pixel
    View,       // show the running device in a window (its flags are in words)
};

inline constexpr const char* kDefaultProfile = "ppc-421-qvga";

struct Options {
    Command command = Command::Help;
    std::string profile; // empty: the image's own, or kDefaultProfile for a new image
    std::string image;   // empty: a fresh temporary image
    bool bare = false;   // a new image gets the device's ROM only, without the product
    // The command's words: the scenario file for run, the verb and its arguments for a verb, the
    // two pictures for compare.
    std::vector<std::string> words;
    bool update_golden = false; // run: expect shot rewrites the references that do not match
    bool quiet = false;         // run: only failures and the summary
    std::string junit;          // run: a JUnit XML report goes here
    std::string log;            // run: the device log goes here instead of stdout
};

// The scenario language's rules and the exit statuses, as --help and the reference say them.
inline constexpr std::string_view kScenarioRules =
    "one step a line; blank lines and lines starting with # are ignored; \"text in\n"
    "quotes\" is one argument; numbers are decimal or 0x hex (0x880); KEY is a registry path such as\n"
    "HKLM\\System\\GDI\\Drivers";
inline constexpr std::string_view kExitStatuses =
    "0 done; 1 the device failed or an expectation did not hold; 2 a bad command line,\n"
    "scenario or step (one line on stderr, \"FILE:LINE: reason\" for a scenario)";

// What --help says of one command: its command line and what it does (lines end in "\n").
struct CommandHelp {
    std::string_view name; // "run"
    std::string_view usage;
    std::string_view about;
};
std::vector<CommandHelp> command_helps();
// Every option of the command line (--profile, --no-shell, ...).
std::vector<std::string_view> option_words();
// TEXT with INDENT before each of its lines, ending in a line end.
std::string indented(std::string_view text, std::string_view indent);

// Parses ARGV; on a bad command line returns nothing with ERROR ("unknown option --foo").
std::optional<Options> parse_options(int argc, char** argv, std::string& error);
// The grammar, as --help prints it.
std::string usage();

} // namespace cesim
