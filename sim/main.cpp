// cesim: boots a simulated device from a profile into an image folder and runs scenarios on it.
#include "commands.h"
#include "docs.h"
#include "help.h"
#include "options.h"
#include "view.h"

#include <cehost/subsystems.h>

#include <iostream>

// Installs the device subsystems, parses the command line and hands the options to the code of the
// one command they name. Help, version, docs and completion print their text here, while booting,
// running, single verbs, comparing and viewing return the exit code of their own functions. Errors
// go to standard error with the program's name in front, so standard output carries only results.
int main(int argc, char** argv) {
    cehost::install_device_subsystems();
    std::string error;
    auto options = cesim::parse_options(argc, argv, error);
    if (!options) {
        std::cerr << "cesim: " << error << std::endl;
        return cesim::kExitBadInput;
    }
    switch (options->command) {
    case cesim::Command::Help: {
        std::string text;
        if (!cesim::help_text(options->words, text, error)) {
            std::cerr << "cesim: " << error << std::endl;
            return cesim::kExitBadInput;
        }
        std::cout << text;
        return cesim::kExitDone;
    }
    case cesim::Command::Version:
        std::cout << cesim::version_text() << std::endl;
        return cesim::kExitDone;
    case cesim::Command::Docs: {
        std::vector<std::string> problems;
        std::cout << cesim::scenario_docs(options->words[0], problems);
        for (const std::string& problem : problems)
            std::cerr << "cesim: docs: " << problem << std::endl;
        // The docs are printed even when problems were found; the exit code is what tells a
        // calling script about them.
        return problems.empty() ? cesim::kExitDone : cesim::kExitDeviceFailed;
    }
    case cesim::Command::Completion:
        std::cout << cesim::bash_completion();
        return cesim::kExitDone;
    case cesim::Command::Boot:
        return cesim::boot_command(*options);
    case cesim::Command::Run:
        return cesim::run_command(*options);
    case cesim::Command::Verb:
        return cesim::verb_command(*options);
    case cesim::Command::Compare:
        return cesim::compare_command(*options);
    case cesim::Command::View:
        return cesim::view_command(*options);
    }
    // Each case returns, so this is reached only by a command value the switch does not list.
    return cesim::kExitBadInput;
}
