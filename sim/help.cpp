/*
 * Builds help, suggestions and the bash completion from the command, verb and option tables, so
 * that they follow a change in those tables. Verb names are split into words, and lookups work on
 * these. help_text tries commands, then verbs by prefix, then a verb with arguments after it, and
 * at last suggests known words; bash_completion turns next_words and the flags into the arms of a
 * shell case.
 */
#include "help.h"
#include "options.h"
#include "verbs.h"

#include "config/product_version.h"
#include "git_revision.h"
#include "text.h"

#include <cehost/closest.h>

#include <algorithm>
#include <map>
#include <set>

namespace cesim {
namespace {

std::vector<std::string> words_of(std::string_view name) {
    std::vector<std::string> words;
    while (!name.empty()) {
        size_t space = name.find(' ');
        words.emplace_back(name.substr(0, space));
        // The npos test ends the loop: npos + 1 wraps to 0, and substr(0) would give the last word
        // again and again.
        name = space == std::string_view::npos ? std::string_view() : name.substr(space + 1);
    }
    return words;
}

bool begins_with(const std::vector<std::string>& words, const std::vector<std::string>& prefix) {
    return prefix.size() <= words.size() && std::equal(prefix.begin(), prefix.end(), words.begin());
}

// The first COUNT words, or all of them when there are fewer; 0 gives "", the key next_words uses
// for the start of a line.
std::string joined(const std::vector<std::string>& words, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < words.size(); ++i)
        text += (i ? " " : "") + words[i];
    return text;
}

std::string verb_help(const Verb& verb) {
    std::string text = indented(verb.usage, "") + indented(verb.summary, "    ");
    if (verb.json) text += "    --json: one JSON object a line per result instead of the prose\n";
    if (verb.command)
        text +=
            "    also a command: cesim " + std::string(verb.name) + " ... [--profile NAME] [--image DIR]\n";
    return text + "    exit status: " + exit_statuses(verb) + "\n";
}

// The command-line words: the commands, and each word of a command verb after the words before it.
std::map<std::string, std::set<std::string>> next_words() {
    std::map<std::string, std::set<std::string>> next;
    for (const CommandHelp& c : command_helps())
        next[""].insert(std::string(c.name));
    for (std::string_view extra : {"help", "--help", "--version", "--bash-completion"})
        next[""].insert(std::string(extra));
    // A command verb "shot panel" puts "shot" under "" and "panel" under "shot"; the sets keep one
    // copy of a word that several verbs share.
    for (const Verb& verb : verbs()) {
        if (!verb.command) continue;
        std::vector<std::string> words = words_of(verb.name);
        for (size_t i = 0; i < words.size(); ++i)
            next[joined(words, i)].insert(words[i]);
    }
    return next;
}

std::string spaced(const std::set<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

} // namespace

std::string version_text() {
    return "cesim for " + narrow(kLumaxisProductName) + " " + narrow(kLumaxisVersion) + ", git revision " +
           kGitRevision;
}

std::vector<std::string> closest_commands(const std::string& word) {
    std::vector<std::string> known;
    for (const CommandHelp& c : command_helps())
        known.emplace_back(c.name);
    for (const Verb& verb : verbs())
        if (verb.command) known.push_back(words_of(verb.name)[0]);
    return cehost::closest_first(word, known);
}

bool help_text(const std::vector<std::string>& topic, std::string& text, std::string& error) {
    if (topic.empty()) {
        text = usage();
        return true;
    }
    text.clear();
    // A command is looked up as a single word, and a match returns at once, ahead of verbs that
    // begin with the same word.
    if (topic.size() == 1)
        for (const CommandHelp& c : command_helps())
            if (c.name == topic[0]) {
                text = indented(c.usage, "") + indented(c.about, "    ") +
                       "    exit status: 0 done; 1 the device failed or an expectation did not hold; 2 a "
                       "bad command line, scenario or step\n";
                return true;
            }
    for (const Verb& verb : verbs())
        if (begins_with(words_of(verb.name), topic)) text += verb_help(verb);
    // A verb's words with its arguments after them ("shot panel a.png").
    if (const Verb* verb = text.empty() ? find_verb(topic) : nullptr) text = verb_help(*verb);
    if (!text.empty()) return true;
    // The known words of as many as were given, closest first.
    std::vector<std::string> known;
    for (const CommandHelp& c : command_helps())
        if (topic.size() == 1) known.emplace_back(c.name);
    // Each verb is cut to as many words as were asked, so that like is compared with like: "shot
    // panle" is held against "shot panel". A verb with fewer words is left out.
    for (const Verb& verb : verbs())
        if (words_of(verb.name).size() >= topic.size())
            known.push_back(joined(words_of(verb.name), topic.size()));
    std::string asked = joined(topic, topic.size());
    error = "help: no command or verb \"" + asked +
            "\" (closest first: " + cehost::listed(cehost::closest_first(asked, known), 5) + ")";
    return false;
}

std::string bash_completion() {
    // The exact arms go before the leaves in the script, and a shell case takes the first arm that
    // matches: a line that is a whole verb and also begins a longer one gets the next words, not
    // the flags.
    std::string exact, leaves;
    for (const auto& [line, words] : next_words())
        exact += "        \"" + line + "\") words=\"" + spaced(words) + "\" ;;\n";
    // After a whole verb: its flags and the options. Longer names first, so that one verb's name
    // never takes the line of a longer one.
    std::vector<const Verb*> commands;
    for (const Verb& verb : verbs())
        if (verb.command) commands.push_back(&verb);
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Verb* a, const Verb* b) { return a->name.size() > b->name.size(); });
    // Each option brings a space before it, and substr(1) drops the first one. It throws on an
    // empty string, so option_words() must give at least one word.
    std::string options;
    for (std::string_view o : option_words())
        options += " " + std::string(o);
    for (const Verb* verb : commands) {
        std::string flags;
        for (const Flag& flag : verb->flags)
            if (!flag.name.empty()) flags += std::string(flag.name) + " ";
        // The name alone, or the name with a space after it: "shot panel a.png" matches "shot
        // panel", while "shot panels" does not.
        leaves += "        \"" + std::string(verb->name) + "\" | \"" + std::string(verb->name) +
                  " \"*) words=\"" + flags + options.substr(1) + "\" ;;\n";
    }
    for (const CommandHelp& c : command_helps())
        leaves += "        \"" + std::string(c.name) + "\" | \"" + std::string(c.name) + " \"*) words=\"" +
                  options.substr(1) + "\" ;;\n";
    // The arms are set between the two raw strings, inside the case on $line. That line holds the
    // typed words without the options, so "--image DIR shot" looks up "shot". With --image or
    // another file option just before the cursor no words are offered, and -o default then
    // completes file names.
    return R"bash(# bash completion for cesim, made by `cesim --bash-completion` from its own tables.
_cesim() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} line= words= i
    case $prev in
    --profile)
        local folder
        folder=$(dirname "$(command -v "${COMP_WORDS[0]}")")/../profiles
        words=$(cd "$folder" 2>/dev/null && for p in *.json; do echo "${p%.json}"; done)
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
        return ;;
    --image | --junit | --log | --scenario | --diff) return ;;
    esac
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --profile | --image | --junit | --log | --scenario) ((i++)) ;;
        -*) ;;
        *) line+=${line:+ }${COMP_WORDS[i]} ;;
        esac
    done
    # help takes the words of a command or verb.
    [[ $line == help || $line == "help "* ]] && line=${line#help} && line=${line# }
    case $line in
)bash" + exact +
           leaves + R"bash(    esac
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
}
complete -o default -F _cesim cesim
)bash";
}

} // namespace cesim
