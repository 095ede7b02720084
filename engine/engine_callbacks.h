// Process-wide engine state shared by every driver object: GWES's engine callbacks, the hook on
// its palette query, the colour translation a capture blit keeps, and the trivial translation.
#pragma once

#include <ce/ddi.h>

// The callbacks GWES passed to the last DrvEnableDriver, as they were before the hook.
const ENGCALLBACKS& LXEngineCallbacks();
// Keeps a copy of GWES's 13 callbacks and puts the engine's hook into GWES's own entry 8.
void LXTakeEngineCallbacks(PENGCALLBACKS gwes);
// The palette query GWES's table carries after LXTakeEngineCallbacks: the captured translation
// is answered from its cached palettes, every other one by GWES's own entry.
ULONG LXXlateGetPalette(XLATEOBJ* xlate, ULONG which, ULONG count, ULONG* palette);

// Replaces the captured translation with a copy of XLATE and its palettes; false without memory.
bool LXCaptureTranslation(XLATEOBJ* xlate);
// The captured translation, or null.
XLATEOBJ* LXCapturedTranslation();
void LXFreeCapturedTranslation();

// Made once, by the first driver object: on systems before 5.0 the translation every blit
// without colour conversion passes; null from 5.0 on.
void LXCreateTrivialTranslation();
XLATEOBJ* LXTrivialTranslation();
