// A pop-up menu drawn on the screen and tracked in the calling thread: each open level is a
// topmost window of that thread; the stylus and keys move through the levels until an item is
// chosen or the menu is dismissed.
#pragma once

#include <cehost/answers.h>

namespace gwes {

struct TrackResult {
    UINT chosen = 0; // 0: dismissed
    cehost::MenuEnd ended = cehost::MenuEnd::Open;
};

// Draws RECORD's tree at its (x, y) as its flags align it, records it (with where its top level
// stands) and runs the modal loop in the calling thread until it ends, which is recorded too.
// While it is open its levels are what open_menu() tells the host.
TrackResult track_menu(cehost::MenuRecord record);

} // namespace gwes
