// The scenario verbs: one row each, so a new verb is a new row.
#pragma once

#include "scenario.h"

#include <cehost/profile.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace cesim {

enum class ArgKind {
    Number, // a whole number that fits 32 bits
    Text,   // a word, or "text in quotes"
};

// What a verb needs of the device before it, and what it leaves.
enum class DeviceUse {
    Needs,   // a running device
    Boots,   // no running device; leaves one running
    Ignores, // either
};

// What the steps of one scenario run against.
struct Session {
    cehost::Profile profile;
    std::string image;
};

struct Verb {
    std::string_view name;
    std::string_view usage; // "wait MS"
    std::string_view summary;
    std::array<ArgKind, 4> kinds;
    size_t arity;
    DeviceUse use;
    // Runs the step; false with ERROR (no "FILE:LINE: ", the runner adds it).
    bool (*run)(Session& session, const Step& step, std::string& error);
};

std::span<const Verb> verbs();
const Verb* find_verb(std::string_view name);

} // namespace cesim
