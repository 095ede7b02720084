// FuzzResources.dll: a device module whose resources are whatever bytes the fuzzer points it at,
// found by the loader exactly as the resources add_ce_module links into a module.
#include <ce/types.h>

CEAPI const BYTE* ce_resource_table[2] = {nullptr, nullptr};
