// Scenarios: a file of steps, one a line, parsed whole before anything runs.
#pragma once

#include <ce/types.h>

#include <optional>
#include <string>
#include <vector>

namespace cesim {

struct Verb;

struct Argument {
    std::string text;
    DWORD number = 0; // for a Number argument
};

struct Step {
    const Verb* verb = nullptr;
    int line = 0;
    std::vector<Argument> args;
};

struct Scenario {
    std::string file;
    std::vector<Step> steps;
};

// Parses TEXT read from FILE. On a bad line returns nothing with ERROR "FILE:LINE: reason".
std::optional<Scenario> parse_scenario(const std::string& file, const std::string& text, std::string& error);
// Reads and parses FILE.
std::optional<Scenario> load_scenario(const std::string& file, std::string& error);

// "FILE:LINE: " of a step.
std::string where(const Scenario& scenario, const Step& step);

} // namespace cesim
