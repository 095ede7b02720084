// The kernel's side of processes, for the loader and toolhelp.
#pragma once

#include <ce/types.h>

#include <string>
#include <vector>

namespace ce::kernel {

// The .exe module of process PROCESS_ID; null for none (a system process, a host thread's 0).
HMODULE process_module(DWORD process_id);

struct ProcessFacts {
    DWORD id = 0;
    DWORD parent = 0;
    std::u16string exe_name;
};
// The processes that have not ended, oldest first.
std::vector<ProcessFacts> running_processes();

} // namespace ce::kernel
