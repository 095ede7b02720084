// The device's loader: finds module files in the image, loads them with the host's loader, runs
// their DllMain and keeps their reference counts.
#include "module_elf.h"
#include "module_table.h"
#include "process_table.h"
#include "sched.h"
#include "storage_paths.h"
#include "storage_text.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <cehost/image.h>
#include <cehost/modules.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <set>

namespace ce::kernel {
namespace {

// A failed dl call leaves a record on its thread that only a second dlerror() or the thread's
// end frees; one left on a thread still running at exit is a leak, so no failure keeps one.
void forget_dl_error() {
    dlerror();
    dlerror();
}

constexpr std::u16string_view kCoreName = u"coredll.dll";
constexpr std::u16string_view kCoreDevicePath = u"\\Windows\\coredll.dll";
constexpr char kCoreSoname[] = "coredll.dll";

// Module handles are values of their own, 4 KiB apart, never reused while the host runs.
constexpr uintptr_t kFirstModuleHandle = 0x00100000;
constexpr uintptr_t kModuleHandleStep = 0x1000;

// What a failed host load means for the device.
struct LoadFailure {
    const char* text;
    DWORD error;
};
constexpr LoadFailure kLoadFailures[] = {
    {"cannot open shared object file", ERROR_MOD_NOT_FOUND}, // a module it links is missing
    {"undefined symbol", ERROR_PROC_NOT_FOUND},              // a function it imports is missing
};

// The module that the last failed load on this thread lacked among those it links; empty when
// the module itself was missing or the load failed otherwise.
thread_local std::string t_missing_dependency;

DWORD load_error(const char* message) {
    for (const auto& f : kLoadFailures)
        if (message && std::strstr(message, f.text)) return f.error;
    return ERROR_BAD_FORMAT;
}

// A thread being terminated finishes the loader's bookkeeping before it unwinds; one already
// unwinding (a destructor freeing a library on the way out) goes on unwinding instead, as a second
// exception there would end the whole host.
struct Unwind {
    bool terminated = false;
    void rethrow() const {
        if (terminated && std::uncaught_exceptions() == 0) throw ThreadTerminated{};
    }
};

struct Loader {
    std::recursive_mutex lock;
    std::map<uintptr_t, std::shared_ptr<Module>> modules;
    std::vector<HMODULE> order; // modules whose DllMain attached, in the order they did
    uintptr_t next = kFirstModuleHandle;
    HMODULE core = nullptr;
    bool hold_unmaps = false;
    std::vector<void*> held; // closed records whose code stays mapped, in the order they closed

    // A device that loads and frees modules for long enough runs through the handle values: they
    // start again at the first, past any still in use, and never reach 0.
    HMODULE new_handle() {
        for (;;) {
            uintptr_t value = next;
            next = next > UINTPTR_MAX - kModuleHandleStep ? kFirstModuleHandle : next + kModuleHandleStep;
            if (!modules.count(value)) return reinterpret_cast<HMODULE>(value);
        }
    }
    std::shared_ptr<Module> find(HMODULE handle) const {
        auto it = modules.find(reinterpret_cast<uintptr_t>(handle));
        return it == modules.end() ? nullptr : it->second;
    }
};

// coredll.dll is in the host process before any device code runs: its record points at that copy.
std::shared_ptr<Module> core_record(HMODULE handle) {
    auto m = std::make_shared<Module>();
    m->handle = handle;
    m->device_path = kCoreDevicePath;
    m->file_name = kCoreName;
    m->permanent = true;
    m->platform = true;
    m->references = 1;
    m->dl = dlopen(kCoreSoname, RTLD_NOW | RTLD_NOLOAD);
    if (!m->dl) {
        forget_dl_error();
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(&LoadLibraryW), &info) && info.dli_fname)
            m->dl = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
        if (!m->dl) forget_dl_error();
    }
    link_map* map = nullptr;
    if (m->dl && dlinfo(m->dl, RTLD_DI_LINKMAP, &map) == 0 && map) {
        m->map = map;
        m->host_path = map->l_name;
    }
    return m;
}

Loader& loader() {
    static Loader* l = [] {
        auto* made = new Loader; // never destroyed: device threads may free modules at exit
        made->core = made->new_handle();
        made->modules.emplace(reinterpret_cast<uintptr_t>(made->core), core_record(made->core));
        return made;
    }();
    return *l;
}

std::u16string_view file_part(std::u16string_view path) {
    size_t slash = path.rfind(u'\\');
    return slash == path.npos ? path : path.substr(slash + 1);
}

bool ends_with_nocase(std::u16string_view text, std::u16string_view tail) {
    return text.size() >= tail.size() && equal_nocase(text.substr(text.size() - tail.size()), tail);
}

