/*
 * Turns the command line into an Options record and builds the help text. The first argument is
 * tried as a fixed word such as help, then as a row of kCommands, then as a scenario verb; the
 * rest are walked left to right, each tried as the shell flag, a help request, a switch, an option
 * with a value and last a plain word. The row chosen first decides how many words are taken and
 * whether unknown flags are passed on. The same tables feed command_helps, option_words and part
 * of usage, which picks rows of kCommands by index, so their order matters.
 */
#include "options.h"
#include "help.h"
#include "verbs.h"

#include <cehost/closest.h>
#include <cehost/subsystems.h>

#include <algorithm>
#include <string_view>

namespace cesim {
namespace {

// One row drives both parsing and help. Without own_words the words count is the exact number of
// plain words; with it the count is only a minimum, since flags and their values land in the same
// list: "compare a.png b.png --tolerance 3" gives four words against a count of 2.
struct CommandName {
    std::string_view name;
    Command command;
    size_t words;           // positional arguments it takes (a verb: any number)
    std::string_view needs; // how usage names them
    bool own_words = false; // every word and unknown flag goes to the command, which checks them
    CommandHelp help;
};

// usage() reads these rows by position (0 boot, 1 run, 2 compare, 3 view), so a row inserted in
// the middle shifts what it prints, and a new row needs its own add() there. find_command and
// command_helps loop over the table and pick up a new row by themselves.
constexpr CommandName kCommands[] = {
    {"boot",
     Command::Boot,
     0,
     "",
     false,
     {"boot", "cesim boot [--profile NAME] [--image DIR]",
      "boot a device, printing each step, then shut it down"}},
    {"run",
     Command::Run,
     1,
     "a SCENARIO file",
     false,
     {"run",
      "cesim run [--profile NAME] [--image DIR] [--update-golden] [--quiet] [--junit FILE.xml]\n"
      "          [--log FILE] SCENARIO",
      "run the steps of the SCENARIO file (its boot step boots the device), then shut the\n"
      "device down, ending with one summary line (steps, expectations held and failed,\n"
      "device time, wall time); --update-golden: an expect shot whose reference does not\n"
      "match (or is missing) rewrites it with what the device shows instead of failing,\n"
      "saying so; --quiet: print only failures and the summary; --junit: write a JUnit XML\n"
      "report, one test case per expect line; --log: the device log into FILE, not stdout"}},
    {"compare",
     Command::Compare,
     2,
     "two pictures, A.png B.png",
     true,
     {"compare", "cesim compare A.png B.png [--tolerance N] [--diff OUT.png]",
      "compare two pictures pixel by pixel: status 0 when they are the same (each channel\n"
      "within N, default 0), 1 when not; --diff writes a dimmed copy of A with the differing\n"
      "pixels in red"}},
    {"view",
     Command::View,
     0,
     "",
     true,
     {"view",
      "cesim view [--profile NAME] [--image DIR] [--scale N] [--scenario FILE] [--record FILE.txt]\n"
      "           [--turn]",
      "boot the device (or run the steps of FILE first) and show its glass in a window, N\n"
      "window pixels to a glass pixel (default 2, or 1 for a panel larger than 400 pixels), the\n"
      "device clock running with the wall clock, each external monitor in a pane beside it; the\n"
      "mouse is the stylus, the arrows, return, backspace, tab, delete, space, the letters and\n"
      "digits are the device's keys (other characters, and shifted ones, go to the focus window\n"
      "as the input panel sends them), F5 soft-resets, F12 writes a screenshot of the glass\n"
      "(view-1.png, ...) into the current folder, Esc or closing the window shuts the device down;\n"
      "--turn turns the window so that the running virtual screen stands upright;\n"
      "--record writes what the person does (touches, keys, typing, resets, F12 shots, menus and\n"
      "message boxes answered, with the device time between them) as a scenario that cesim run\n"
      "replays exactly"}},
};
// Every verb the command line reaches is a command of its own.
constexpr CommandName kVerbCommand{"", Command::Verb, 0, "", true, {}};

// The options taking a value, and where the value goes.
struct ValueOption {
    // The member pointer lets one assignment in parse_options store the value of whichever option
    // matched.
    std::string_view name;
    std::string Options::*field;
};

// A new option with a value needs a string member in Options and a row here; parsing and
// option_words then know it, but the options text in usage() is written by hand. Rows are not tied
// to a command: --junit also parses after boot.
constexpr ValueOption kValueOptions[] = {
    {"--profile", &Options::profile},
    {"--image", &Options::image},
    {"--junit", &Options::junit},
    {"--log", &Options::log},
};

// A device boots to the shell's desktop unless this flag asks for a bare screen (scenarios that
// compare exact pixels of what they draw themselves).
constexpr std::string_view kNoShell = "--no-shell";

// The options that are a word alone, and what they switch on. "--bare": a new image holds the
// device's ROM only, the product comes with `install`.
struct SwitchOption {
    std::string_view name;
    bool Options::*field;
};

constexpr SwitchOption kSwitchOptions[] = {
    {"--update-golden", &Options::update_golden},
    {"--quiet", &Options::quiet},
    {"--bare", &Options::bare},
};

const SwitchOption* find_switch(std::string_view name) {
    for (auto& o : kSwitchOptions)
        if (o.name == name) return &o;
    return nullptr;
}

// The table is searched first, so a command hides a verb of the same name. All verbs share
// kVerbCommand, whose name is empty, so the caller has to keep the word itself.
const CommandName* find_command(std::string_view name) {
    for (auto& c : kCommands)
        if (c.name == name) return &c;
    return is_command_word(name) ? &kVerbCommand : nullptr;
}

// Matches the bare name only; the caller cuts off any "=value" first.
const ValueOption* find_option(std::string_view name) {
    for (auto& o : kValueOptions)
        if (o.name == name) return &o;
    return nullptr;
}

} // namespace

// Every failure returns nothing and sets error; a success leaves error untouched. Apart from
// set_shell_at_boot at the very end, the result is all in the returned record.
std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
    Options options;
    if (argc < 2) {
        error = "no command given (try cesim --help)";
        return std::nullopt;
    }
    std::string_view first = argv[1];
    // A fresh Options already means Help with no words, which asks for the whole help.
    if (first == "--help" || first == "-h") return options;
    if (first == "help") {
        for (int i = 2; i < argc; ++i)
            options.words.push_back(argv[i]);
        return options;
    }
    if (first == "--scenario-docs") {
        options.command = Command::Docs;
        // Three counts the program name, the flag and the one file.
        if (argc != 3) {
            error = "--scenario-docs takes the examples file";
            return std::nullopt;
        }
        options.words.push_back(argv[2]);
        return options;
    }
    if (first == "--version" || first == "--bash-completion") {
        options.command = first == "--version" ? Command::Version : Command::Completion;
        if (argc > 2) {
            error = std::string(first) + " takes nothing more";
            return std::nullopt;
        }
        return options;
    }
    const CommandName* command = find_command(first);
    if (!command) {
        error = first.starts_with("-")
                    ? "unknown option " + std::string(first)
                    : "unknown command " + std::string(first) +
                          " (closest first: " + cehost::listed(closest_commands(std::string(first)), 5) +
                          "; try cesim --help)";
        return std::nullopt;
    }
    options.command = command->command;
    // The verb becomes words[0], ahead of its arguments: "cesim shot panel a.png" gives shot,
    // panel, a.png.
    if (command->command == Command::Verb) options.words.push_back(std::string(first));

