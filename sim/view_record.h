// cesim view --record FILE: what the person does, written as a scenario that `cesim run` replays.
// Device time is simulated in the replay, so each step comes at the device time it came in the
// view and the replay reaches the same glass, pixel for pixel.
#pragma once

#include <ce/types.h>

#include <string>
#include <vector>

namespace cesim {

class Recorder {
  public:
    // Takes PATH (empty: no recording), writing it at once: a path that cannot be written is
    // refused before the device boots. False with ERROR.
    bool open(const std::string& path, std::string& error);
    bool active() const { return !path_.empty(); }
    // The steps that brought the device to where the view begins (the --scenario's lines, or a
    // boot), after a comment saying how to replay; NOW is the device time the view begins at.
    void begin(const std::string& replay, const std::vector<std::string>& prelude, ULONGLONG now);
    // A step the person did at device time NOW, after a wait for the time since the last one.
    // INPUT: a touch or key, which may open a menu.
    void step(const std::string& line, ULONGLONG now, bool input = false);
    // What the device asked of the person after the last input (a pop-up menu kept open for the
    // stylus: "answer menu --open"; a message box and its button: "answer msgbox OK"): the replay
    // queues the same answer before that input.
    void answered(const std::string& line);
    // A reset happened (the line already stepped): the clock counts from 0 again.
    void reset_done() { last_ = 0; }

  private:
    void write();

    std::string path_;
    std::vector<std::string> lines_;
    size_t last_input_ = 0; // where the last input's lines begin (its wait first)
    ULONGLONG last_ = 0;
};

// A word of a scenario line: TEXT as is, or in quotes when it holds spaces, quotes or a #.
std::string scenario_word(const std::string& text);

} // namespace cesim
