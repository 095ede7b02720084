// TestResources.dll carries only resources; this is its one function.
#include <ce/types.h>

CEAPI int ResourcesModuleVersion() {
    return 1;
}
