// LXFakeGx.dll: a game library with eleven of the twelve names (GXSuspend's is missing), each
// answering with its own value.
#include "fake_gx.h"

#include <ce/modules.h>

namespace {

using namespace fake_gx;

// HLXGAPI turns a nonzero answer into 1, so a test sees 1 there and not 11.
int open_display(HWND, DWORD) {
    return kOpenDisplay;
}
int close_display() {
    return kCloseDisplay;
}
// An address to compare only; no memory stands behind it.
void* begin_draw() {
    return kFrame;
}
int end_draw() {
    return kEndDraw;
}
int open_input() {
    return kOpenInput;
}
int close_input() {
    return kCloseInput;
}
GXDisplayProperties properties() {
    return kProperties;
}
// Only Up.vk is set, the rest is zero: a 7 there shows that the whole record came back through the
// forwarding call.
GXKeyList keys(int) {
    GXKeyList k{};
    k.Up.vk = kUpKey;
    return k;
}
int resume() {
    return kResume;
}
// Reached even before the display opens, since HLXGAPI forwards this call without checking for
// that.
int set_viewport(DWORD, DWORD, DWORD, DWORD) {
    return kSetViewport;
}
BOOL dram_buffer() {
    return kDramBuffer;
}

} // namespace

// With GXSuspend left out, GetProcAddress finds no such name and HLXGAPI answers 0 for that call
// alone.
CEAPI const CeExport ce_export_table[] = {
    ce_export(gx_function_name(GxFunction::OpenDisplay), open_display),
    ce_export(gx_function_name(GxFunction::CloseDisplay), close_display),
    ce_export(gx_function_name(GxFunction::BeginDraw), begin_draw),
    ce_export(gx_function_name(GxFunction::EndDraw), end_draw),
    ce_export(gx_function_name(GxFunction::OpenInput), open_input),
    ce_export(gx_function_name(GxFunction::CloseInput), close_input),
    ce_export(gx_function_name(GxFunction::GetDisplayProperties), properties),
    ce_export(gx_function_name(GxFunction::GetDefaultKeys), keys),
    ce_export(gx_function_name(GxFunction::Resume), resume),
    ce_export(gx_function_name(GxFunction::SetViewport), set_viewport),
    ce_export(gx_function_name(GxFunction::IsDisplayDRAMBuffer), dram_buffer),
    ce_export_end,
};
