// The scenario verbs: one row each, so a new verb is a new row. A verb is one or more words
// ("wait", "shot panel", "expect pixel panel"); the command line reaches the rows marked for it.
#pragma once

#include "scenario.h"

#include <cehost/profile.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cesim {

enum class ArgKind {
    Number, // a whole number that fits 32 bits
    Colour, // 0xRRGGBB
    Text,   // a word, or "text in quotes"
};

// A flag a verb takes after its arguments, "--scale 3" or "--in 1 2 3".
enum class FlagKind {
    Number, // one whole number
    Words,  // every word up to the next flag or the end of the line
    Word,   // one word, a file
};

struct Flag {
    std::string_view name; // "--scale"
    FlagKind kind = FlagKind::Number;
};

// What a verb needs of the device before it, and what it leaves.
enum class DeviceUse {
    Needs,   // a running device
    Boots,   // no running device; leaves one running
    Off,     // no running device; leaves none
    Ignores, // either
};

// How a step ended; the run's exit status follows from it.
enum class StepStatus {
    Done,
    Failed,   // the device failed or an expectation did not hold (exit 1)
    BadInput, // the step asked for something impossible: a bad key, an unwritable file (exit 2)
};

// What the steps of one scenario run against.
// A shot written during a run, for the contact sheet.
struct Shot {
    std::string file;
    std::string caption;
};

struct Session {
    cehost::Profile profile;
    std::string image;
    std::vector<Shot> shots; // in the order taken
    // The message boxes (cehost::message_boxes) the last step other than an expectation showed:
    // from index last_boxes_from up to last_boxes_to.
    size_t last_boxes_from = 0, last_boxes_to = 0;
    bool update_golden = false;         // expect shot rewrites a reference that does not match
    std::vector<std::string> rewritten; // the references it rewrote, in order
};

struct Verb {
    std::string_view name;  // its words, "shot panel"
    std::string_view usage; // "shot panel FILE.png"
    std::string_view summary;
    std::array<ArgKind, 9> kinds{};
    size_t arity = 0;    // arguments it takes at most
    size_t optional = 0; // how many of the last ones may be left out
    std::array<Flag, 8> flags{};
    bool expects = false; // takes "= VALUE [WORDS...]" at the end of the line
    DeviceUse use = DeviceUse::Needs;
    // Runs the step; on failure sets ERROR (no "FILE:LINE: ", the runner adds it).
    StepStatus (*run)(Session& session, const Step& step, std::string& error) = nullptr;
    bool command = false; // also `cesim NAME ARGS` on the command line
    bool json = false;    // a probe: takes --json, printing one JSON object per result
};

std::span<const Verb> verbs();
// What a run's exit status says after VERB's step: one line, for help and the docs.
std::string exit_statuses(const Verb& verb);
// The verb whose words begin WORDS, taking the longest name; null when none does.
const Verb* find_verb(std::span<const std::string> words);
// Whether WORD begins a verb the command line reaches ("shot", "reg").
bool is_command_word(std::string_view word);
// The flag every probe takes: one JSON object a line per result instead of prose.
inline constexpr Flag kJsonFlag{"--json", FlagKind::Words};
// The flag NAME of VERB (--json of a probe among them); null when it takes none of that name.
const Flag* find_flag(const Verb& verb, std::string_view name);

} // namespace cesim
