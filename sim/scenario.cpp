#include "scenario.h"
#include "verbs.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace cesim {
namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and "quoted text"; stops at a # outside quotes.
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "unterminated quote";
                return false;
            }
            tokens.push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
        } else {
            size_t end = line.find_first_of(" \t\r#\"", i);
            if (end == std::string::npos) end = line.size();
            tokens.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return true;
}

bool read_number(const std::string& text, DWORD& value) {
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The argument names of a verb's usage ("wait MS" -> "MS"), for messages.
std::string argument_names(const Verb& verb) {
    size_t space = verb.usage.find(' ');
    return space == std::string_view::npos ? "" : std::string(verb.usage.substr(space + 1));
}

bool parse_step(const std::vector<Token>& tokens, Step& step, std::string& error) {
    const Token& head = tokens.front();
    step.verb = head.quoted ? nullptr : find_verb(head.text);
    if (!step.verb) {
        error = "unknown verb \"" + head.text + "\"";
        return false;
    }
    const Verb& verb = *step.verb;
    size_t given = tokens.size() - 1;
    if (given != verb.arity) {
        error = std::string(verb.name) + (verb.arity == 0      ? " takes no arguments"
                                          : given < verb.arity ? " needs " + argument_names(verb)
                                                               : " takes only " + argument_names(verb));
        return false;
    }
    for (size_t i = 0; i < verb.arity; ++i) {
        Argument arg{tokens[i + 1].text};
        if (verb.kinds[i] == ArgKind::Number &&
            (tokens[i + 1].quoted || !read_number(arg.text, arg.number))) {
            error = std::string(verb.name) + ": expected a number, not \"" + arg.text + "\"";
            return false;
        }
        step.args.push_back(std::move(arg));
    }
    return true;
}

// Whether each step finds the device it needs, following the steps in order.
bool check_device_use(const Step& step, bool& running, std::string& error) {
    switch (step.verb->use) {
    case DeviceUse::Needs:
        if (!running) {
            error = std::string(step.verb->name) + " needs a booted device (add a boot step before it)";
            return false;
        }
        break;
    case DeviceUse::Boots:
        if (running) {
            error = std::string(step.verb->name) + ": the device is already running";
            return false;
        }
        running = true;
        break;
    case DeviceUse::Ignores:
        break;
    }
    return true;
}

} // namespace

std::optional<Scenario> parse_scenario(const std::string& file, const std::string& text, std::string& error) {
    Scenario scenario{file, {}};
    std::istringstream in(text);
    std::string line;
    bool running = false;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<Token> tokens;
        std::string reason;
        Step step;
        step.line = number;
        bool ok = tokenize(line, tokens, reason);
        if (ok && tokens.empty()) continue;
        ok = ok && parse_step(tokens, step, reason) && check_device_use(step, running, reason);
        if (!ok) {
            error = file + ":" + std::to_string(number) + ": " + reason;
            return std::nullopt;
        }
        scenario.steps.push_back(std::move(step));
    }
    return scenario;
}

std::optional<Scenario> load_scenario(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the scenario";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse_scenario(file, text.str(), error);
}

std::string where(const Scenario& scenario, const Step& step) {
    return scenario.file + ":" + std::to_string(step.line) + ": ";
}

} // namespace cesim
