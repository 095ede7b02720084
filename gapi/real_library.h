// The device's own game API library under HLXGAPI: "gx.dll", or "HLXgx.dll" when HLXGAPI itself
// was put in place of gx.dll. Loaded on first need.
#pragma once

#include <ce/gx.h>
#include <ce/modules.h>

namespace hlxgapi {

// The real function F, loading the library first; null when the library or the function is
// missing.
FARPROC real_function(GxFunction f);
template <class F> F real(GxFunction f) {
    return reinterpret_cast<F>(real_function(f));
}
// Frees the library (module detach).
void release_real_library();
// Forgets the library without freeing it when the system unloaded it already.
void forget_unloaded_real_library();

} // namespace hlxgapi
