// The device's processes as the host sees them.
#pragma once

#include <ce/types.h>

#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

// A process record for one of the device's own programs that the host runs itself (gwes.exe,
// shell32.exe): it has no module; threads started for its id count as its threads. Returns its id.
CEHOST_API DWORD create_system_process(const std::u16string& exe_name);
// Ends a system process: its threads are terminated and waited for (a real-time limit), then
// its handles become signaled. False for an id that is no running system process.
CEHOST_API bool end_system_process(DWORD process_id, DWORD exit_code = 0);

// For reset and shutdown: terminates every process, waits for their threads (a real-time
// limit) and frees their modules. The records are gone afterwards.
CEHOST_API void end_all_processes();

// The processes that have not ended, oldest first, by id and program file name.
struct RunningProcess {
    DWORD id = 0;
    std::u16string exe_name;
};
CEHOST_API std::vector<RunningProcess> running_processes();

} // namespace cehost
