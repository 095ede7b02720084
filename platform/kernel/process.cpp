// Processes: an .exe module whose WinMain runs on a device thread, or a record of a system
// program the host runs. A process ends with its main thread (its other threads are ended with
// it), by TerminateProcess, or when the device stops.
#include "module_table.h"
#include "object.h"
#include "process_table.h"
#include "scheduler.h"

#include <ce/errors.h>
#include <ce/process.h>
#include <ce/sync.h>
#include <cehost/modules.h>
#include <cehost/clock.h>
#include <cehost/process.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace ce::kernel {
namespace {

// The pseudo handle GetCurrentProcess returns; it names the calling process wherever a process
// handle is taken.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

std::atomic<ProcessExitHook> g_process_exit_hook{nullptr};

constexpr DWORD kFirstProcessId = 0x40000000;
constexpr DWORD kProcessIdStep = 4;

// How long (real time) ending threads may take to unwind before their process ends without them.
constexpr auto kThreadEndLimit = std::chrono::seconds(5);

class ProcessObject : public Waitable {
  public:
    ObjectKind kind() const override { return ObjectKind::Process; }
    bool signaled() const override { return finished; }

    DWORD id = 0;
    DWORD parent = 0;
    std::u16string exe_name;
    HMODULE module = nullptr; // null for a system process
    std::u16string command_line;
    bool ended = false; // guarded by the process table's lock
    // Guarded by sched_mutex().
    bool finished = false;
    DWORD exit_code = STILL_ACTIVE;
};

struct Processes {
    std::mutex lock;
    std::map<DWORD, std::shared_ptr<ProcessObject>> running;
    DWORD next = kFirstProcessId;
};

Processes& processes() {
    static auto* p = new Processes; // never destroyed: device threads may end processes at exit
    return *p;
}

std::shared_ptr<ProcessObject> running_process(DWORD id) {
    auto& p = processes();
    std::lock_guard g(p.lock);
    auto it = p.running.find(id);
    return it == p.running.end() ? nullptr : it->second;
}

std::shared_ptr<ProcessObject> new_process(const std::u16string& exe_name, HMODULE module) {
    auto process = std::make_shared<ProcessObject>();
    process->parent = current_process_id();
    process->exe_name = exe_name;
    process->module = module;
    auto& p = processes();
    std::lock_guard g(p.lock);
    process->id = p.next;
    p.next += kProcessIdStep;
    p.running.emplace(process->id, process);
    return process;
}

std::shared_ptr<ProcessObject> process_from(HANDLE handle) {
    auto process = handle == kCurrentProcess ? running_process(current_process_id())
                                             : handle_as<ProcessObject>(handle, ObjectKind::Process);
    if (!process) SetLastError(ERROR_INVALID_HANDLE);
    return process;
}

using Steady = std::chrono::steady_clock;

// Waits (real time, until UNTIL) for at most ALLOWED threads of the process to be left.
bool wait_for_threads(DWORD process_id, int allowed,
                      Steady::time_point until = Steady::now() + kThreadEndLimit) {
    while (cehost::live_threads(process_id) > allowed) {
        if (Steady::now() >= until) return false;
        let_others_run();
    }
    return true;
}

// The process leaves the table, frees its module when no thread of it can still run its code,
// and its handles become signaled. Only the first call for a process does anything.
void end_process(const std::shared_ptr<ProcessObject>& process, DWORD exit_code, bool free) {
    {
        auto& p = processes();
        std::lock_guard g(p.lock);
        if (process->ended) return;
        process->ended = true;
        p.running.erase(process->id);
    }
    if (ProcessExitHook hook = g_process_exit_hook.load()) hook(process->id);
    if (free && process->module) {
        try {
            free_module(process->module);
        } catch (const ThreadTerminated&) {
            // The module is freed all the same; the thread unwinds once the process has ended.
        }
    }
    close_process_handles(process->id);
    std::lock_guard g(sched_mutex());
    process->exit_code = exit_code;
    process->finished = true;
    wake_waiters();
}

// On the main thread after WinMain returned or unwound: its other threads go with it.
// The libraries it loaded and never freed detach first, while the threads they started still run;
// a process that was ended (a reset, the shutdown) leaves them to the loader's own unloading, as a
// thread on its way out cannot run their detach.
void main_thread_ended(const std::shared_ptr<ProcessObject>& process, DWORD exit_code) {
    if (!self().terminating) {
        try {
            release_process_modules(process->id);
        } catch (const ThreadTerminated&) {
            // What it loaded is freed all the same.
        }
    }
    cehost::terminate_threads(process->id, exit_code);
    bool alone = wait_for_threads(process->id, 1);
    end_process(process, exit_code, alone);
}

// The image and the words WinMain gets: IMAGE when given (the command line is all words), else
// the first word of the command line, quoted or not.
bool split_command(LPCWSTR image, LPCWSTR command_line, std::u16string& name, std::u16string& words) {
    std::u16string line = command_line ? command_line : u"";
    if (image) {
        name = image;
        words = line;
        return !name.empty();
    }
    size_t start = line.find_first_not_of(u' ');
    if (start == line.npos) return false;
    size_t end;
    if (line[start] == u'"') {
        end = line.find(u'"', start + 1);
        if (end == line.npos) return false;
        name = line.substr(start + 1, end - start - 1);
        ++end;
    } else {
        end = std::min(line.find(u' ', start), line.size());
        name = line.substr(start, end - start);
    }
    size_t rest = line.find_first_not_of(u' ', end);
    words = rest == line.npos ? u"" : line.substr(rest);
    return !name.empty();
}

} // namespace

