// The status-area icons the shell last drew, kept for the host.
#include <cehost/status_icons.h>

#include <mutex>

namespace cehost {
namespace {

struct Published {
    std::mutex lock;
    std::vector<StatusIcon> icons;
};

Published& published() {
    static Published p;
    return p;
}

} // namespace

void publish_status_icons(std::vector<StatusIcon> icons) {
    Published& p = published();
    std::lock_guard guard(p.lock);
    p.icons = std::move(icons);
}

std::vector<StatusIcon> status_icons() {
    Published& p = published();
    std::lock_guard guard(p.lock);
    return p.icons;
}

} // namespace cehost
