// The external adapters' mode tables and the codes their vendor drivers keep a mode under.
#pragma once

#include <config/video_mode.h>

#include <ce/registry.h>

// The Colorgraphic Voyager's modes (id 2000), ended by a record whose Size is 0.
extern const LXVideoMode kVoyagerModes[];

// Voyager "DriverFlags": bit 2 Composite, else bit 4 S-Video, else VGA; and back (none 0).
DWORD LXVoyagerOutputFromFlags(DWORD flags);
DWORD LXVoyagerFlagsFromOutput(DWORD output_type);

// The Voyager's mode under its key ("CxScreen", "CyScreen", "Bpp", "VRefresh", "DriverFlags").
BOOL LXReadVoyagerMode(LXVideoMode* mode);
BOOL LXWriteVoyagerMode(const LXVideoMode* mode);

// FlyPresenter "Action" under "Drivers\Display\FlyPresenter_CF": FALSE for a code outside its
// table, or a mode it cannot store.
BOOL LXReadFlyPresenterMode(LXVideoMode* mode);
BOOL LXWriteFlyPresenterMode(const LXVideoMode* mode);
