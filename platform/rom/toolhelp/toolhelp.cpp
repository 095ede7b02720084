// toolhelp.dll: coredll implements process enumeration; this module only names it, as programs
// load it to find these functions.
#include <ce/modules.h>
#include <ce/toolhelp.h>

const CeExport ce_export_table[] = {
    ce_export("CreateToolhelp32Snapshot", CreateToolhelp32Snapshot),
    ce_export("CloseToolhelp32Snapshot", CloseToolhelp32Snapshot),
    ce_export("Process32First", Process32First),
    ce_export("Process32Next", Process32Next),
    ce_export_end,
};
