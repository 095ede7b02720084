// LXValidateConfiguration on an arbitrary 144-byte record (shorter inputs are padded with zeros),
// which must leave a record that validates to itself; then the completed record stored as the
// current configuration and applied to a running virtual screen, as LXSetConfiguration has a
// running driver do. The screen is set back afterwards.
#include "running_screen.h"

#include <config/validation.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

static_assert(sizeof(LXConfiguration) == 36 * sizeof(DWORD));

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
        DWORD first[36], second[36];
        std::memcpy(first, &record, sizeof first);
        std::memcpy(second, &again, sizeof second);
        for (int i = 0; i < 36; ++i)
            if (first[i] != second[i])
                std::fprintf(stderr, "validated again, the word at offset %d changes from 0x%x to 0x%x\n",
                             4 * i, unsigned(first[i]), unsigned(second[i]));
        std::abort();
    }
    if (screen.host_.save_configuration(record))
        screen.escape(LX_ESC_APPLY_CONFIGURATION, 0, nullptr, 0, nullptr);
    screen.restore();
    return 0;
}
