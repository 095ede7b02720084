// GWES's state: the display and GDI's objects, behind one lock that every GDI call and the
// display host's start and stop take. It is a kernel critical section, so a thread waiting for
// it counts as waiting for the device clock.
#pragma once

#include "display.h"
#include "gdi_objects.h"

#include <ce/sync.h>

#include <memory>

namespace gwes {

struct GdiState {
    GdiState();
    CRITICAL_SECTION lock;
    std::unique_ptr<Display> display;
    ObjectTable objects;
    HGDIOBJ stock[SYSTEM_FONT + 1] = {}; // by GetStockObject index; gaps are null
    HGDIOBJ default_bitmap = nullptr;    // the 1-by-1 black and white bitmap of a new memory DC
};

GdiState& gdi();

class GdiLock {
  public:
    GdiLock() { EnterCriticalSection(&gdi().lock); }
    ~GdiLock() { LeaveCriticalSection(&gdi().lock); }
    GdiLock(const GdiLock&) = delete;
    GdiLock& operator=(const GdiLock&) = delete;
};

// The running display, or null with ERROR_NOT_READY (the device has none). Under the lock.
Display* current_display();

} // namespace gwes
