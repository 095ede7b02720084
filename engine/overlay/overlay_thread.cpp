// The overlay thread: it redraws an overlay whenever its WakeEvent says it moved, so that moving
// the pointer never waits for a drawing call.
#include "engine/overlay/overlay.h"

#include <ce/system.h>

namespace {

constexpr DWORD kReadyPollMs = 500;
constexpr DWORD kSettleMs = 1000;
constexpr int kStoppingPriority = 1;

DWORD overlay_thread(LPVOID driver) {
    static_cast<CLXVideoDriver*>(driver)->RunOverlayThread();
    return 0;
}

void close_handle(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

} // namespace

void CLXVideoDriver::StartOverlayThread() {
    if (OverlayThread) return;
    OverlayStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    OverlayDoneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (OverlayStopEvent && OverlayDoneEvent)
        OverlayThread = CreateThread(nullptr, 0, overlay_thread, this, 0, nullptr);
    if (OverlayThread) return;
    close_handle(OverlayStopEvent);
    close_handle(OverlayDoneEvent);
}

void CLXVideoDriver::StopOverlayThread() {
    if (!OverlayThread) return;
    SetEvent(OverlayStopEvent);
    SetThreadPriority(OverlayThread, kStoppingPriority);
    WaitForSingleObject(OverlayDoneEvent, INFINITE);
    // The thread still returns through this module after its done event: the module may be
    // unloaded as soon as this returns.
    WaitForSingleObject(OverlayThread, INFINITE);
    close_handle(OverlayThread);
    close_handle(OverlayStopEvent);
    close_handle(OverlayDoneEvent);
}

void CLXVideoDriver::RunOverlayThread() {
    // Nothing is drawn before the shell is up. The waits before the loop end early on the stop
    // event, so stopping never hangs on them.
    bool stopped = false;
    while (!stopped && !IsAPIReady(SH_SHELL))
        stopped = WaitForSingleObject(OverlayStopEvent, kReadyPollMs) == WAIT_OBJECT_0;
    if (!stopped) stopped = WaitForSingleObject(OverlayStopEvent, kSettleMs) == WAIT_OBJECT_0;

    while (!stopped) {
        // The stop event first, so that it wins over a busy overlay.
        HANDLE handles[1 + LX_OVERLAY_SLOTS] = {OverlayStopEvent};
        ULONG indices[1 + LX_OVERLAY_SLOTS] = {};
        DWORD count = 1;
        for (ULONG i = 0; i < OverlayCount; ++i) {
            if (!Overlays[i].Initialized) continue;
            indices[count] = i;
            handles[count++] = Overlays[i].WakeEvent;
        }
        DWORD result = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0 || result >= WAIT_OBJECT_0 + count) break;
        LXOverlay& o = Overlays[indices[result - WAIT_OBJECT_0]];
        LXSectionGuard hold(o.Lock);
        // Reset before the position is read: a move that comes during the redraw wakes it again.
        ResetEvent(o.WakeEvent);
        ULONG index = indices[result - WAIT_OBJECT_0];
        HideOverlay(index, TRUE);
        ShowOverlay(index, TRUE);
    }
    SetEvent(OverlayDoneEvent);
}
