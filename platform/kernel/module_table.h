// The loader's records of loaded modules, for the kernel's other parts (exports, processes,
// resources).
#pragma once

#include <ce/modules.h>

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct link_map;

namespace ce::kernel {

struct Module {
    HMODULE handle = nullptr;
    std::u16string device_path; // "\Windows\HLXVideo.dll", with the file's own spelling
    std::u16string file_name;   // "HLXVideo.dll"
    std::string host_path;
    dev_t device = 0;
    ino_t inode = 0;
    void* dl = nullptr;                   // the host loader's handle
    const struct link_map* map = nullptr; // the host loader's record: tells which symbols are its own
    int references = 0;
    bool permanent = false; // coredll.dll: loaded with the host, never unloaded
    bool driver = false;    // loaded by LoadDriver at least once
    bool platform = false;  // the platform's own module: it has only what the profile's system has
    PFN_DLLMAIN dll_main = nullptr;
    const CeExport* exports = nullptr;
    std::vector<HMODULE> links;   // modules it links that are device modules, one reference each
    std::map<DWORD, int> held_by; // references LoadLibraryW gave each process, not yet freed
};

// Guards the records; held while DllMain runs, as the device's loader lock. Recursive, since
// DllMain may load and free modules.
std::recursive_mutex& loader_lock();

// Loads NAME as LoadLibraryW does; EXTENSION is added to a file name without one. Null with the
// last error set on failure.
HMODULE load_module(std::u16string_view name, std::u16string_view extension, bool driver);
// Drops one reference; at the last one DllMain detaches and the module is unloaded. False with
// ERROR_INVALID_HANDLE for a handle that is no loaded module.
bool free_module(HMODULE handle);
// The record of a loaded module; null when HANDLE is none. Read it under loader_lock().
std::shared_ptr<const Module> find_module(HMODULE handle);

// Whether the file DEVICE:INODE is a loaded module's: the device refuses to delete, replace or
// move it until the module is unloaded.
bool module_file_in_use(dev_t device, ino_t inode);

// Drops the references process PROCESS_ID took with LoadLibraryW and never freed,
// as the device's loader does when a process ends: a module only it held detaches and unloads.
void release_process_modules(DWORD process_id);

// A symbol the module itself defines (not one of a module it links); null when it has none.
void* own_symbol(const Module& module, const char* name);

// Drops what was parsed of MODULE's resources; called before it is unloaded.
void forget_resources(const Module& module);

// Whether FILE_NAME is one of the platform's own modules (coredll.dll and the ROM's).
bool is_platform_module(std::u16string_view file_name);

} // namespace ce::kernel
