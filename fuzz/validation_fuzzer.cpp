// LXValidateConfiguration on an arbitrary 144-byte record (shorter inputs are padded with zeros),
// which must leave a record that validates to itself; then the completed record stored as the
// current configuration and applied to a running virtual screen, as LXSetConfiguration has a
// running driver do. The screen is set back afterwards.
#include "running_screen.h"

#include <config/validation.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lxfuzz::Screen& screen = lxfuzz::Screen::get();
    LXConfiguration record{};
    std::memcpy(&record, data, std::min(size, sizeof record));
    if (LXValidateConfiguration(LX_DISPLAY_INTERNAL, &record) != 1) {
        std::fprintf(stderr, "LXValidateConfiguration answered other than 1\n");
        std::abort();
    }
    // A completed record is complete: validating it again changes nothing.
    LXConfiguration again = record;
    LXValidateConfiguration(LX_DISPLAY_INTERNAL, &again);
    if (std::memcmp(&again, &record, sizeof record) != 0) {
        std::fprintf(stderr, "a validated record changes when validated again\n");
        std::abort();
    }
    if (screen.host_.save_configuration(record))
        screen.escape(LX_ESC_APPLY_CONFIGURATION, 0, nullptr, 0, nullptr);
    screen.restore();
    return 0;
}