// "/" becomes "\", and a file name without an extension gets EXTENSION.
std::u16string normalized(std::u16string_view name, std::u16string_view extension) {
    std::u16string n(name);
    std::replace(n.begin(), n.end(), u'/', u'\\');
    if (file_part(n).find(u'.') == std::u16string_view::npos) n += extension;
    return n;
}

bool is_bare(std::u16string_view name) {
    return name.find(u'\\') == name.npos;
}

struct Found {
    std::string host;
    std::u16string device;
    struct stat64 st;
};

std::u16string device_path_of(const std::string& host) {
    const std::string& root = cehost::image_root();
    std::string relative =
        host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/'
            ? host.substr(root.size())
            : "/" + host.substr(host.rfind('/') + 1);
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return from_utf8(relative);
}

// The module file at DEVICE_PATH; none when there is no file there, and none with REFUSED set
// when the path goes through a symbolic link (the file API's refusal).
std::optional<Found> found_at(const std::u16string& device_path, bool& refused) {
    std::vector<std::u16string> names;
    HostPath path;
    if (!split_device_path(device_path, names) || !resolve_names(names, names.size(), path)) {
        refused = GetLastError() == ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    Found f{path.host, {}, {}};
    if (path.found != names.size() || !stat_entry(path, f.st) || !S_ISREG(f.st.st_mode)) return std::nullopt;
    f.device = device_path_of(path.host);
    return f;
}

// A bare name is looked for in \Windows, then in the image root; a path is taken as given. Fails
// with ERROR_MOD_NOT_FOUND, or ERROR_ACCESS_DENIED for a link where the module would be.
std::optional<Found> find_file(const std::u16string& name) {
    std::vector<std::u16string> candidates;
    if (is_bare(name))
        candidates = {u"\\Windows\\" + name, u"\\" + name};
    else
        candidates = {name.front() == u'\\' ? name : u"\\" + name};
    bool refused = false;
    for (const auto& c : candidates) {
        if (auto f = found_at(c, refused)) return f;
        if (refused) return std::nullopt;
    }
    t_missing_dependency.clear();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return std::nullopt;
}

// The device module NAME that a module at DEVICE_PATH links, beside it.
std::u16string beside(const std::u16string& device_path, const std::string& name) {
    return device_path.substr(0, device_path.rfind(u'\\') + 1) + from_utf8(name);
}

// Whether the device modules that NEEDED names, beside DEVICE_PATH, and all they link in turn
// lie in the image without a symbolic link: the host's loader opens them by path when the
// module is loaded, and would follow one.
bool links_inside(const std::u16string& device_path, const std::vector<std::string>& needed,
                  std::set<std::u16string>& seen) {
    for (const auto& name : needed) {
        std::u16string path = beside(device_path, name);
        if (!seen.insert(path).second) continue;
        bool refused = false;
        auto linked = found_at(path, refused);
        if (refused) return false;
        if (!linked) continue; // a host library
        auto further = read_needed(linked->host);
        if (further && !links_inside(linked->device, *further, seen)) return false;
    }
    return true;
}

HMODULE add_reference(Module& m, bool driver) {
    ++m.references;
    m.driver |= driver;
    return m.handle;
}

bool release(Loader& l, HMODULE handle, Unwind& u);

// Forgets the module, hands it back to the host's loader and drops its references on what it links.
void close_record(Loader& l, const std::shared_ptr<Module>& m, Unwind& u) {
    l.modules.erase(reinterpret_cast<uintptr_t>(m->handle));
    l.order.erase(std::remove(l.order.begin(), l.order.end(), m->handle), l.order.end());
    // Another module may be loaded at the same address later.
    forget_resources(*m);
    if (m->dl && l.hold_unmaps)
        l.held.push_back(m->dl);
    else if (m->dl)
        dlclose(m->dl);
    m->dl = nullptr;
    m->map = nullptr;
    for (auto it = m->links.rbegin(); it != m->links.rend(); ++it)
        release(l, *it, u);
    m->links.clear();
}

void call_dll_main(const Module& m, DWORD reason, Unwind& u) {
    try {
        m.dll_main(m.handle, reason, nullptr);
    } catch (const ThreadTerminated&) {
        u.terminated = true;
    }
}

bool release(Loader& l, HMODULE handle, Unwind& u) {
    auto m = l.find(handle);
    if (!m) return false;
    if (m->permanent) {
        if (m->references > 1) --m->references;
        return true;
    }
    if (--m->references > 0) return true;
    if (m->dll_main) call_dll_main(*m, DLL_PROCESS_DETACH, u);
    close_record(l, m, u);
    return true;
}

HMODULE load_found(Loader& l, const Found& f, bool driver, Unwind& u);

HMODULE load_new(Loader& l, const Found& f, bool driver, Unwind& u) {
    auto needed = read_needed(f.host);
    if (!needed) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    std::set<std::u16string> seen;
    if (!links_inside(f.device, *needed, seen)) return nullptr; // the refusal's error is set
    void* dl = dlopen(f.host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        const char* message = dlerror();
        DWORD error = load_error(message);
        if (error == ERROR_MOD_NOT_FOUND) {
            std::string name(message, std::strcspn(message, ":"));
            t_missing_dependency = name.substr(name.find_last_of('/') + 1);
        }
        forget_dl_error();
        SetLastError(error);
        return nullptr;
    }
    auto m = std::make_shared<Module>();
    m->handle = l.new_handle();
    m->device_path = f.device;
    m->file_name = file_part(f.device);
    m->host_path = f.host;
    m->device = f.st.st_dev;
    m->inode = f.st.st_ino;
    m->dl = dl;
    link_map* map = nullptr;
    if (dlinfo(dl, RTLD_DI_LINKMAP, &map) == 0) m->map = map;
    m->references = 1;
    m->driver = driver;
    m->platform = is_platform_module(m->file_name);
    // Visible from here on: the modules it links and its DllMain may look it up.
    l.modules.emplace(reinterpret_cast<uintptr_t>(m->handle), m);

    // The device modules it links lie beside it (the host's loader found them through $ORIGIN);
    // each attaches before it and keeps a reference from it.
    for (const auto& name : *needed) {
        bool refused = false;
        auto linked = found_at(beside(f.device, name), refused);
        if (!linked) continue; // a host library
        HMODULE h = load_found(l, *linked, false, u);
        if (!h) {
            DWORD error = GetLastError();
            close_record(l, m, u);
            SetLastError(error);
            return nullptr;
        }
        m->links.push_back(h);
    }

    m->exports = static_cast<const CeExport*>(own_symbol(*m, "ce_export_table"));
    if (!ends_with_nocase(m->file_name, u".exe"))
        m->dll_main = reinterpret_cast<PFN_DLLMAIN>(own_symbol(*m, "DllMain"));
    if (m->dll_main) {
        BOOL attached = FALSE;
        try {
            attached = m->dll_main(m->handle, DLL_PROCESS_ATTACH, nullptr);
        } catch (const ThreadTerminated&) {
            u.terminated = true;
            close_record(l, m, u);
            return nullptr;
        }
        if (!attached) {
            // As the device's loader does: a module that failed to start hears of it as a detach.
            call_dll_main(*m, DLL_PROCESS_DETACH, u);
            close_record(l, m, u);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    l.order.push_back(m->handle);
    return m->handle;
}

// One coredll.dll serves the device, whichever copy a name finds.
HMODULE load_found(Loader& l, const Found& f, bool driver, Unwind& u) {
    if (equal_nocase(file_part(f.device), kCoreName)) return add_reference(*l.find(l.core), driver);
    for (auto& [value, m] : l.modules)
        if (!m->permanent && m->device == f.st.st_dev && m->inode == f.st.st_ino)
            return add_reference(*m, driver);
    return load_new(l, f, driver, u);
}

// The module NAME (as GetModuleHandleW takes it) names among the loaded ones.
HMODULE loaded_by_name(const Loader& l, const std::u16string& name) {
    bool bare = is_bare(name);
    std::u16string absolute = bare || name.front() == u'\\' ? name : u"\\" + name;
    for (const auto& [value, m] : l.modules)
        if (bare ? equal_nocase(m->file_name, name) : equal_nocase(m->device_path, absolute))
            return m->handle;
    return nullptr;
}

} // namespace

std::recursive_mutex& loader_lock() {
    return loader().lock;
}

HMODULE load_module(std::u16string_view name, std::u16string_view extension, bool driver) {
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string n = normalized(name, extension);
    auto& l = loader();
    std::lock_guard g(l.lock);
    if (is_bare(n) && equal_nocase(n, kCoreName)) return add_reference(*l.find(l.core), driver);
    auto found = find_file(n);
    if (!found) return nullptr;
    Unwind u;
    HMODULE handle = load_found(l, *found, driver, u);
    u.rethrow();
    return handle;
}

bool free_module(HMODULE handle) {
    auto& l = loader();
    std::lock_guard g(l.lock);
    Unwind u;
    bool freed = release(l, handle, u);
    u.rethrow();
    if (!freed) SetLastError(ERROR_INVALID_HANDLE);
    return freed;
}

// Counts a reference the calling process took (delta 1) or gave back (-1); host threads hold none.
void note_process_reference(HMODULE handle, int delta) {
    DWORD process_id = current_process_id();
    if (!handle || !process_id) return;
    auto& l = loader();
    std::lock_guard g(l.lock);
    auto m = l.find(handle);
    if (!m) return;
    auto held = m->held_by.find(process_id);
    if (delta > 0)
        ++m->held_by[process_id];
    else if (held != m->held_by.end() && --held->second == 0)
        m->held_by.erase(held);
}

// First loaded first: a library's detach still finds what it loaded itself, and frees it. The
// counts are read afresh for each reference, as each detach may free what it loaded.
void release_process_modules(DWORD process_id) {
    auto& l = loader();
    std::lock_guard g(l.lock);
    Unwind u;
    for (;;) {
        std::shared_ptr<Module> next;
        for (const auto& [value, m] : l.modules)
            if (m->held_by.count(process_id)) {
                next = m;
                break;
            }
        if (!next) break;
        auto held = next->held_by.find(process_id);
        if (--held->second == 0) next->held_by.erase(held);
        release(l, next->handle, u);
    }
    u.rethrow();
}

std::shared_ptr<const Module> find_module(HMODULE handle) {
    auto& l = loader();
    std::lock_guard g(l.lock);
    return l.find(handle);
}

bool module_file_in_use(dev_t device, ino_t inode) {
    auto& l = loader();
    std::lock_guard g(l.lock);
    for (const auto& [handle, m] : l.modules)
        if (m->inode != 0 && m->device == device && m->inode == inode) return true;
    return false;
}

void* own_symbol(const Module& module, const char* name) {
    if (!module.dl || !module.map) return nullptr;
    void* symbol = dlsym(module.dl, name);
    if (!symbol) {
        forget_dl_error();
        return nullptr;
    }
    // dlsym also searches what the module links; only the module's own definitions count.
    Dl_info info;
    link_map* owner = nullptr;
    if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != module.map)
        return nullptr;
    return symbol;
}

} // namespace ce::kernel

