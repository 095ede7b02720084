// LXFakeDDI.dll: a tiny device display driver for the engine's tests. It records every call it
// gets and can be told to refuse or fail any step of the enable chain. Its steering and its record
// live in a named mapping that the test creates, so they outlive the module, which the engine
// unloads with every reference.
#pragma once

#include <ce/ddi.h>

inline constexpr LPCWSTR kFakeDdiFile = u"LXFakeDDI.dll";
inline constexpr LPCWSTR kFakeDdiMapping = u"LXFakeDDIState";

// Its panel: 4 x 3 pixels of 16 bits.
inline constexpr LONG kFakeWidth = 4;
inline constexpr LONG kFakeHeight = 3;
inline constexpr ULONG kFakeModeCount = 2;
inline constexpr ULONG kFakeHalResult = 0x4A11;

enum class FakeCall : DWORD {
    None,
    DisplayInit,
    EnableDriver,
    GetModes,
    EnablePDEV,
    DisablePDEV,
    EnableSurface,
    DisableSurface,
    AnyBlt,
    Paint,
    FillPath,
    StrokePath,
    GradientFill,
    AlphaBlend,
    Escape,
    SetPalette,
    RealizeBrush,
    HALInit,
};

struct FakeCallRecord {
    FakeCall call;
    ULONG version; // DrvEnableDriver: the version and table size offered
    ULONG table_size;
    UINT_PTR pdev;   // the PDEV argument of the entries that take one
    UINT_PTR target; // surfaces as passed, with their dhpdev at the time of the call
    UINT_PTR target_pdev;
    UINT_PTR source;
    UINT_PTR source_pdev;
    UINT_PTR mask;
    UINT_PTR xlate;
    UINT_PTR callbacks;     // DrvEnableDriver: the callback table it was given
    UINT_PTR palette_query; // and that table's XLATEOBJ_cGetPalette entry
    BOOL has_target_rect;
    RECTL target_rect;
    BOOL has_source_rect;
    RECTL source_rect;
    BOOL has_brush;
    ULONG brush_colour;
    ROP4 rop4;
    ULONG mode;
    ULONG flags; // DrvAnyBlt's blit flags
    ULONG code;  // DrvEscape
};

struct FakeDdiState {
    // Steering, set by the test.
    BOOL fail_load;           // DllMain refuses the load
    BOOL fail_display_init;   // DisplayInit answers FALSE
    ULONG accepted_version;   // the one engine version DrvEnableDriver takes; 0 takes any
    BOOL fail_get_modes;      // DrvGetModes answers 0
    BOOL fail_enable_pdev;    // DrvEnablePDEV answers null
    BOOL fail_enable_surface; // DrvEnableSurface answers null
    BOOL no_gradient_fill;    // the table lacks DrvGradientFill
    BOOL no_alpha_blend;      // and DrvAlphaBlend
    // What happened.
    ULONG loads;
    ULONG unloads;
    ULONG count;
    FakeCallRecord calls[64];
};
