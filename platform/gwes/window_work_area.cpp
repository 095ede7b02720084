/*
 * Answers and changes the work area, held as a flag and a rectangle in the window manager's state
 * under its lock. SystemParametersInfo requests come in through work_area_action, which passes
 * them to the getter or the setter.
 */
#include "window_work_area.h"

#include "message_queue.h"
#include "window_manager.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/system.h>

namespace gwes {

RECT work_area() {
    // Read before WmLock is taken, so the screen query runs outside that lock.
    RECT screen = screen_rect();
    WmLock wm;
    return wm->work_area_set ? wm->work_area : screen;
}

bool set_work_area(const RECT* area) {
    if (area && (area->right <= area->left || area->bottom <= area->top)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    WmLock wm;
    wm->work_area_set = area != nullptr;
    wm->work_area = area ? *area : RECT{};
    return true;
}

BOOL work_area_action(UINT action, PVOID data, UINT win_ini) {
    if (!IsAPIReady(SH_WMGR)) { // the window manager's, once it runs
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* rect = static_cast<RECT*>(data);
    if (action == SPI_GETWORKAREA) {
        if (!rect) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *rect = work_area();
        return TRUE;
    }
    // Any action but SPI_GETWORKAREA lands here. A null DATA clears the setting, and a refused
    // rectangle sends no broadcast.
    if (!set_work_area(rect)) return FALSE;
    if (win_ini & SPIF_SENDCHANGE) SendNotifyMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    return TRUE;
}

} // namespace gwes
