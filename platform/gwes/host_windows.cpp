// The window tree's roots as the host sees them.
#include "message_queue.h"

#include <cehost/gwes.h>

namespace cehost {

std::vector<HWND> top_level_windows() {
    return gwes::broadcast_targets();
}

} // namespace cehost
