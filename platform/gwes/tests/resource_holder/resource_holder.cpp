// GwesResourceHolder.dll: a module whose resources are whatever .res bytes a test points it at,
// found by the loader as the resources add_ce_module links into a module.
#include <ce/types.h>

extern "C" {
__attribute__((visibility("default"))) const BYTE* ce_resource_table[2] = {nullptr, nullptr};
}
