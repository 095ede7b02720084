// Escapes that answer a constant, store a flag for another part of the driver, or copy out a record
// the object keeps. Each flag is one 32-bit store, safe beside drawing on other threads.
#include "config/escape_codes.h"
#include "engine/escape/escape_handlers.h"

namespace {

ULONG store_flag(BOOL& flag, const LXEscapeCall& call) {
    flag = LXEscapeRead<BOOL>(call.In);
    return 1;
}

} // namespace

ULONG LXEscapePresent(CLXVideoDriver&, const LXEscapeCall&) {
    return LX_ESC_PRESENT_ANSWER;
}

ULONG LXEscapeReloadOnRotate(CLXVideoDriver& driver, const LXEscapeCall& call) {
    return store_flag(driver.ReloadOnRotate, call);
}

ULONG LXEscapeStoreValue(CLXVideoDriver& driver, const LXEscapeCall& call) {
    driver.StoredEscapeValue = LXEscapeRead<DWORD>(call.In);
    return 1;
}

ULONG LXEscapeFreezeMode(CLXVideoDriver& driver, const LXEscapeCall& call) {
    return store_flag(driver.ModeFrozen, call);
}

ULONG LXEscapeDirectAccess(CLXVideoDriver& driver, const LXEscapeCall& call) {
    return store_flag(driver.DirectAccess, call);
}

ULONG LXEscapeDisableKeys(CLXVideoDriver& driver, const LXEscapeCall& call) {
    return store_flag(driver.KeysDisabled, call);
}

ULONG LXEscapeSetFlag(CLXVideoDriver& driver, const LXEscapeCall&) {
    driver.EscapeFlag = TRUE;
    return 1;
}

ULONG LXEscapeClearFlag(CLXVideoDriver& driver, const LXEscapeCall&) {
    driver.EscapeFlag = FALSE;
    return 1;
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
