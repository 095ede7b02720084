/*
 * Passes escapes to the display driver through a screen device context; send_flag wraps
 * send_escape for a single DWORD and drops the result.
 */
#include "gapi/driver_link.h"

#include <ce/gdi.h>

namespace hlxgapi {

int send_escape(ULONG code, const void* in, int in_size, void* out, int out_size) {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    int result =
        ExtEscape(screen, int(code), in_size, static_cast<LPCSTR>(in), out_size, static_cast<LPSTR>(out));
    ReleaseDC(nullptr, screen);
    return result;
}

void send_flag(ULONG code, DWORD flag) {
    send_escape(code, &flag, sizeof flag, nullptr, 0);
}

} // namespace hlxgapi
