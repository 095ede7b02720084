// The escape tests' running virtual screen (8 x 6 over the recording device driver), started once
// for a whole fuzzing run. The fixture is a GoogleTest one: its checks report into GoogleTest's
// results outside any test, and a failed start ends the run.
#pragma once

#include "engine/escape_codes.h"
#include "escape_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

    // Back to the fixture's own configuration, applied, as at the start.
    void restore() {
        if (!host_.save_configuration(escapetest::virtual_configuration()) ||
            escape(LX_ESC_APPLY_CONFIGURATION, 0, nullptr, 0, nullptr) != 1) {
            std::fprintf(stderr, "the running screen does not take its own configuration back\n");
            std::abort();
        }
    }

  private:
    static Screen* start() {
        static Screen* screen = new Screen;
        screen->SetUp();
        if (HasFatalFailure()) {
            std::fprintf(stderr, "the running screen did not start\n");
            std::abort();
        }
        // The screen stays up to the end (exit has already dropped the thread's kernel record
        // when atexit handlers run, so they make no kernel calls); only its image folder goes.
        std::atexit([] { std::filesystem::remove_all(screen->image_.root()); });
        return screen;
    }
};

} // namespace lxfuzz
