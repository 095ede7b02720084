// PromptTest.dll carries only resources; this is its one function.
#include <ce/types.h>

CEAPI int PromptTestVersion() {
    return 1;
}
