// TAPADM.EXE: the older Pocket PC's VGA switch helper, started at boot. It does nothing a
// scenario sees but run, until it is ended.
#include <ce/kernel.h>
#include <ce/sync.h>

CEAPI int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    for (;;)
        Sleep(INFINITE);
}
