// The external adapters' mode tables and the codes their vendor drivers keep a mode under.
#pragma once

#include <config/video_mode.h>

#include <ce/registry.h>

// Each adapter's modes, ended by a record whose Size is 0; every list's default is its first mode.
extern const LXVideoMode kToshibaE740Modes[];   // id 1000
extern const LXVideoMode kToshibaE800Modes[];   // id 1100
extern const LXVideoMode kVoyagerModes[];       // id 2000
extern const LXVideoMode kPresenterToGoModes[]; // ids 3000 and 3050
extern const LXVideoMode kFlyPresenterModes[];  // id 4000
extern const LXVideoMode kIcuitiModes[];        // id 5000
extern const LXVideoMode kIntel2700GModes[];    // ids 6000, 6050 and 7000

// Where a vendor driver keeps the mode it starts in: read gives FALSE only for a coded value that
// cannot be read, write FALSE only for a mode the code table cannot hold.
struct LXModeStore {
    BOOL (*Read)(LXVideoMode* mode);
    BOOL (*Write)(const LXVideoMode* mode);
};
extern const LXModeStore kToshibaE740Store;
extern const LXModeStore kToshibaE800Store;
extern const LXModeStore kVoyagerStore;
extern const LXModeStore kPresenterToGoCFStore;
extern const LXModeStore kPresenterToGoSDStore;
extern const LXModeStore kFlyPresenterStore;
extern const LXModeStore kIcuitiStore;
extern const LXModeStore kIntel2700GStore;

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

// Toshiba e740 "CurrentMode" under "Drivers\Display\ati": FALSE for a missing value or a mode
// outside its three codes; an unknown code reads as a VGA mode with nothing else set.
BOOL LXReadToshibaE740Mode(LXVideoMode* mode);
BOOL LXWriteToshibaE740Mode(const LXVideoMode* mode);
