// The scenario reference, build/docs/scenarios.md: every verb from the verb table (its usage,
// arguments, flags, what it needs of the device, exit statuses) with an example each from
// docs/scenario_examples.txt.
#pragma once

#include <string>
#include <vector>

namespace cesim {

// The reference in Markdown from the examples file at EXAMPLES_PATH. PROBLEMS gets one line for
// each verb without an example, each example that does not parse or does not use its verb, and
// each example of no verb; the reference is written all the same, those verbs marked.
std::string scenario_docs(const std::string& examples_path, std::vector<std::string>& problems);

} // namespace cesim