    // Held in a local until the whole line has parsed, so a rejected line leaves the boot setting
    // alone.
    bool shell = true;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == kNoShell) {
            shell = false;
            continue;
        }
        // Help wins over whatever follows it, but not over a mistake before it: "run --help --foo"
        // shows help, while "run --foo --help" reports the unknown option.
        if (arg == "--help" || arg == "-h") {
            // Help on the command, or on the verb its words so far name.
            std::vector<std::string> topic{std::string(first)};
            // The loop starts at 1 because words[0] is the verb, already in topic. Flags are left
            // out: "shot panel --lit --help" asks for help on "shot panel".
            if (command->command == Command::Verb)
                for (size_t w = 1; w < options.words.size(); ++w)
                    if (!options.words[w].starts_with("--")) topic.push_back(options.words[w]);
            options.command = Command::Help;
            options.words = topic;
            return options;
        }
        // Switches match the whole argument, so "--quiet=1" is not one; it goes on to the test
        // below, where run reports it as unknown.
        if (const SwitchOption* option = find_switch(arg)) {
            options.*(option->field) = true;
            continue;
        }
        if (arg.starts_with("--")) {
            // Without a '=' the position is npos and substr(0, npos) is the whole argument, so
            // both spellings share one lookup.
            size_t eq = arg.find('=');
            const ValueOption* option = find_option(arg.substr(0, eq));
            // The option tables come first, so --profile or --image after a verb is taken here and
            // never reaches the verb. An unknown flag is passed on whole, "=value" included; in
            // "--scale 2" the 2 follows as a plain word on the next turn of the loop.
            if (!option && command->own_words) {
                // A flag of the verb ("--scale 2"): the scenario parser (or view) checks it.
                options.words.push_back(std::string(arg));
                continue;
            }
            if (!option) {
                error = "unknown option " + std::string(arg.substr(0, eq));
                return std::nullopt;
            }
            std::string value;
            if (eq != std::string_view::npos) {
                // Only the first '=' splits, so a value may hold more of them: "--image=a=b" names
                // the folder a=b.
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                // Moving i on keeps the value from being read again as a word. The next argument
                // is taken as it stands, even when it begins with dashes.
                value = argv[++i];
            }
            // Catches "--log=", an empty next argument and "--log" at the end of the line alike.
            if (value.empty()) {
                error = std::string(option->name) + " needs a value";
                return std::nullopt;
            }
            // An option given twice keeps its last value.
            options.*(option->field) = value;
            continue;
        }
        // An argument with a single dash, other than -h, also arrives here and counts as a word.
        // For run the first word is the scenario and a second one is an error.
        if (command->own_words || options.words.size() < command->words) {
            options.words.push_back(std::string(arg));
            continue;
        }
        error = "unexpected argument " + std::string(arg);
        return std::nullopt;
    }
    // The upper limit was kept in the loop; this is the lower one. It cannot fail for a verb,
    // whose row asks for 0 words.
    if (options.words.size() < command->words) {
        error = std::string(command->name) + " needs " + std::string(command->needs);
        return std::nullopt;
    }
    // The shell choice is no field of Options: it goes straight to cehost, so this call has to
    // come before the device boots. Help, version, completion and docs requests return earlier and
    // do not reach it.
    cehost::set_shell_at_boot(shell);
    return options;
}

