/*
 * Owns GDI objects through shared pointers keyed by handle, so removing a handle frees the object
 * only once nobody else holds it.
 */
#include "gdi_objects.h"

#include <ce/mapping.h>

namespace gwes {

Bitmap::~Bitmap() {
    // Goes first, since a DIB section's surface uses bits inside the view.
    surface.reset();
    if (view) UnmapViewOfFile(view);
}

HGDIOBJ ObjectTable::add(std::shared_ptr<GdiObject> object) {
    uintptr_t handle = next_;
    // Removal never rewinds this, so stale handles are not soon reissued.
    next_ += 4;
    objects_.emplace(handle, std::move(object));
    return reinterpret_cast<HGDIOBJ>(handle);
}

std::shared_ptr<GdiObject> ObjectTable::find(HGDIOBJ handle) const {
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second;
}

bool ObjectTable::remove(HGDIOBJ handle) {
    return objects_.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
}

void ObjectTable::clear_all_but_stock() {
    std::erase_if(objects_, [](const auto& entry) { return !entry.second->stock; });
}

} // namespace gwes
