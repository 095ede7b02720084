// Scenario files: parse_scenario on arbitrary text. A refused one names its line; an accepted
// one has every step's verb, with lines in order.
#include "sim/scenario.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto scenario = cesim::parse_scenario("input.txt", text, error);
    if (!scenario) {
        if (error.rfind("input.txt:", 0) != 0) std::abort();
        return 0;
    }
    int line = 0;
    for (const cesim::Step& step : scenario->steps) {
        if (!step.verb || step.line <= line) std::abort();
        line = step.line;
        cesim::where(*scenario, step);
    }
    return 0;
}
