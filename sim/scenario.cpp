/*
 * Turns scenario text, or the words of one command line, into a list of checked steps. Each line
 * is split by tokenize, matched by parse_step against the entry of its verb, and then passed to
 * check_device_use, which carries the device's state from line to line. The first bad line ends
 * the parse and no partial scenario is returned. command_scenario enters at parse_step, since its
 * words are already split, and adds a boot step where one is needed. Steps keep pointers to their
 * verbs, so the verbs must outlive them.
 */
#include "scenario.h"
#include "text.h"
#include "verbs.h"

#include <cehost/closest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace cesim {
namespace {

// The quoted mark decides how a word may be used: a quoted one is plain text and does not count as
// part of a verb, a flag, a number, a colour or the "=" sign.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and "quoted text"; stops at a # outside quotes.
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a blank, so files with CRLF line ends, which are read in
        // binary, parse like any other.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // There is no escape for a quote inside quotes. An empty pair gives an empty token,
            // which still counts as an argument.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "unterminated quote";
                return false;
            }
            tokens.push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
        } else {
            // A quote or # ends a word even without a blank before it: ab"c d"#x gives ab, then
            // the quoted c d, and the rest is a comment.
            size_t end = line.find_first_of(" \t\r#\"", i);
            if (end == std::string::npos) end = line.size();
            tokens.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return true;
}

// Whether some verb's name begins with the words PREFIX.
bool begins_verb(std::string_view prefix) {
    // The match must end at a word boundary: for a verb named "answer menu", "answer" fits and
    // "answ" does not.
    for (const Verb& verb : verbs())
        if (verb.name.starts_with(prefix) &&
            (verb.name.size() == prefix.size() || verb.name[prefix.size()] == ' '))
            return true;
    return false;
}

// The words a line begins with, for naming an unknown verb: as many as still begin some verb,
// and one more.
std::string unknown_words(const std::vector<Token>& tokens) {
    std::string words = tokens[0].text;
    // The test runs on the words gathered so far, before the next is added. If "answer menu" is a
    // verb, the line answer mnu File gives "answer mnu": "answer" begins a verb, "answer mnu" does
    // not.
    for (size_t i = 1; i < tokens.size() && !tokens[i].quoted && begins_verb(words); ++i)
        words += " " + tokens[i].text;
    return words;
}

// The argument names of a verb's usage ("wait MS" -> "MS"), for messages.
std::string argument_names(const Verb& verb) {
    // Relies on the usage text starting with the verb's name and one space, which the + 1 skips.
    return verb.usage.size() > verb.name.size() ? std::string(verb.usage.substr(verb.name.size() + 1)) : "";
}

size_t word_count(std::string_view name) {
    return static_cast<size_t>(std::count(name.begin(), name.end(), ' ')) + 1;
}

// The verbs' names cut to as many words as WORDS has, closest to WORDS first.
std::string closest_verbs(const std::string& words) {
    size_t count = word_count(words);
    std::vector<std::string> known;
    for (const Verb& verb : verbs()) {
        // This also guards the loop below: a name with enough words has a space for every search
        // but the last, so end cannot be npos when 1 is added to it. For one word, "answer menu"
        // is cut at 6 to "answer"; for two, the last search finds nothing and the whole name is
        // kept.
        if (word_count(verb.name) < count) continue;
        size_t end = 0;
        for (size_t i = 0; i < count; ++i)
            end = verb.name.find(' ', end + (i ? 1 : 0));
        known.emplace_back(verb.name.substr(0, end));
    }
    return cehost::listed(cehost::closest_first(words, known), 5);
}

// A bare "--" and words with a single dash, such as -5, are ordinary arguments.
bool is_flag_word(const Token& token) {
    return !token.quoted && token.text.size() > 2 && token.text.starts_with("--");
}

// The flags from tokens[AT] to the end of the line, into STEP.
bool parse_flags(const Verb& verb, const std::vector<Token>& tokens, size_t at, Step& step,
                 std::string& error) {
    // AT must stand at a flag or at the end. The inner loop stops only at those two, so the rule
    // holds again on each round.
    while (at < tokens.size()) {
        const Flag* flag = find_flag(verb, tokens[at].text);
        if (!flag) {
            error = std::string(verb.name) + " has no flag " + tokens[at].text;
            return false;
        }
        if (step.flag(flag->name)) {
            error = std::string(verb.name) + ": " + std::string(flag->name) + " given twice";
            return false;
        }
        FlagValue value{std::string(flag->name), {}};
        for (++at; at < tokens.size() && !is_flag_word(tokens[at]); ++at) {
            Argument arg{tokens[at].text};
            // A value already taken rules out another, so a number flag followed by 2 3 accepts
            // the 2 and fails on the 3.
            if (flag->kind == FlagKind::Number &&
                (!value.values.empty() || tokens[at].quoted || !read_number(arg.text, arg.number))) {
                error = std::string(verb.name) + ": " + std::string(flag->name) +
                        " takes one number, not \"" + arg.text + "\"";
                return false;
            }
            if (flag->kind == FlagKind::Word && !value.values.empty()) {
                error = std::string(verb.name) + ": " + std::string(flag->name) + " takes one file, not \"" +
                        arg.text + "\" too";
                return false;
            }
            value.values.push_back(std::move(arg));
        }
        // Only a flag of kind Words may stand without values.
        if (flag->kind != FlagKind::Words && value.values.empty()) {
            error = std::string(verb.name) + ": " + std::string(flag->name) + " needs " +
                    (flag->kind == FlagKind::Number ? "a number" : "a file");
            return false;
        }
        step.flags.push_back(std::move(value));
    }
    return true;
}

