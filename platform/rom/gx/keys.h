// The keys gx.dll hands a game: the handheld's arrows, its action buttons and its Return key.
#pragma once

#include <ce/gx.h>

namespace gx {

// The keys as the device is held upright (GX_NORMALKEYS) or turned on its side with its buttons
// on the right (GX_LANDSCAPEKEYS); any other option is the upright layout.
GXKeyList default_keys(int options);

} // namespace gx
