#include "interposers/ddi/forwarders.h"

namespace hlxddi {
namespace {

// A DDI entry with exactly the entry's arguments, calling the export EXPORT with the driver
// object in front of them.
template <auto Export> struct Forwarder;
template <class Result, class... Args, Result (*Export)(CLXVideoDriver*, Args...)> struct Forwarder<Export> {
    static Result call(Args... args) { return Export(driver, args...); }
};

// Writes one entry; the assignment checks that the forwarder has the entry's exact type.
template <auto Entry, auto Export> void put(DRVENABLEDATA* table) {
    table->*Entry = &Forwarder<Export>::call;
}

struct TableEntry {
    void (*write)(DRVENABLEDATA* table);
    ULONG min_table_size; // written only into tables of at least this many bytes
};

// In table order; the three printing entries (0x5C to 0x64) are GWES's.
constexpr TableEntry kTable[] = {
    {put<&DRVENABLEDATA::DrvEnablePDEV, LXDrvEnablePDEV>, 0},
    {put<&DRVENABLEDATA::DrvDisablePDEV, LXDrvDisablePDEV>, 0},
    {put<&DRVENABLEDATA::DrvEnableSurface, LXDrvEnableSurface>, 0},
    {put<&DRVENABLEDATA::DrvDisableSurface, LXDrvDisableSurface>, 0},
    {put<&DRVENABLEDATA::DrvCreateDeviceBitmap, LXDrvCreateDeviceBitmap>, 0},
    {put<&DRVENABLEDATA::DrvDeleteDeviceBitmap, LXDrvDeleteDeviceBitmap>, 0},
    {put<&DRVENABLEDATA::DrvRealizeBrush, LXDrvRealizeBrush>, 0},
    {put<&DRVENABLEDATA::DrvStrokePath, LXDrvStrokePath>, 0},
    {put<&DRVENABLEDATA::DrvFillPath, LXDrvFillPath>, 0},
    {put<&DRVENABLEDATA::DrvPaint, LXDrvPaint>, 0},
    {put<&DRVENABLEDATA::DrvBitBlt, LXDrvBitBlt>, 0},
    {put<&DRVENABLEDATA::DrvCopyBits, LXDrvCopyBits>, 0},
    {put<&DRVENABLEDATA::DrvAnyBlt, LXDrvAnyBlt>, 0},
    {put<&DRVENABLEDATA::DrvTransparentBlt, LXDrvTransparentBlt>, 0},
    {put<&DRVENABLEDATA::DrvSetPalette, LXDrvSetPalette>, 0},
    {put<&DRVENABLEDATA::DrvSetPointerShape, LXDrvSetPointerShape>, 0},
    {put<&DRVENABLEDATA::DrvMovePointer, LXDrvMovePointer>, 0},
    {put<&DRVENABLEDATA::DrvGetModes, LXDrvGetModes>, 0},
    {put<&DRVENABLEDATA::DrvRealizeColor, LXDrvRealizeColor>, 0},
    {put<&DRVENABLEDATA::DrvGetMasks, LXDrvGetMasks>, 0},
    {put<&DRVENABLEDATA::DrvUnrealizeColor, LXDrvUnrealizeColor>, 0},
    {put<&DRVENABLEDATA::DrvContrastControl, LXDrvContrastControl>, 0},
    {put<&DRVENABLEDATA::DrvPowerHandler, LXDrvPowerHandler>, 0},
    {put<&DRVENABLEDATA::DrvEscape, LXDrvEscape>, 0},
    {put<&DRVENABLEDATA::DrvGradientFill, LXDrvGradientFill>, DRVENABLEDATA_SIZE_4},
    {put<&DRVENABLEDATA::DrvAlphaBlend, LXDrvAlphaBlend>, DRVENABLEDATA_SIZE_5},
};

} // namespace

// GWES has no table entry for disabling the driver; its forwarder exists for the export all
// the same.
template struct Forwarder<LXDrvDisableDriver>;

void write_forwarders(DRVENABLEDATA* table, ULONG table_size) {
    for (const TableEntry& entry : kTable)
        if (table_size >= entry.min_table_size) entry.write(table);
}

} // namespace hlxddi
