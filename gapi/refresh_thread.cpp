/*
 * Runs one thread that waits on a stop event and sends the driver a refresh escape at each
 * timeout. The thread reads the viewport through the State it was started with, which must outlive
 * it. A null refresh_thread means no worker, and both start and stop decide by it.
 */
#include "gapi/refresh_thread.h"
#include "gapi/driver_link.h"
#include "gapi/state.h"

#include <config/escape_codes.h>

#include <ce/gdi.h>
#include <ce/kernel.h>
#include <ce/sync.h>

namespace hlxgapi {
namespace {

void refresh(HDC screen, const Viewport& v) {
    if (!v.set.load()) {
        ExtEscape(screen, int(LX_ESC_REFRESH), 0, nullptr, 0, nullptr);
        return;
    }
    // A full-width band: top 300, bottom 320 and width 240 give 0, 300, 240, 320.
    RECT rect{0, v.top.load(), v.width.load(), v.bottom.load()};
    ExtEscape(screen, int(LX_ESC_REFRESH), sizeof rect, reinterpret_cast<LPCSTR>(&rect), 0, nullptr);
}

DWORD refresh_loop(LPVOID parameter) {
    State& s = *static_cast<State*>(parameter);
    HDC screen = GetDC(nullptr);
    while (WaitForSingleObject(s.stop_event, kRefreshIntervalMs) == WAIT_TIMEOUT)
        refresh(screen, s.viewport);
    refresh(screen, s.viewport); // the final refresh
    ReleaseDC(nullptr, screen);
    SetEvent(s.done_event);
    return 0;
}

void close(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

} // namespace

bool start_refresh(State& s) {
    if (s.refresh_thread) return true;
    s.stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    s.done_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (s.stop_event && s.done_event)
        s.refresh_thread = CreateThread(nullptr, 0, refresh_loop, &s, 0, nullptr);
    // Whatever was created is closed again, so a later start begins from null handles.
    if (!s.refresh_thread) {
        close(s.stop_event);
        close(s.done_event);
        return false;
    }
    SetThreadPriority(s.refresh_thread, THREAD_PRIORITY_ABOVE_NORMAL);
    return true;
}

void stop_refresh(State& s) {
    if (!s.refresh_thread) return;
    SetEvent(s.stop_event);
    SetThreadPriority(s.refresh_thread, THREAD_PRIORITY_HIGHEST);
    // A thread the system already ended (its process went) signals no done event: its end counts.
    const HANDLE either[] = {s.done_event, s.refresh_thread};
    WaitForMultipleObjects(2, either, FALSE, INFINITE);
    // The done event is set while the thread still has to return, so its end is awaited before the
    // handles are closed.
    WaitForSingleObject(s.refresh_thread, INFINITE);
    close(s.refresh_thread);
    close(s.stop_event);
    close(s.done_event);
}

} // namespace hlxgapi