// TOKENS must not be empty; both callers see to that. On failure STEP may be partly filled and is
// not to be used.
bool parse_step(const std::vector<Token>& tokens, Step& step, std::string& error) {
    std::vector<std::string> words;
    // Takes every word up to the first quoted one, arguments included, because the length of the
    // verb's name is not known yet.
    for (const Token& token : tokens) {
        if (token.quoted) break;
        words.push_back(token.text);
    }
    step.verb = words.empty() ? nullptr : find_verb(words);
    if (!step.verb) {
        std::string unknown = words.empty() ? tokens[0].text : unknown_words(tokens);
        error = "unknown verb \"" + unknown + "\" (closest first: " + closest_verbs(unknown) + ")";
        return false;
    }
    const Verb& verb = *step.verb;
    size_t first = word_count(verb.name);
    // An expectation, "= VALUE [WORDS...]", ends the line of the verbs that take one.
    size_t last = tokens.size();
    if (verb.expects) {
        // The first unquoted "=" after the verb is the divider. Later ones belong to the expected
        // words, and so do words beginning with "--", since flags are sought only in front of it.
        auto is = std::find_if(tokens.begin() + static_cast<long>(first), tokens.end(),
                               [](const Token& t) { return !t.quoted && t.text == "="; });
        if (is == tokens.end() || is + 1 == tokens.end()) {
            error = std::string(verb.name) + " needs \"= VALUE\" at the end";
            return false;
        }
        last = static_cast<size_t>(is - tokens.begin());
        for (auto t = is + 1; t != tokens.end(); ++t)
            step.expected.push_back({t->text});
    }
    const std::vector<Token> head(tokens.begin(), tokens.begin() + static_cast<long>(last));
    // Arguments have to come before the first flag, because a flag claims the words that follow it
    // up to the next flag.
    size_t end = first;
    while (end < head.size() && !is_flag_word(head[end]))
        ++end;
    if (!parse_flags(verb, head, end, step, error)) return false;
    size_t given = end - first;
    // Written as a sum because GIVEN - ARITY could wrap below zero in unsigned arithmetic. With
    // arity 3 and one optional, 2 or 3 arguments pass: 1 + 1 is below 3, and 4 is above it.
    if (given + verb.optional < verb.arity || given > verb.arity) {
        error = std::string(verb.name) + (verb.arity == 0      ? " takes no arguments"
                                          : given < verb.arity ? " needs " + argument_names(verb)
                                                               : " takes only " + argument_names(verb));
        return false;
    }
    for (size_t i = 0; i < given; ++i) {
        const Token& token = head[first + i];
        Argument arg{token.text};
        // The count check above keeps i below the verb's arity. For numbers and colours the value
        // goes into arg.number, while arg.text stays as typed.
        switch (verb.kinds[i]) {
        case ArgKind::Number:
            if (token.quoted || !read_number(arg.text, arg.number)) {
                error = std::string(verb.name) + ": expected a number (decimal or 0x hex), not \"" +
                        arg.text + "\"";
                return false;
            }
            break;
        case ArgKind::Colour:
            if (token.quoted || !read_colour(arg.text, arg.number)) {
                error = std::string(verb.name) + ": expected a colour 0xRRGGBB, not \"" + arg.text + "\"";
                return false;
            }
            break;
        case ArgKind::Text:
            break;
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
    case DeviceUse::Off:
        if (running) {
            error = std::string(step.verb->name) + ": the device is already running";
            return false;
        }
        // Reached only with the device off, so an Off step leaves it off. No case sets the state
        // back to false after a Boots step, so Off steps have to come before the boot.
        running = step.verb->use == DeviceUse::Boots;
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
    // The count goes up on skipped lines too, so blank and comment lines keep the reported numbers
    // in step with the file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<Token> tokens;
        std::string reason;
        Step step;
        step.line = number;
        bool ok = tokenize(line, tokens, reason);
        if (ok && tokens.empty()) continue;
        // The order matters: the device state moves on only for a line that parsed, and step.verb
        // is known to be set by then.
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

std::optional<Scenario> command_scenario(const std::vector<std::string>& words, std::string& error) {
    std::vector<Token> tokens;
    // The words are not split again, so one holding blanks or a # stays whole. None is marked as
    // quoted, so a word beginning with "--" is read as a flag.
    for (const std::string& word : words)
        tokens.push_back({word, false});
    Step step;
    if (tokens.empty() || !parse_step(tokens, step, error)) return std::nullopt;
    if (!step.verb->command) {
        error = std::string(step.verb->name) + " is a scenario step, not a command (try cesim --help)";
        return std::nullopt;
    }
    Scenario scenario;
    if (step.verb->use == DeviceUse::Needs) {
        const std::string boot[] = {"boot"};
        scenario.steps.push_back(Step{find_verb(boot), 0, {}, {}, {}});
    }
    scenario.steps.push_back(std::move(step));
    return scenario;
}

// The pointer refers into this step's own list and goes stale if flags are added afterwards.
const FlagValue* Step::flag(std::string_view name) const {
    for (const FlagValue& value : flags)
        if (value.name == name) return &value;
    return nullptr;
}

std::string where(const Scenario& scenario, const Step& step) {
    return scenario.file.empty() ? "cesim: " : scenario.file + ":" + std::to_string(step.line) + ": ";
}

} // namespace cesim
