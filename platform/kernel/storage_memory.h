// The device memory budget and the allocation fault injector, shared by the heap and mappings.
#pragma once

#include <ce/types.h>

namespace ce::kernel {

// One counted allocation: false with ERROR_NOT_ENOUGH_MEMORY when the fault injector picks it.
bool allocation_allowed();
// Takes BYTES from the device memory budget; false with ERROR_NOT_ENOUGH_MEMORY when not free.
bool charge_memory(ULONGLONG bytes);
void refund_memory(ULONGLONG bytes);

} // namespace ce::kernel
