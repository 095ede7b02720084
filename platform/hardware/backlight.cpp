// The backlight and the power source. Neither resets with the device: the light stays as the
// service left it and the charger stays plugged in.
#include <cehost/hardware.h>

#include <ce/sync.h>

#include <algorithm>
#include <mutex>

namespace cehost {
namespace {

struct Backlight {
    std::mutex lock;
    bool on = true;
    int level = kBacklightLevelMax;
    PowerSource source = PowerSource::Battery;
};

Backlight& backlight() {
    static Backlight b;
    return b;
}

// Sets the named auto-reset event, making it if nobody has yet.
void signal(const char16_t* name) {
    if (HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name)) {
        SetEvent(event);
        CloseHandle(event);
    }
}

} // namespace

void set_backlight(bool on, int level) {
    Backlight& b = backlight();
    std::lock_guard guard(b.lock);
    b.on = on;
    b.level = std::clamp(level, 0, kBacklightLevelMax);
}

bool backlight_on() {
    Backlight& b = backlight();
    std::lock_guard guard(b.lock);
    return b.on;
}

int backlight_level() {
    Backlight& b = backlight();
    std::lock_guard guard(b.lock);
    return b.level;
}

void set_power_source(PowerSource source) {
    Backlight& b = backlight();
    {
        std::lock_guard guard(b.lock);
        if (b.source == source) return;
        b.source = source;
    }
    signal(kPowerSourceEvent);
}

PowerSource power_source() {
    Backlight& b = backlight();
    std::lock_guard guard(b.lock);
    return b.source;
}

void note_user_activity() {
    signal(kUserActivityEvent);
}

} // namespace cehost
