// A picture against its reference, for `expect shot` and `cesim compare`: a per-channel
// tolerance and a difference picture of where they differ.
#pragma once

#include "picture.h"
#include "verbs.h"

#include <string>

namespace cesim {

struct Match {
    uint32_t tolerance = 0; // per channel, 0 .. 255
    std::string diff;       // a difference picture goes here when they differ; empty: none
};

// Whether FIRST (named FIRST_NAME in messages) matches SECOND within MATCH's tolerance. Done when
// it does; Failed with ERROR naming both sizes, or how many pixels differ and the first, after
// writing the difference picture (a dimmed copy of FIRST, the differing pixels marked); BadInput
// when that picture cannot be written.
StepStatus match_pictures(const Picture& first, const std::string& first_name, const Picture& second,
                          const std::string& second_name, const Match& match, std::string& error);

// The tolerance a --tolerance value gives; false with ERROR when it is above 255.
bool tolerance_of(DWORD value, Match& match, std::string& error);

} // namespace cesim
