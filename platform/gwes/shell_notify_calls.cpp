// Shell_NotifyIconW: the status area is the shell's; the call hands the record to its task bar,
// whose thread keeps the icons while this one waits.
#include <ce/errors.h>
#include <ce/shellapi.h>
#include <ce/sync.h>

CEAPI BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
    if (!data || data->cbSize != sizeof(NOTIFYICONDATAW) || message > NIM_DELETE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND task_bar = FindWindowW(SHELL_TASKBAR_CLASS, nullptr);
    if (!task_bar) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    if (SendMessageW(task_bar, SHELL_NOTIFY_MESSAGE, WPARAM(message), reinterpret_cast<LPARAM>(data)))
        return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER); // an icon that is there already, or not there
    return FALSE;
}
