// Escapes that answer a constant or copy out a record the object keeps; those that store a flag
// are the templates of escape_handlers.h.
#include "config/escape_codes.h"
#include "engine/escape/escape_handlers.h"

ULONG LXEscapePresent(CLXVideoDriver&, const LXEscapeCall&) {
    return LX_ESC_PRESENT_ANSWER;
}

ULONG LXEscapePhysicalMode(CLXVideoDriver& driver, const LXEscapeCall& call) {
    LXEscapeWrite(call.Out, driver.Config.PhysicalMode);
    return 1;
}

ULONG LXEscapeConfiguration(CLXVideoDriver& driver, const LXEscapeCall& call) {
    LXEscapeWrite(call.Out, driver.Config);
    return 1;
}

ULONG LXEscapeDriverObject(CLXVideoDriver& driver, const LXEscapeCall& call) {
    LXEscapeWrite(call.Out, reinterpret_cast<UINT_PTR>(&driver));
    return 1;
}
