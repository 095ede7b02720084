// Fault points of the device as the host (tests, cesim) sets them: failed allocations, mappings,
// windows, menus and thread creations on the Nth call from now, registry keys that refuse writes,
// a registry with no room left, and modules missing from the image.
#pragma once

#include <ce/types.h>

#include <string>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// The counted calls. Each one is counted once it got past its argument checks.
enum class FaultPoint {
    Allocation, // LocalAlloc, LocalReAlloc, the creation of a mapping object (cehost/heap.h)
    Mapping,    // CreateFileMapping and MapViewOfFile; fails with ERROR_NOT_ENOUGH_MEMORY
    Window,     // CreateWindowEx; fails with ERROR_NOT_ENOUGH_MEMORY
    Menu,       // CreateMenu and CreatePopupMenu; fail with ERROR_NOT_ENOUGH_MEMORY
    Thread,     // CreateThread; fails with ERROR_NOT_ENOUGH_MEMORY (kept last)
};

// Makes the Nth counted call of POINT from now fail (1: the next one, 0: none); it fires once.
// fail_allocation (cehost/heap.h) is fail_next(FaultPoint::Allocation, n).
CEHOST_API void fail_next(FaultPoint point, unsigned n);
// How many calls of POINT were counted since the last reset_fault_counts().
CEHOST_API unsigned fault_count(FaultPoint point);
CEHOST_API void reset_fault_counts();

// While on, the counted fault points count and fail only the calls of the host thread that turned
// it on (and the device code it runs), so a step run on that thread is measured and failed
// without the device's other threads in the count. Off: every thread counts (the default).
CEHOST_API void count_only_this_thread(bool on);

// Registry writes below the key ROOT\PATH, the key itself included, fail with
// ERROR_ACCESS_DENIED: RegSetValueEx, RegDeleteValue, RegCreateKeyEx of a new key at or below it,
// and RegDeleteKey of it, of a key below it or of a key holding it. One key at a time; an empty
// PATH names the root itself. The key need not exist; an unknown ROOT or a PATH no key can have
// changes nothing.
CEHOST_API void set_read_only_key(HKEY root, const std::u16string& path);
CEHOST_API void clear_read_only_key();

// The room the registry's store has left for growth, in bytes: a write that would grow the
// registry past it fails with ERROR_DISK_FULL (RegSetValueEx of a new or larger value, the
// creation of a key; a value counts its name and data, a key its name, two bytes a character).
// Deletes and smaller values give room back. 0 is a full device.
CEHOST_API void set_registry_room(ULONGLONG bytes);
// No limit (the default).
CEHOST_API void unlimit_registry_room();

// Deletes the module BASE ("HLXString.dll") and every variant of it ("BASE.*") from the running
// image's \Windows; returns how many files went. A module already loaded stays loaded.
CEHOST_API int remove_module_from_image(const std::u16string& base);

// Every fault point off, the counts at 0, every thread counted, no read-only key, no room limit.
CEHOST_API void clear_faults();

} // namespace cehost