std::vector<CommandHelp> command_helps() {
    std::vector<CommandHelp> helps;
    for (const CommandName& c : kCommands)
        helps.push_back(c.help);
    return helps;
}

// The views point at string literals in the tables, so they stay valid after the call. kNoShell
// sits in neither table and is added by hand.
std::vector<std::string_view> option_words() {
    std::vector<std::string_view> words;
    for (const ValueOption& o : kValueOptions)
        words.push_back(o.name);
    for (const SwitchOption& o : kSwitchOptions)
        words.push_back(o.name);
    words.push_back(kNoShell);
    return words;
}

// The indent goes in after each line end, so text should not end in one itself, or a line of bare
// indent follows: "a\nb" with two spaces becomes "  a\n  b\n".
std::string indented(std::string_view text, std::string_view indent) {
    std::string out(indent);
    for (char c : text) {
        out += c;
        if (c == '\n') out += indent;
    }
    return out + "\n";
}

std::string usage() {
    std::string text = "usage:\n";
    auto add = [&](const CommandHelp& help) {
        text += indented(help.usage, "  ") + indented(help.about, "      ");
    };
    // Printed in reading order, not table order: boot, run, the verbs as a group, view, then
    // compare. The entries made up on the spot have an empty name because add() prints only usage
    // and about.
    add(kCommands[0].help);
    add(kCommands[1].help);
    add({"", "cesim VERB ... [--profile NAME] [--image DIR]",
         "one step of a scenario marked [command] below, as in \"cesim shot panel a.png\": a step\n"
         "that needs the device boots it first and shuts it down after; the others (reg ...) work\n"
         "on the image without booting it"});
    add(kCommands[3].help);
    add(kCommands[2].help);
    add({"", "cesim help [COMMAND | VERB...]   (or cesim COMMAND --help, cesim VERB --help)",
         "what one command or verb takes and does; every verb beginning with the words given"});
    add({"", "cesim --version", "the product's version and the build's git revision"});
    add({"", "cesim --bash-completion", "a bash completion script for cesim, made from its tables"});
    // A raw string, so the backslash in \Windows stands as typed. It ends right after "scenario: "
    // so that the rules carry on along the same line.
    text += R"(
options:
  --profile NAME  a profile of the build's profiles/ folder (ppc-420-qvga, ppc-421-qvga,
                  ppc-51-vga, hpc-30-wide, ...) or a path to a .json file; default the
                  profile the image was made for, or ppc-421-qvga for a new image
  --image DIR     the device image folder: made if missing, reused (and its \Windows refreshed
                  from the build) if it was made for the same profile; one run at a
                  time (another is refused); default a fresh temporary image, removed at
                  the end
  --bare          a new image holds the device's ROM only, without the product (which
                  `install` brings); its refresh never lays the product's files
  --no-shell      boot without the shell: a bare screen instead of the desktop (task bar,
                  Today screen, menu bar)

scenario: )";
    text += std::string(kScenarioRules) + "\n";
    for (const Verb& verb : verbs()) {
        text += "  " + std::string(verb.usage) + (verb.command ? "  [command]" : "") + "\n";
        text += "      " + std::string(verb.summary) + "\n";
    }
    text += "\nexit status: " + std::string(kExitStatuses) + "\n";
    return text;
}

} // namespace cesim