using namespace ce::kernel;

namespace {

// NULL names the calling process's .exe.
std::shared_ptr<const Module> module_or_exe(HMODULE handle) {
    HMODULE h = handle ? handle : process_module(current_process_id());
    auto m = h ? find_module(h) : nullptr;
    if (!m) SetLastError(handle ? ERROR_INVALID_HANDLE : ERROR_MOD_NOT_FOUND);
    return m;
}

} // namespace

CEAPI HMODULE LoadLibraryW(LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HMODULE module = load_module(name, u".dll", false);
    note_process_reference(module, 1);
    return module;
}

CEAPI HMODULE LoadDriver(LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A driver belongs to the system that runs it, not to the process whose call loaded it.
    return load_module(name, u".dll", true);
}

CEAPI BOOL FreeLibrary(HMODULE module) {
    note_process_reference(module, -1);
    return free_module(module) ? TRUE : FALSE;
}

CEAPI HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) {
        HMODULE exe = process_module(current_process_id());
        if (!exe) SetLastError(ERROR_MOD_NOT_FOUND);
        return exe;
    }
    std::u16string n = normalized(name, u".dll");
    auto& l = loader();
    std::lock_guard g(l.lock);
    HMODULE found = n.empty() ? nullptr : loaded_by_name(l, n);
    if (!found) SetLastError(ERROR_MOD_NOT_FOUND);
    return found;
}

CEAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    auto m = module_or_exe(module);
    if (!m) return 0;
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::lock_guard g(loader_lock());
    const std::u16string& path = m->device_path;
    DWORD copied = static_cast<DWORD>(std::min<size_t>(path.size(), size - 1));
    std::copy_n(path.data(), copied, buffer);
    buffer[copied] = 0;
    if (copied < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return copied;
}

// Threads do not call DllMain here, so there is nothing to turn off.
CEAPI BOOL DisableThreadLibraryCalls(HMODULE module) {
    if (!find_module(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace cehost {

void skip_module_handles(DWORD count) {
    auto& l = loader();
    std::lock_guard g(l.lock);
    for (DWORD i = 0; i < count; ++i)
        l.new_handle();
}

void hold_module_unmaps(bool hold) {
    auto& l = loader();
    std::lock_guard g(l.lock);
    l.hold_unmaps = hold;
    if (hold) return;
    for (auto it = l.held.rbegin(); it != l.held.rend(); ++it)
        dlclose(*it);
    l.held.clear();
}

void unload_all_modules() {
    auto& l = loader();
    std::lock_guard g(l.lock);
    Unwind u;
    while (!l.order.empty()) {
        HMODULE last = l.order.back();
        if (auto m = l.find(last)) m->references = 1;
        if (!release(l, last, u)) l.order.pop_back();
    }
}

} // namespace cehost

namespace cehost {

std::string missing_dependency() {
    return ce::kernel::t_missing_dependency;
}

} // namespace cehost
