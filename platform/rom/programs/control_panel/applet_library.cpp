/*
 * Loads an applet library and speaks the CPlApplet protocol with it in order: CPL_INIT,
 * CPL_GETCOUNT, inquiries and runs, then CPL_STOP and CPL_EXIT from the destructor. A failed open
 * undoes its own load and reports through ERROR, which success leaves untouched.
 */
#include "applet_library.h"

#include <ce/errors.h>
#include <ce/kernel.h>

#include <algorithm>
#include <cstring>

namespace ctlpnl {

std::unique_ptr<AppletLibrary> AppletLibrary::open(const std::u16string& file, HWND window, DWORD& error) {
    HMODULE module = LoadLibraryW(file.c_str());
    if (!module) {
        error = GetLastError();
        return nullptr;
    }
    auto proc = reinterpret_cast<APPLET_PROC>(GetProcAddressW(module, u"CPlApplet"));
    if (!proc) {
        FreeLibrary(module);
        error = ERROR_PROC_NOT_FOUND;
        return nullptr;
    }
    if (!proc(window, CPL_INIT, 0, 0)) {
        FreeLibrary(module); // refused: it gets no CPL_EXIT
        error = ERROR_DLL_INIT_FAILED;
        return nullptr;
    }
    std::unique_ptr<AppletLibrary> library(new AppletLibrary(module, proc, window));
    library->count_ = std::max<LONG>(0, proc(window, CPL_GETCOUNT, 0, 0));
    return library;
}

AppletLibrary::~AppletLibrary() {
    // Each inquiry is answered by one CPL_STOP carrying the data it returned, and all come before
    // CPL_EXIT.
    for (const Asked& a : asked_)
        proc_(window_, CPL_STOP, a.index, a.data);
    proc_(window_, CPL_EXIT, 0, 0);
    FreeLibrary(module_);
}

bool AppletLibrary::inquire(int index, NEWCPLINFO& info) {
    std::memset(&info, 0, sizeof info);
    proc_(window_, CPL_NEWINQUIRE, index, reinterpret_cast<LPARAM>(&info));
    // Recorded before the check below, so an applet with an unusable answer still gets its
    // CPL_STOP.
    asked_.push_back({index, info.lData});
    // The record was zeroed, so an applet that left it unfilled fails here.
    if (info.dwSize != sizeof info) return false;
    info.szName[CPL_NAME_CHARS - 1] = 0;
    info.szInfo[CPL_INFO_CHARS - 1] = 0;
    info.szHelpFile[CPL_HELP_FILE_CHARS - 1] = 0;
    return true;
}

LONG AppletLibrary::run(int index, const NEWCPLINFO& info) {
    return proc_(window_, CPL_DBLCLK, index, info.lData);
}

} // namespace ctlpnl
