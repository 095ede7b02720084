/*
 * Keeps the whole scenario in memory as a list of lines and writes the file anew from it after
 * each change, because an answer has to go in ahead of lines already written. Calls go open,
 * begin, then step and answered as the person acts; without a path the last three do nothing.
 */
#include "view_record.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <fstream>

namespace cesim {

bool Recorder::open(const std::string& path, std::string& error) {
    if (path.empty()) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "view: --record: " + path + ": cannot write (" + std::strerror(errno) + ")";
        return false;
    }
    path_ = path;
    return true;
}

void Recorder::begin(const std::string& replay, const std::vector<std::string>& prelude, ULONGLONG now) {
    if (!active()) return;
    lines_ = {"# Recorded by cesim view. Device time is simulated when it runs, so the replay is exact:",
              "#   " + replay};
    lines_.insert(lines_.end(), prelude.begin(), prelude.end());
    lines_.push_back("# What the person did in the view, at the device times it was done.");
    last_ = now;
    last_input_ = lines_.size();
    write();
}

void Recorder::step(const std::string& line, ULONGLONG now, bool input) {
    if (!active()) return;
    // Taken before the wait is added, so a later answer goes ahead of the wait as well as the
    // input.
    size_t at = lines_.size();
    if (now > last_) lines_.push_back("wait " + std::to_string(now - last_));
    // A NOW behind the last step adds no wait and does not turn the clock back.
    last_ = std::max(last_, now);
    lines_.push_back(line);
    if (input) last_input_ = at;
    write();
}

void Recorder::answered(const std::string& line) {
    if (!active()) return;
    lines_.insert(lines_.begin() + static_cast<long>(last_input_), line);
    ++last_input_; // answers to several questions of one input in the order asked
    write();
}

void Recorder::write() {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines_)
        out << line << "\n";
}

// Empty text gets quotes too, so the word does not vanish from the line.
std::string scenario_word(const std::string& text) {
    if (!text.empty() && text.find_first_of(" \t\"#") == std::string::npos) return text;
    return "\"" + text + "\"";
}

} // namespace cesim
