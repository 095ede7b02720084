// The running display driver, as HLXGAPI reaches it: escapes on a screen device context taken
// for the call and released after it.
#pragma once

#include <ce/types.h>

namespace hlxgapi {

// ExtEscape's result; 0 without a screen.
int send_escape(ULONG code, const void* in, int in_size, void* out, int out_size);
// A 4-byte flag to the driver.
void send_flag(ULONG code, DWORD flag);

} // namespace hlxgapi
