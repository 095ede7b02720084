// The cursor, as a program shows it at a place.
#include "steps.h"
#include "text.h"

#include <ce/icons.h>
#include <ce/kernel.h>
#include <ce/window.h>

#include <memory>
#include <string>

namespace cesim {
namespace {

// How long, in device time, the program moving the cursor may take.
constexpr DWORD kCursorTimeoutMs = 10000;

struct CursorMove {
    int x, y;
    BOOL moved = FALSE;
};

// What a program does to show the arrow at a place: its own thread, the system calls.
DWORD WINAPI move_cursor(LPVOID parameter) {
    auto& move = *static_cast<CursorMove*>(parameter);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    move.moved = SetCursorPos(move.x, move.y);
    return 0;
}

} // namespace

StepStatus run_cursor(Session&, const Step& step, std::string& error) {
    auto move = std::make_unique<CursorMove>();
    move->x = static_cast<int>(step.args[0].number);
    move->y = static_cast<int>(step.args[1].number);
    HANDLE thread = CreateThread(nullptr, 0, move_cursor, move.get(), 0, nullptr);
    if (!thread) {
        error = "cursor: cannot start a device thread (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    DWORD waited = WaitForSingleObject(thread, kCursorTimeoutMs);
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0) {
        move.release(); // the thread may still write into it
        error =
            "cursor: the device did not move the cursor within " + std::to_string(kCursorTimeoutMs) + " ms";
        return StepStatus::Failed;
    }
    if (!move->moved) {
        error = "cursor: SetCursorPos failed";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

} // namespace cesim
