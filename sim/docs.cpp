/*
 * Builds a Markdown reference by joining two sources: the verb table, which sets the order and
 * content of the entries, and an examples file, read into a map keyed by verb name. The map is
 * filled first; then each verb in the table looks up its example, has it parsed and checked for a
 * step of that same verb, and gets its entry. A last pass over the map finds headings that name no
 * verb. Faults go into the caller's list of problems while the text is still built, so the caller
 * has to look at both.
 */
#include "docs.h"
#include "options.h"
#include "scenario.h"
#include "verbs.h"

#include <fstream>
#include <map>
#include <sstream>

namespace cesim {
namespace {

struct Example {
    std::string profile; // empty: the default one
    // Each line keeps its newline, so verb_entry can put the closing fence straight after the
    // text.
    std::string text;
    int line = 0; // of its "==" line
};

// The blocks of the examples file by verb name: "== VERB [PROFILE]" and the lines up to the next.
std::map<std::string, Example> read_examples(const std::string& path, std::vector<std::string>& problems) {
    std::map<std::string, Example> examples;
    std::ifstream in(path);
    // With an empty map the caller goes on, so every verb is then reported as having no example as
    // well.
    if (!in) {
        problems.push_back(path + ": cannot read the examples");
        return examples;
    }
    std::string line, current;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.starts_with("== ")) {
            std::string name = line.substr(3), profile;
            // For "== boot [small]" the name is "boot [small]", 12 characters with " [" at 4: the
            // profile is the 12 - 4 - 3 = 5 characters from 6, and the name is cut to "boot".
            // Without a closing bracket the whole text stays the name.
            if (size_t open = name.find(" ["); open != std::string::npos && name.ends_with("]")) {
                profile = name.substr(open + 2, name.size() - open - 3);
                name.resize(open);
            }
            if (examples.count(name))
                problems.push_back(path + ":" + std::to_string(number) + ": a second example of " + name);
            // A second block of the same name is reported but still replaces the first, so the
            // later text and line number are the ones used.
            examples[name] = {profile, "", number};
            current = name;
        } else if (!current.empty()) {
            // Lines above the first heading belong to no verb and are dropped, as current is still
            // empty there.
            examples[current].text += line + "\n";
        }
    }
    // Blank lines before the next heading are trimmed down to the one newline that ends the last
    // line of text: "a\n\n\n" becomes "a\n".
    for (auto& [name, example] : examples)
        while (example.text.ends_with("\n\n"))
            example.text.pop_back();
    return examples;
}

// What each kind of use, argument and flag value is called, in the order of its enum.
constexpr std::string_view kDeviceUses[] = {
    "a running device (a boot step before it)", "no running device; it leaves one running",
    "the device off (before boot)", "either: before boot on the image, after it on the running device"};
constexpr std::string_view kArgKinds[] = {"a number", "a colour 0xRRGGBB", "a word or \"quoted text\""};
constexpr std::string_view kFlagValues[] = {" N (one number)", " [WORDS...] (the words up to the next flag)",
                                            " FILE (one word)"};

// The enum value is the index itself, so a new enumerator needs its text at the same place in the
// matching table.
template <size_t N, class Enum> std::string_view name_of(const std::string_view (&names)[N], Enum value) {
    return names[static_cast<size_t>(value)];
}

// The argument names of the usage, after the verb's words and before its flags.
std::vector<std::string> argument_names(const Verb& verb) {
    // The min keeps substr from throwing when the usage is shorter than the name; the result is
    // then no names. A usage "pixel X Y [--json]" of the verb "pixel" gives X and Y.
    std::istringstream words(std::string(verb.usage.substr(std::min(verb.usage.size(), verb.name.size()))));
    std::vector<std::string> names;
    std::string word;
    while (words >> word && !word.starts_with("[--") && !word.starts_with("--") && word != "or" &&
           word != "=")
        names.push_back(word);
    return names;
}

