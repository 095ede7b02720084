// Helpers of the tests that run the engine from several threads at once.
#pragma once

#include <cehost/clock.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace stresstest {

// Moves the manual clock on while the threads run, so the engine's timed waits end soon.
class Ticker {
  public:
    Ticker()
        : thread_([this] {
              while (!stop_) {
                  cehost::advance_clock(10);
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    ~Ticker() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Ends the process when a case makes no progress for SECONDS: a deadlock.
class Watchdog {
  public:
    Watchdog(const char* what, int seconds)
        : thread_([this, what, seconds] {
              for (int i = 0; i < seconds * 10 && !done_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!done_) {
                  std::fprintf(stderr, "%s: no progress for %d s, a deadlock\n", what, seconds);
                  std::abort();
              }
          }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace stresstest
