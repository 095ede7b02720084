// The escape tests' running virtual screen (8 x 6 over the recording device driver), started once
// for a whole fuzzing run. The fixture is a GoogleTest one: its checks report into GoogleTest's
// results outside any test, and a failed start ends the run.
#pragma once

#include "config/escape_codes.h"
#include "escape_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Applying a configuration stops the overlay thread and the activation starts a new one, so a run
// makes threads by the ten thousand. Once the host's thread ids have wrapped (pid_max 32768, shared
// with the whole machine), LeakSanitizer misses some of those new threads in its registry ("Thread N
// not found in registry" with LSAN_OPTIONS=log_threads=1), skips their stacks and reports the
// locals of the overlay thread's wait as leaked: always the same 12 bytes, never adding up, as a
// real leak would. What that thread allocates is left to the engine's own leak-checked tests. One
// definition per fuzzer: each includes this from its one source file.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:CLXVideoDriver::RunOverlayThread\n";
}

namespace lxfuzz {

class Screen : public escapetest::RunningScreen {
  public:
    using RunningScreen::escape;
    using RunningScreen::host_;

    void TestBody() override {}

    // The screen of the whole run.
    static Screen& get() {
        static Screen* screen = start();
        return *screen;
    }

    // Back to the fixture's own configuration, applied, as at the start. What the device driver
    // and the fake were asked goes too: kept over a run, the records would grow by every call.
    // A screen still as the last restore left it stays: each activation starts a new overlay thread,
    // and ASan keeps a record of every thread the process ever had (about 0.2 KB each).
    void restore() {
        device_.calls.clear();
        host_.clear_calls();
        if (as_restored()) return;
        if (!host_.save_configuration(escapetest::virtual_configuration()) ||
            escape(LX_ESC_APPLY_CONFIGURATION, 0, nullptr, 0, nullptr) != 1) {
            std::fprintf(stderr, "the running screen does not take its own configuration back\n");
            std::abort();
        }
        restored_ = escapetest::state_of(*driver_); // a new activation may have a new frame buffer
    }

  private:
    bool as_restored() {
        for (const LXOverlay& o : driver_->Overlays)
            if (o.Enabled || o.Visible) return false;
        return escapetest::state_of(*driver_) == restored_;
    }

    static Screen* start() {
        static Screen* screen = new Screen;
        screen->SetUp();
        if (HasFatalFailure()) {
            std::fprintf(stderr, "the running screen did not start\n");
            std::abort();
        }
        screen->restored_ = escapetest::state_of(*screen->driver_);
        // The screen stays up to the end (exit has already dropped the thread's kernel record
        // when atexit handlers run, so they make no kernel calls); only its image folder goes.
        std::atexit([] { std::filesystem::remove_all(screen->image_.root()); });
        return screen;
    }

    escapetest::ObjectState restored_{};
};

} // namespace lxfuzz
