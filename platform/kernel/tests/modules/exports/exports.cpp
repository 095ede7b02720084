/*
 * Offers one function directly and three through a table, by decorated name, by ordinal or by
 * both.
 */
#include "counter/counter.h"

#include <ce/modules.h>

namespace {

int open_display(HWND, DWORD flags) {
    return static_cast<int>(flags) + 1;
}
int item_init() {
    return 240;
}
int item_options() {
    return 241;
}

} // namespace

CEAPI int PlainExport() {
    // 99 is past the four counted reasons, so no count changes.
    CountCall("TestExports", 99); // links TestCounter, whose exports are not this module's
    return 7;
}

const CeExport ce_export_table[] = {
    ce_export("?OpenDisplay@@YAHPAUHWND__@@K@Z", open_display),
    ce_export(240, item_init),
    ce_export("ItemOptions", 241, item_options),
    ce_export_end,
};
