// Escapes on the two overlays: the on-screen control and the pointer.
#include "engine/escape/escape_handlers.h"

namespace {

// An overlay without a record or an image is an answer, not a failure: the caller's last error
// stays as it was.
class KeptLastError {
  public:
    KeptLastError() : error_(GetLastError()) {}
    ~KeptLastError() { SetLastError(error_); }
    KeptLastError(const KeptLastError&) = delete;
    KeptLastError& operator=(const KeptLastError&) = delete;

  private:
    DWORD error_;
};

} // namespace

// Until the control has an image it has no place, and the caller's rectangle stays as it was.
ULONG LXEscapeControlRect(CLXVideoDriver& driver, const LXEscapeCall& call) {
    KeptLastError kept;
    RECT rect{};
    if (driver.GetOverlayRect(driver.ControlOverlay, &rect)) LXEscapeWrite(call.Out, rect);
    return 1;
}

ULONG LXEscapeMoveControl(CLXVideoDriver& driver, const LXEscapeCall& call) {
    POINT to = LXEscapeRead<POINT>(call.In);
    driver.MoveOverlay(driver.ControlOverlay, to.x, to.y);
    return 1;
}

ULONG LXEscapeCursor(CLXVideoDriver& driver, const LXEscapeCall& call) {
    ULONG index = driver.PointerOverlay;
    HANDLE image = index < LX_OVERLAY_SLOTS ? driver.Overlays[index].ImageHandle : nullptr;
    LXEscapeWrite(call.Out, image);
    return 1;
}

ULONG LXEscapeSetCursor(CLXVideoDriver& driver, const LXEscapeCall& call) {
    auto id = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(call.In));
    if (!driver.SetOverlayCursor(driver.PointerOverlay, id)) return LXEscapeInvalid();
    return 1;
}

// Without a pointer overlay the position is the origin.
ULONG LXEscapeCursorPosition(CLXVideoDriver& driver, const LXEscapeCall& call) {
    KeptLastError kept;
    POINT at{};
    if (!driver.GetOverlayPosition(driver.PointerOverlay, &at.x, &at.y)) at = {};
    LXEscapeWrite(call.Out, at);
    return 1;
}

ULONG LXEscapeMoveCursor(CLXVideoDriver& driver, const LXEscapeCall& call) {
    POINT to = LXEscapeRead<POINT>(call.In);
    driver.MoveOverlay(driver.PointerOverlay, to.x, to.y);
    return 1;
}
