// What a module exports: its export table (decorated names, ordinals), then its own symbols. The
// platform's own modules offer only what the profile's system has.
#include "module_table.h"
#include "process_table.h"
#include "sched.h"
#include "storage_text.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <cehost/profile.h>

#include <cstring>
#include <optional>
#include <string>

namespace ce::kernel {
namespace {

// coredll.dll and the device's ROM software.
constexpr std::u16string_view kPlatformModules[] = {
    u"coredll.dll",  u"aygshell.dll",      u"commdlg.dll",          u"ceshell.dll", u"toolhelp.dll",
    u"DDI.DLL",      u"TOUCH.DLL",         u"keybddr.dll",          u"gx.dll",      u"usbhid.dll",
    u"ctlpnl.exe",   u"PEGHELP.exe",       u"IExplore.exe",         u"ATIVGA.DLL",  u"TOSEXVGA.DLL",
    u"PCARDVGA.DLL", u"PresenterToGo.DLL", u"DDI_FlyPresenter.DLL", u"SSD.DLL",     u"commctrl.dll",
};

// An export is asked for by name or by ordinal (a value below 0x10000 in place of the name).
struct Wanted {
    std::string name;
    WORD ordinal = 0;
};

template <class Char> std::optional<Wanted> wanted(const Char* name) {
    auto value = reinterpret_cast<uintptr_t>(name);
    if (value < 0x10000) return Wanted{{}, static_cast<WORD>(value)};
    Wanted w;
    for (const Char* c = name; *c; ++c) {
        // Export names are ASCII; a wider character names nothing.
        if (static_cast<uint32_t>(*c) > 0x7F) return std::nullopt;
        w.name += static_cast<char>(*c);
    }
    return w;
}

void* from_table(const CeExport* table, const Wanted& w) {
    if (!table) return nullptr;
    for (const CeExport* row = table; row->name || row->ordinal || row->function; ++row) {
        bool match = w.name.empty() ? row->ordinal != 0 && row->ordinal == w.ordinal
                                    : row->name && w.name == row->name;
        if (match) return row->function;
    }
    return nullptr;
}

FARPROC find_export(HMODULE handle, const std::optional<Wanted>& w) {
    HMODULE h = handle ? handle : process_module(current_process_id());
    std::lock_guard g(loader_lock());
    auto m = h ? find_module(h) : nullptr;
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* function = nullptr;
    if (w && !(m->platform && !w->name.empty() && cehost::current_profile().lacks(w->name))) {
        function = from_table(m->exports, *w);
        if (!function && !w->name.empty()) function = own_symbol(*m, w->name.c_str());
    }
    if (!function) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(function);
}

} // namespace

bool is_platform_module(std::u16string_view file_name) {
    for (auto name : kPlatformModules)
        if (equal_nocase(name, file_name)) return true;
    return false;
}

} // namespace ce::kernel

using namespace ce::kernel;

CEAPI FARPROC GetProcAddressW(HMODULE module, LPCWSTR name) {
    return find_export(module, wanted(name));
}
CEAPI FARPROC GetProcAddressA(HMODULE module, LPCSTR name) {
    return find_export(module, wanted(name));
}
CEAPI FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    return find_export(module, wanted(name));
}
