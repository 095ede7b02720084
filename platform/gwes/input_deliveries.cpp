// The log of what GWES's input host delivered, for tests and for a person watching a scenario.
#include "input_deliveries.h"

#include <ce/window.h>
#include <cehost/device.h>

#include <cstdio>
#include <mutex>

namespace cehost {
namespace {

struct MessageName {
    UINT message;
    const char* name;
};
constexpr MessageName kNames[] = {
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
};

// Covers the move and the left button's down, up and double-click, whose codes are consecutive.
// describe prints a position for these and a key code for the rest.
bool is_mouse(UINT message) {
    return message >= WM_MOUSEMOVE && message <= WM_LBUTTONDBLCLK;
}

std::mutex& log_lock() {
    static std::mutex lock;
    return lock;
}
std::vector<Delivery>& log() {
    static std::vector<Delivery> entries;
    return entries;
}

} // namespace

// The lock is released before the device's log is called, so a slow log holds up nobody who reads
// or adds deliveries.
void record_delivery(const Delivery& delivery) {
    {
        std::lock_guard guard(log_lock());
        log().push_back(delivery);
    }
    device().log("input: " + describe(delivery));
}

// Returns a copy made under the lock, so the caller can walk it while more deliveries arrive.
std::vector<Delivery> deliveries() {
    std::lock_guard guard(log_lock());
    return log();
}

void clear_deliveries() {
    std::lock_guard guard(log_lock());
    log().clear();
}

// Gives lines such as "WM_LBUTTONDOWN to Edit 0x1234 at (10, 20)". A message that kNames lacks
// keeps its number, and an empty class prints as "window".
std::string describe(const Delivery& d) {
    std::string name = "message " + std::to_string(d.message);
    for (const MessageName& row : kNames)
        if (row.message == d.message) name = row.name;
    std::string window_class(d.window_class.begin(), d.window_class.end());
    char handle[32];
    std::snprintf(handle, sizeof handle, "%#lx",
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(d.window)));
    std::string line = name + " to " + (window_class.empty() ? "window" : window_class) + " " + handle;
    if (is_mouse(d.message))
        line += " at (" + std::to_string(d.client.x) + ", " + std::to_string(d.client.y) + ")";
    else
        line += " key " + std::to_string(d.wparam);
    return line;
}

} // namespace cehost
