#include "options.h"
#include "verbs.h"

#include <algorithm>
#include <string_view>

namespace cesim {
namespace {

struct CommandName {
    std::string_view name;
    Command command;
    bool takes_scenario;
};

constexpr CommandName kCommands[] = {
    {"boot", Command::Boot, false},
    {"run", Command::Run, true},
};

// The options taking a value, and where the value goes.
struct ValueOption {
    std::string_view name;
    std::string Options::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--profile", &Options::profile},
    {"--image", &Options::image},
};

const CommandName* find_command(std::string_view name) {
    for (auto& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

const ValueOption* find_option(std::string_view name) {
    for (auto& o : kValueOptions)
        if (o.name == name) return &o;
    return nullptr;
}

} // namespace

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
    Options options;
    if (argc < 2) {
        error = "no command given (try cesim --help)";
        return std::nullopt;
    }
    std::string_view first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") return options;
    const CommandName* command = find_command(first);
    if (!command) {
        error = first.starts_with("-") ? "unknown option " + std::string(first)
                                       : "unknown command " + std::string(first) + " (try cesim --help)";
        return std::nullopt;
    }
    options.command = command->command;

    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.command = Command::Help;
            return options;
        }
        if (arg.starts_with("--")) {
            size_t eq = arg.find('=');
            const ValueOption* option = find_option(arg.substr(0, eq));
            if (!option) {
                error = "unknown option " + std::string(arg.substr(0, eq));
                return std::nullopt;
            }
            std::string value;
            if (eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            }
            if (value.empty()) {
                error = std::string(option->name) + " needs a value";
                return std::nullopt;
            }
            options.*(option->field) = value;
            continue;
        }
        if (command->takes_scenario && options.scenario.empty()) {
            options.scenario = arg;
            continue;
        }
        error = "unexpected argument " + std::string(arg);
        return std::nullopt;
    }
    if (command->takes_scenario && options.scenario.empty()) {
        error = std::string(command->name) + " needs a SCENARIO file";
        return std::nullopt;
    }
    return options;
}

std::string usage() {
    std::string text = R"(usage:
  cesim boot [--profile NAME] [--image DIR]
      boot a device, printing each step, then shut it down
  cesim run [--profile NAME] [--image DIR] SCENARIO
      run the steps of the SCENARIO file (its boot step boots the device), then shut the
      device down
  cesim --help

options:
  --profile NAME  a profile of the build's profiles/ folder (ppc-420-qvga, ppc-421-qvga,
                  ppc-51-vga, hpc-30-wide, ...) or a path to a .json file; default ppc-421-qvga
  --image DIR     the device image folder: made if missing, reused (and its \Windows refreshed
                  from the build) if it was made for the same profile; default a fresh
                  temporary image, removed at the end

scenario: one step a line; blank lines and lines starting with # are ignored
)";
    for (const Verb& verb : verbs()) {
        std::string line = "  " + std::string(verb.usage);
        line.resize(std::max<size_t>(line.size() + 1, 16), ' ');
        text += line + std::string(verb.summary) + "\n";
    }
    text += R"(
exit status: 0 done; 1 the device failed; 2 a bad command line or scenario (one line on stderr,
"FILE:LINE: reason" for a scenario)
)";
    return text;
}

} // namespace cesim
