/*
 * Reads the command's words from left to right into a ViewOptions, finding each flag in a table
 * that says whether it takes a value and which function stores it. The first bad word ends the
 * parse with an error and no options. A flag given twice keeps its last value.
 */
#include "view_options.h"
#include "text.h"

#include <string_view>

namespace cesim {
namespace {

bool read_scale(ViewOptions& options, const std::string& value, std::string& error) {
    DWORD scale = 0;
    // Zero is refused because ViewOptions keeps it for "not given"; the range is checked while the
    // number is still unsigned, before the cast to int.
    if (!read_number(value, scale) || scale < 1 || scale > DWORD(kViewMostScale)) {
        error = "view: --scale takes 1 to " + std::to_string(kViewMostScale) + ", not \"" + value + "\"";
        return false;
    }
    options.scale = int(scale);
    return true;
}

// Only the name is kept here; view_command loads the scenario and opens the recording, and reports
// their errors.
bool read_scenario(ViewOptions& options, const std::string& value, std::string&) {
    options.scenario = value;
    return true;
}

bool read_record(ViewOptions& options, const std::string& value, std::string&) {
    options.record = value;
    return true;
}

bool read_turn(ViewOptions& options, const std::string&, std::string&) {
    options.turn = true;
    return true;
}

struct ViewFlag {
    std::string_view name;
    std::string_view value; // how usage names its value; empty: it takes none
    bool (*read)(ViewOptions& options, const std::string& value, std::string& error);
};

constexpr ViewFlag kViewFlags[] = {
    {"--scale", "N", read_scale},
    {"--scenario", "FILE", read_scenario},
    {"--record", "FILE", read_record},
    {"--turn", "", read_turn},
};

const ViewFlag* find_view_flag(std::string_view name) {
    for (const ViewFlag& f : kViewFlags)
        if (f.name == name) return &f;
    return nullptr;
}

} // namespace

std::optional<ViewOptions> parse_view_options(const std::vector<std::string>& words, std::string& error) {
    ViewOptions options;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (!word.starts_with("--")) {
            error = "view: unexpected argument " + std::string(word);
            return std::nullopt;
        }
        size_t eq = word.find('=');
        // Without an equals sign eq is npos, and substr then gives the whole word.
        const ViewFlag* flag = find_view_flag(word.substr(0, eq));
        if (!flag) {
            error = "view: unknown option " + std::string(word.substr(0, eq));
            return std::nullopt;
        }
        std::string value;
        if (flag->value.empty()) {
            // Even "--turn=" with nothing after the sign is refused.
            if (eq != std::string_view::npos) {
                error = "view: " + std::string(flag->name) + " takes no value";
                return std::nullopt;
            }
            flag->read(options, value, error);
            continue;
        }
        // "--scale=3" carries its value; "--scale 3" takes the next word and steps i past it.
        // "--scale=" doesn't fall through to the next word but fails the empty check below.
        if (eq != std::string_view::npos)
            value = word.substr(eq + 1);
        else if (i + 1 < words.size())
            value = words[++i];
        if (value.empty()) {
            error = "view: " + std::string(flag->name) + " needs " + std::string(flag->value);
            return std::nullopt;
        }
        if (!flag->read(options, value, error)) return std::nullopt;
    }
    return options;
}

} // namespace cesim
