/*
 * Turns the comparison of two pictures into a step status and a message. tolerance_of checks and
 * stores the tolerance first; match_pictures then hands it to the comparison and, where a path was
 * given, to the difference picture, so both work with the same limit.
 */
#include "golden.h"
#include "png.h"

namespace cesim {

constexpr DWORD kMostTolerance = 255;

bool tolerance_of(DWORD value, Match& match, std::string& error) {
    if (value > kMostTolerance) {
        error = "--tolerance takes 0 to " + std::to_string(kMostTolerance) + ", not " + std::to_string(value);
        return false;
    }
    match.tolerance = value;
    return true;
}

StepStatus match_pictures(const Picture& first, const std::string& first_name, const Picture& second,
                          const std::string& second_name, const Match& match, std::string& error) {
    auto difference = compare_pictures(first, second, match.tolerance);
    if (!difference) return StepStatus::Done;
    // A difference with a count of 0 means the sizes differ; there is then no first pixel to name,
    // and no difference picture is written.
    if (difference->count == 0) {
        error = first_name + " is " + size_text(first) + ", " + second_name + " is " + size_text(second);
        return StepStatus::Failed;
    }
    error = first_name + " and " + second_name + " differ in " + std::to_string(difference->count) +
            " pixels" + (match.tolerance ? " beyond " + std::to_string(match.tolerance) : "") +
            ", first at (" + std::to_string(difference->x) + ", " + std::to_string(difference->y) +
            "): " + colour_text(difference->first) + " and " + colour_text(difference->second);
    if (match.diff.empty()) return StepStatus::Failed;
    std::string why;
    if (!write_png(match.diff, difference_picture(first, second, match.tolerance), why)) {
        // This message replaces the mismatch text, and the status becomes BadInput instead of
        // Failed.
        error = "--diff: " + why;
        return StepStatus::BadInput;
    }
    error += "; the difference in " + match.diff;
    return StepStatus::Failed;
}

} // namespace cesim