std::string verb_entry(const Verb& verb, const Example* example) {
    std::string text = "### " + std::string(verb.name) + "\n\n```\n" + std::string(verb.usage) + "\n```\n\n" +
                       std::string(verb.summary) + ".\n\n";
    if (verb.arity) {
        std::vector<std::string> names = argument_names(verb);
        text += "- arguments:";
        for (size_t i = 0; i < verb.arity; ++i) {
            // Usage names are trusted only when there are exactly as many as arguments; otherwise
            // all of them fall back to "#1", "#2" and so on, rather than pairing a name with the
            // wrong kind.
            std::string name =
                i < names.size() && names.size() == verb.arity ? names[i] : "#" + std::to_string(i + 1);
            // Arity counts the optional arguments too, and those come last: with arity 3 and 1
            // optional, only index 2 is marked.
            text += std::string(i ? ";" : "") + " `" + name + "` " +
                    std::string(name_of(kArgKinds, verb.kinds[i])) +
                    (i >= verb.arity - verb.optional ? " (may be left out)" : "");
        }
        text += "\n";
    }
    std::string flags;
    for (const Flag& flag : verb.flags)
        if (!flag.name.empty())
            flags += std::string(flags.empty() ? "" : ", ") + "`" + std::string(flag.name) + "`" +
                     std::string(name_of(kFlagValues, flag.kind));
    if (verb.json)
        flags += std::string(flags.empty() ? "" : ", ") + "`--json` (one JSON object a line per result)";
    if (!flags.empty()) text += "- flags: " + flags + "\n";
    if (verb.expects) text += "- ends with `= VALUE [WORDS...]`, what it expects\n";
    text += "- needs " + std::string(name_of(kDeviceUses, verb.use)) + "\n";
    if (verb.command) text += "- on the command line too: `cesim " + std::string(verb.name) + " ...`\n";
    text += "- exit status: " + exit_statuses(verb) + "\n\n";
    if (!example) return text + "Example: none yet.\n\n";
    text += "Example";
    if (!example->profile.empty()) text += " (`--profile " + example->profile + "`)";
    return text + ":\n\n```scenario\n" + example->text + "```\n\n";
}

} // namespace

std::string scenario_docs(const std::string& examples_path, std::vector<std::string>& problems) {
    std::map<std::string, Example> examples = read_examples(examples_path, problems);
    std::string text =
        "# Scenarios\n\nMade by the build from cesim's verb table (`cesim --scenario-docs "
        "docs/scenario_examples.txt`); the examples come from that file and a test runs each.\n\n"
        "A scenario is a file of steps, run by `cesim run FILE`: " +
        std::string(kScenarioRules) + ".\n\nExit status of a run: " + std::string(kExitStatuses) +
        ".\n\n## Verbs\n\n";
    for (const Verb& verb : verbs()) {
        auto found = examples.find(std::string(verb.name));
        const Example* example = found == examples.end() ? nullptr : &found->second;
        if (!example) {
            problems.push_back("verb \"" + std::string(verb.name) + "\" has no example in " + examples_path);
        } else {
            std::string error;
            auto parsed =
                parse_scenario(examples_path + ":" + std::to_string(example->line), example->text, error);
            bool uses = false;
            // A failed parse gives an empty list here. Verbs are compared by address, so the
            // parser's steps must point into the same table that verbs() hands out.
            for (const Step& step : parsed ? parsed->steps : std::vector<Step>{})
                uses |= step.verb == &verb;
            if (!parsed)
                problems.push_back("the example of \"" + std::string(verb.name) + "\": " + error);
            else if (!uses)
                problems.push_back("the example of \"" + std::string(verb.name) + "\" does not use it");
        }
        text += verb_entry(verb, example);
    }
    for (const auto& [name, example] : examples) {
        std::vector<std::string> words;
        std::istringstream in(name);
        for (std::string w; in >> w;)
            words.push_back(w);
        const Verb* verb = find_verb(words);
        // Splitting into words hides the spacing, so the name is compared whole: a heading with
        // two spaces between its words would miss the exact lookup above and is reported here.
        if (!verb || verb->name != name)
            problems.push_back(examples_path + ":" + std::to_string(example.line) +
                               ": an example of no verb, \"" + name + "\"");
    }
    return text;
}

} // namespace cesim
