// Scenarios: a file of steps, one a line, parsed whole before anything runs.
#pragma once

#include <ce/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cesim {

struct Verb;

struct Argument {
    std::string text;
    DWORD number = 0; // for a Number argument
};

// A flag given to a step, with its values (one for a number flag).
struct FlagValue {
    std::string name; // "--scale"
    std::vector<Argument> values;
};

struct Step {
    const Verb* verb = nullptr;
    int line = 0;
    std::vector<Argument> args;
    std::vector<FlagValue> flags;
    std::vector<Argument> expected; // the words after "=", for verbs that take them

    // The flag NAME as given, or null.
    const FlagValue* flag(std::string_view name) const;
};

struct Scenario {
    std::string file; // empty for a command line
    std::vector<Step> steps;
};

// Parses TEXT read from FILE. On a bad line returns nothing with ERROR "FILE:LINE: reason".
std::optional<Scenario> parse_scenario(const std::string& file, const std::string& text, std::string& error);
// Reads and parses FILE.
std::optional<Scenario> load_scenario(const std::string& file, std::string& error);

// A command line's one verb (WORDS, "shot panel a.png") as a scenario: a boot step first when
// the verb needs a running device. On a bad line returns nothing with ERROR "reason".
std::optional<Scenario> command_scenario(const std::vector<std::string>& words, std::string& error);

// "FILE:LINE: " of a step ("cesim: " on a command line).
std::string where(const Scenario& scenario, const Step& step);

} // namespace cesim
