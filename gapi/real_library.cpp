#include "gapi/real_library.h"
#include "gapi/state.h"

#include <ce/modules.h>

#include <string_view>

namespace hlxgapi {
namespace {

constexpr std::u16string_view kPlatformLibrary = u"gx.dll";
constexpr const WCHAR* kKeptLibrary = u"HLXgx.dll";
constexpr DWORD kPathChars = 260;

struct RealLibrary {
    HMODULE module = nullptr;
    FARPROC functions[kGxFunctionCount] = {};
};

RealLibrary& real_library() {
    static RealLibrary r;
    return r;
}

// Installed as gx.dll (a case-sensitive test of its own file name), the platform's library is
// kept as HLXgx.dll; under any other name it is gx.dll itself.
const WCHAR* real_library_name() {
    WCHAR path[kPathChars] = {};
    DWORD length = GetModuleFileNameW(state().instance, path, kPathChars);
    std::u16string_view own(path, length < kPathChars ? length : 0);
    return own.find(kPlatformLibrary) != own.npos ? kKeptLibrary : kPlatformLibrary.data();
}

void load(RealLibrary& r) {
    if (r.module) return;
    r.module = LoadLibraryW(real_library_name());
    // Installed as "GX.DLL", the name test misses and "gx.dll" finds this very module: forwarding
    // to itself would never end, so there is no real library.
    if (r.module == state().instance) {
        FreeLibrary(r.module);
        r.module = nullptr;
    }
    if (!r.module) return;
    for (int i = 0; i < kGxFunctionCount; ++i)
        r.functions[i] = GetProcAddress(r.module, kGxFunctionNames[i]);
}

} // namespace

FARPROC real_function(GxFunction f) {
    RealLibrary& r = real_library();
    load(r);
    return r.functions[int(f)];
}

void release_real_library() {
    RealLibrary& r = real_library();
    if (r.module) FreeLibrary(r.module);
    r = {};
}

// At the end of a process the system may have unloaded the library first.
void forget_unloaded_real_library() {
    RealLibrary& r = real_library();
    WCHAR path[kPathChars];
    if (r.module && !GetModuleFileNameW(r.module, path, kPathChars)) r = {};
}

} // namespace hlxgapi
