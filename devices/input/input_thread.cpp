// The input thread: the touch callback runs in the touch driver's thread inside GWES and only
// posts; the slow work on its samples (the control, edge scrolling) runs here.
#include "devices/input/input_callbacks.h"
#include "engine/video_driver.h"

#include <ce/sync.h>
#include <ce/system.h>
#include <ce/window.h>

namespace {

constexpr int kInputPriority = 2;
constexpr DWORD kShellPollMs = 300;

POINT position_of(LPARAM value) {
    return {LONG(SHORT(DWORD(value) & 0xFFFF)), LONG(SHORT(DWORD(value) >> 16))};
}

// The one input thread of the process. Its record outlives the driver object: the module's
// unload stops a thread that is still running, so no thread is left inside unloaded code.
struct InputThreadRecord {
    HANDLE thread = nullptr;
    DWORD id = 0;
    HANDLE stop = nullptr; // ends the wait for the shell
    CLXVideoDriver* driver = nullptr;

    void end() {
        if (!thread) return;
        SetEvent(stop);
        PostThreadMessageW(id, WM_QUIT, 0, 0);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(stop);
        thread = stop = nullptr;
        id = 0;
        driver = nullptr;
    }
    ~InputThreadRecord() { end(); }
};
InputThreadRecord g_input;

struct Start {
    CLXVideoDriver* driver;
    HANDLE queue_ready;
    HANDLE stop;
};

// A sample posted before the screen went is dropped with it.
void serve(CLXVideoDriver& driver, const MSG& msg) {
    POINT p = position_of(msg.lParam);
    DWORD flags = DWORD(msg.wParam);
    if (!msg.hwnd && msg.message == LXM_EDGETOUCH) {
        if (LXInputPass pass(driver.InputGate); pass) LXEdgeScroll(driver, flags, p.x, p.y);
    } else if (!msg.hwnd && msg.message == LXM_CONTROLTOUCH) {
        if (LXInputPass pass(driver.InputGate); pass && LXControlSample)
            LXControlSample(driver, flags, p.x, p.y);
    } else {
        DispatchMessageW(&msg);
    }
}

DWORD WINAPI run_input_thread(LPVOID parameter) {
    auto* start = static_cast<Start*>(parameter);
    CLXVideoDriver& driver = *start->driver;
    HANDLE stop = start->stop;
    MSG msg{};
    // The queue exists from the first peek; the starter waits for it, so no post is lost.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(start->queue_ready);
    while (!IsAPIReady(SH_SHELL))
        if (WaitForSingleObject(stop, kShellPollMs) == WAIT_OBJECT_0) return 0;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        serve(driver, msg);
    return 0;
}

} // namespace

BOOL LXStartInputThread(CLXVideoDriver& driver) {
    if (driver.InputThread) return TRUE;
    g_input.end(); // a thread of an object that is gone
    Start start{&driver, CreateEventW(nullptr, TRUE, FALSE, nullptr),
                CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    DWORD id = 0;
    HANDLE thread = start.queue_ready && start.stop
                        ? CreateThread(nullptr, 0, run_input_thread, &start, CREATE_SUSPENDED, &id)
                        : nullptr;
    if (!thread) {
        if (start.queue_ready) CloseHandle(start.queue_ready);
        if (start.stop) CloseHandle(start.stop);
        return FALSE;
    }
    SetThreadPriority(thread, kInputPriority);
    g_input.thread = thread;
    g_input.id = id;
    g_input.stop = start.stop;
    g_input.driver = &driver;
    driver.InputThread = thread;
    driver.InputThreadId = id;
    ResumeThread(thread);
    WaitForSingleObject(start.queue_ready, INFINITE);
    CloseHandle(start.queue_ready);
    return TRUE;
}

void LXStopInputThread(CLXVideoDriver& driver) {
    if (g_input.driver == &driver) g_input.end();
    driver.InputThread = nullptr;
    driver.InputThreadId = 0;
}
