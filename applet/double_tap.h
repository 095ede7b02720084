// Two taps within a time window: the first arms it, a second inside it fires and disarms, a tap
// after it arms again.
#pragma once

#include <ce/types.h>

namespace applet {

class DoubleTap {
  public:
    explicit DoubleTap(DWORD window_ms) : window_ms_(window_ms) {}
    // A tap at tick NOW; true when it completes a double tap.
    bool tap(DWORD now) {
        if (armed_ && LONG(now - deadline_) <= 0) {
            armed_ = false;
            return true;
        }
        armed_ = true;
        deadline_ = now + window_ms_;
        return false;
    }

  private:
    DWORD window_ms_;
    DWORD deadline_ = 0;
    bool armed_ = false;
};

} // namespace applet
