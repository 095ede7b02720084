// What a scenario run reports when it ends: one summary line, and a JUnit XML file with one test
// case per expectation, as CI systems read it.
#pragma once

#include "scenario.h"
#include "verbs.h"

#include <ce/types.h>

#include <string>
#include <vector>

namespace cesim {

// How one step that ran ended.
struct StepResult {
    const Step* step = nullptr;
    StepStatus status = StepStatus::Done;
    std::string error; // "FILE:LINE: reason" as stderr had it
    ULONGLONG device_ms = 0;
    double wall_s = 0;
};

// Whether a step is an expectation (a verb beginning "expect").
bool is_expectation(const Step& step);

// "12 of 14 steps, 5 expectations held, 1 failed, device time 3250 ms, wall time 2.4 s", with
// ", 2 references rewritten" when --update-golden rewrote some.
std::string summary_line(const Scenario& scenario, const std::vector<StepResult>& results, size_t rewritten,
                         double wall_s);

// The JUnit XML of a run: one test case per expect line of SCENARIO (a failed one with its
// failure, one never reached skipped), and one for a step other than an expectation that
// stopped the run, so the failure shows.
std::string junit_xml(const Scenario& scenario, const std::vector<StepResult>& results, double wall_s);

} // namespace cesim
