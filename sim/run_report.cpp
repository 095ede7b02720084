/*
 * Turns the results of a scenario run into a one-line summary and a JUnit XML text. The summary
 * walks the results, so it counts only steps that have one; the XML walks the scenario's steps and
 * looks up each result, so expectations never reached show as well. The two lists are joined by
 * the address of the step: results must point into the very scenario passed in, because with a
 * copy every expectation would come out as skipped. Nothing is kept between calls.
 */
#include "run_report.h"
#include "step_loop.h"

#include <algorithm>
#include <cstdio>

namespace cesim {
namespace {

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

// Makes text fit for an attribute value in double quotes, the only place it is used here; single
// quotes can therefore stay. A line break becomes a space, while bytes from 0x80 up pass
// unchanged, so UTF-8 survives.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters are not allowed in XML 1.0.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                out += ' ';
            else
                out += c;
        }
    }
    return out;
}

// Null means that the step has no result, which junit_xml reads as never reached.
const StepResult* result_of(const std::vector<StepResult>& results, const Step& step) {
    for (const StepResult& r : results)
        if (r.step == &step) return &r;
    return nullptr;
}

} // namespace

bool is_expectation(const Step& step) {
    // The space is part of the test, so only a verb of several words whose first is "expect"
    // counts.
    return step.verb->name.starts_with("expect ");
}

std::string summary_line(const Scenario& scenario, const std::vector<StepResult>& results, size_t rewritten,
                         double wall_s) {
    size_t held = 0, failed = 0;
    ULONGLONG device_ms = 0;
    for (const StepResult& r : results) {
        device_ms += r.device_ms;
        if (!is_expectation(*r.step)) continue;
        // Anything but Done counts as failed, BadInput included: three expectations that are Done
        // and one that is BadInput give 3 held, 1 failed.
        ++(r.status == StepStatus::Done ? held : failed);
    }
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.1f", wall_s);
    std::string line = std::to_string(results.size()) + " of " + std::to_string(scenario.steps.size()) +
                       " steps, " + std::to_string(held) + (held == 1 ? " expectation" : " expectations") +
                       " held, " + std::to_string(failed) + " failed, device time " +
                       std::to_string(device_ms) + " ms, wall time " + wall + " s";
    if (rewritten)
        line +=
            ", " + std::to_string(rewritten) + (rewritten == 1 ? " reference" : " references") + " rewritten";
    return line;
}

std::string junit_xml(const Scenario& scenario, const std::vector<StepResult>& results, double wall_s) {
    std::string cases;
    size_t tests = 0, failures = 0, errors = 0, skipped = 0;
    for (const Step& step : scenario.steps) {
        const StepResult* r = result_of(results, step);
        bool stopped = r && r->status != StepStatus::Done;
        // Other steps get no test case if they succeeded or were never reached.
        if (!is_expectation(step) && !stopped) continue;
        ++tests;
        // The line number leads the name, so the same expectation on two lines gives two distinct
        // cases.
        cases += "    <testcase classname=\"" + escaped(scenario.file) + "\" name=\"" +
                 escaped(std::to_string(step.line) + ": " + step_text(step)) + "\" time=\"" +
                 seconds(r ? r->wall_s : 0) + "\"";
        if (r && r->status == StepStatus::Done) {
            cases += "/>\n";
            continue;
        }
        if (!r) {
            ++skipped;
            cases += "><skipped message=\"not reached: an earlier step stopped the run\"/></testcase>\n";
            continue;
        }
        // A failed expectation is a failure; a bad step, or another step that failed, an error.
        bool failure = is_expectation(step) && r->status == StepStatus::Failed;
        // An expectation that ended as BadInput lands under errors, not failures.
        ++(failure ? failures : errors);
        std::string kind = failure ? "failure" : "error";
        cases += "><" + kind + " message=\"" + escaped(r->error) + "\" type=\"" +
                 (r->status == StepStatus::BadInput ? "bad step" : "failed") + "\"/></testcase>\n";
    }
    // There is one suite, so the same counts serve both elements. The time is that of the whole
    // run, not the sum of the cases, since most kinds of step may have no case.
    std::string counts = "tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
                         "\" errors=\"" + std::to_string(errors) + "\" skipped=\"" + std::to_string(skipped) +
                         "\" time=\"" + seconds(wall_s) + "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites " + counts + ">\n  <testsuite name=\"" +
           escaped(scenario.file) + "\" " + counts + ">\n" + cases + "  </testsuite>\n</testsuites>\n";
}

} // namespace cesim