void set_process_exit_hook(ProcessExitHook hook) {
    g_process_exit_hook = hook;
}

HMODULE process_module(DWORD process_id) {
    if (process_id == 0) return nullptr;
    auto process = running_process(process_id);
    return process ? process->module : nullptr;
}

std::vector<ProcessFacts> running_processes() {
    auto& p = processes();
    std::lock_guard g(p.lock);
    std::vector<ProcessFacts> facts;
    for (const auto& [id, process] : p.running)
        facts.push_back({id, process->parent, process->exe_name});
    return facts;
}

} // namespace ce::kernel

using namespace ce::kernel;

CEAPI BOOL CreateProcessW(LPCWSTR image, LPWSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                          BOOL, DWORD flags, LPVOID, LPWSTR, LPSTARTUPINFOW startup,
                          LPPROCESS_INFORMATION information) {
    std::u16string name, words;
    if (!split_command(image, command_line, name, words)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HMODULE module = load_module(name, u".exe", false);
    if (!module) {
        // A program that is there but links a module that is not keeps ERROR_MOD_NOT_FOUND.
        if (GetLastError() == ERROR_MOD_NOT_FOUND && cehost::missing_dependency().empty())
            SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    PFN_WINMAIN win_main = nullptr;
    std::u16string exe_name;
    {
        std::lock_guard g(loader_lock());
        auto m = find_module(module);
        win_main = reinterpret_cast<PFN_WINMAIN>(own_symbol(*m, "WinMain"));
        exe_name = m->file_name;
    }
    if (!win_main) {
        free_module(module);
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    int show = startup && (startup->dwFlags & STARTF_USESHOWWINDOW) ? startup->wShowWindow : SW_SHOW;

    auto process = new_process(exe_name, module);
    process->command_line = words;
    DWORD thread_id = 0;
    HANDLE thread = start_thread(
        process->id,
        [process, win_main, show] {
            return static_cast<DWORD>(win_main(process->module, nullptr, process->command_line.data(), show));
        },
        flags & CREATE_SUSPENDED, &thread_id, [process](DWORD code) { main_thread_ended(process, code); });
    if (!thread) {
        DWORD error = GetLastError();
        end_process(process, ERROR_PROCESS_ABORTED, true);
        SetLastError(error);
        return FALSE;
    }
    if (information) {
        information->hProcess = handle_insert(process);
        information->hThread = thread;
        information->dwProcessId = process->id;
        information->dwThreadId = thread_id;
    } else {
        CloseHandle(thread);
    }
    return TRUE;
}

CEAPI BOOL TerminateProcess(HANDLE handle, UINT exit_code) {
    auto process = process_from(handle);
    if (!process) return FALSE;
    {
        std::lock_guard g(sched_mutex());
        if (process->finished) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    bool inside = current_process_id() == process->id;
    cehost::terminate_threads(process->id, exit_code);
    // An .exe ends when its main thread has unwound; a system process has no main thread.
    if (!process->module) {
        wait_for_threads(process->id, inside ? 1 : 0);
        end_process(process, exit_code, false);
    }
    if (inside) checkpoint();
    return TRUE;
}

CEAPI BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exit_code) {
    auto process = process_from(handle);
    if (!process) return FALSE;
    if (!exit_code) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard g(sched_mutex());
    *exit_code = process->exit_code;
    return TRUE;
}

CEAPI HANDLE OpenProcess(DWORD, BOOL, DWORD process_id) {
    auto process = running_process(process_id);
    if (!process) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return handle_insert(process);
}

CEAPI HANDLE GetCurrentProcess() {
    return kCurrentProcess;
}
CEAPI DWORD GetCurrentProcessId() {
    return current_process_id();
}

CEAPI void ExitProcess(UINT exit_code) {
    if (current_process_id() == 0) return; // a host thread belongs to no device process
    TerminateProcess(kCurrentProcess, exit_code);
    ExitThread(exit_code); // the process had already ended: this thread goes all the same
}

namespace cehost {

DWORD create_system_process(const std::u16string& exe_name) {
    return new_process(exe_name, nullptr)->id;
}

bool end_system_process(DWORD process_id, DWORD exit_code) {
    auto process = running_process(process_id);
    if (!process || process->module) return false;
    terminate_threads(process_id, exit_code);
    wait_for_threads(process_id, 0);
    end_process(process, exit_code, false);
    return true;
}

void end_all_processes() {
    std::vector<std::shared_ptr<ProcessObject>> all;
    {
        auto& p = processes();
        std::lock_guard g(p.lock);
        for (const auto& [id, process] : p.running)
            all.push_back(process);
    }
    for (const auto& process : all)
        terminate_threads(process->id, 0);
    // A main thread ends its own process as it unwinds; what is left has no threads or stuck ones.
    auto until = Steady::now() + kThreadEndLimit;
    for (const auto& process : all) {
        bool gone = wait_for_threads(process->id, 0, until);
        end_process(process, 0, gone);
    }
}

} // namespace cehost

namespace cehost {

std::vector<RunningProcess> running_processes() {
    std::vector<RunningProcess> out;
    for (const auto& p : ce::kernel::running_processes())
        out.push_back({p.id, p.exe_name});
    return out;
}

} // namespace cehost
