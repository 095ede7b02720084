// Running a scenario's steps in order, for `cesim run`, a verb of the command line and `cesim view`.
#pragma once

#include "scenario.h"
#include "verbs.h"

#include <optional>
#include <string>
#include <vector>

namespace cesim {

struct StepResult;

// A step as its line names it, its verb and arguments: "tap 10 20".
std::string step_text(const Step& step);

// Runs the steps until one fails (a failed step ends with a reset the device asked for that
// fails too), saying "FILE:LINE: reason" on stderr. ECHO prints each step before it runs. The
// exit status of the failed step, or nothing when all were done. The device stays as the steps
// left it; the caller holds the clock (participate_in_clock) around it.
// RESULTS, when given, gets how each step that ran ended.
std::optional<int> run_steps(const Scenario& scenario, Session& session, bool echo,
                             std::vector<StepResult>* results = nullptr);

} // namespace cesim
