// The scheduler's face to the rest of the kernel: device threads and their processes.
#pragma once

#include <ce/types.h>

#include <functional>

namespace ce::kernel {

// Thrown out of a kernel call in a thread whose process is being terminated; caught where the
// thread started. Never catch it elsewhere (catch (...) blocks must rethrow it).
struct ThreadTerminated {};

// Starts a device thread belonging to process PROCESS_ID (0: no process, a system thread).
// BODY's result is the exit code. ON_EXIT runs on the thread after BODY ended, normally or by
// termination, with the exit code, before the thread's handle becomes signaled.
// Returns a new handle to the thread (caller closes it) or null with the last error set.
HANDLE start_thread(DWORD process_id, std::function<DWORD()> body, DWORD flags, DWORD* thread_id,
                    std::function<void(DWORD)> on_exit = {});

// Runs on every thread the kernel knows as it ends (device threads after BODY and ON_EXIT, before
// their handle is signaled; host threads as they finish), with the thread's id. One hook: GWES
// registers it so that a thread's windows are gone once a wait for the thread returns.
using ThreadExitHook = void (*)(DWORD thread_id);
void set_thread_exit_hook(ThreadExitHook hook);

// Runs as a device process ends, once its threads are gone and before its module is freed, with
// the process's id. One hook: GWES registers it so that the window classes the process registered
// go with it (their procedures may be in that module).
using ProcessExitHook = void (*)(DWORD process_id);
void set_process_exit_hook(ProcessExitHook hook);

// Ends the calling thread for a granted reset: a device thread unwinds as a terminated one does.
// A host thread unwinds only inside cehost::run_until_reset and when HOST_MAY_UNWIND (the device is
// not in its own boot or tear-down); elsewhere it stands outside the device and returns.
void end_caller_for_reset(bool host_may_unwind);

// For a caller polling in real time for other threads (to end, to come up): lets them run for a
// moment of real time, the caller's turn on the discrete clock given up meanwhile.
void let_others_run();

// The device process the calling thread belongs to (0 for host and system threads).
DWORD current_process_id();
// The same without making a record for a thread the kernel does not know yet (it then answers 0):
// safe to call under any lock.
DWORD caller_process_id();

} // namespace ce::kernel
