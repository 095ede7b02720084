// The probes' --json: one JSON object a line per result, the values the prose says.
#pragma once

#include "scenario.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace cesim {

inline bool wants_json(const Step& step) {
    return step.flag("--json") != nullptr;
}

inline void print_json(const nlohmann::ordered_json& object) {
    std::cout << object.dump() << std::endl;
}

} // namespace cesim
