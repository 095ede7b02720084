// The device's memory as the host (tests, cesim) controls it: a budget and a fault injector.
#pragma once

#include <ce/types.h>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// Makes the Nth counted allocation from now fail with ERROR_NOT_ENOUGH_MEMORY (1: the next one,
// 0: none); it fires once. Counted are LocalAlloc, LocalReAlloc and the creation of a mapping
// object, each once they got past their argument checks. The other fault points and the thread
// they watch are in cehost/faults.h.
CEHOST_API void fail_allocation(unsigned n);

// The device memory that local heap blocks and paging-file mappings share (0: unlimited). What is
// in use is the sum of their sizes as asked for; a request larger than what is free fails.
CEHOST_API void set_device_memory(ULONGLONG bytes);
CEHOST_API ULONGLONG device_memory();
CEHOST_API ULONGLONG device_memory_in_use();

} // namespace cehost
