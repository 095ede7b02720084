// cesim's command line.
#pragma once

#include <optional>
#include <string>

namespace cesim {

enum class Command { Help, Boot, Run };

struct Options {
    Command command = Command::Help;
    std::string profile = "ppc-421-qvga";
    std::string image;    // empty: a fresh temporary image
    std::string scenario; // run only
};

// Parses ARGV; on a bad command line returns nothing with ERROR ("unknown option --foo").
std::optional<Options> parse_options(int argc, char** argv, std::string& error);
// The grammar, as --help prints it.
std::string usage();

} // namespace cesim
