/*
 * Backs the BRUSHOBJ that a driver receives for one drawing call, and leads from that record back
 * to its owner. Each constructor fills iSolidColor and enters the record in the live set, where
 * find() looks it up. A pattern starts without a realization: realization() asks the driver, which
 * can take storage from allocate(), and pvRbrush carries the result between them.
 */
#include "brush_object.h"

#include "display.h"
#include "engine_surface.h"

namespace gwes {
namespace {

LiveSet<BrushObject>& live_brushes() {
    static auto* set = new LiveSet<BrushObject>;
    return *set;
}

// iSolidColor of a brush that is no single colour.
constexpr ULONG kPatternBrush = 0xFFFFFFFFu;
// DrvRealizeBrush's hatch argument for a brush that is no hatch.
constexpr ULONG kNoHatch = 0;

} // namespace

BrushObject::BrushObject(const Display& display, const PixelFormat& target_format, COLORREF colour)
    : display_(&display), live_(live_brushes(), &record_, this) {
    record_.iSolidColor = display.realize(target_format, colour);
}

BrushObject::BrushObject(const Display& display, SURFOBJ* target, const PixelFormat& target_format,
                         EngineSurface& pattern, const MonoColours& mono)
    : display_(&display), target_(target), target_format_(&target_format), pattern_(&pattern), mono_(mono),
      live_(live_brushes(), &record_, this) {
    record_.iSolidColor = kPatternBrush;
}

BrushObject::BrushObject(ULONG value) : live_(live_brushes(), &record_, this) {
    record_.iSolidColor = value;
}

BrushObject::~BrushObject() {
    if (storage_) LocalFree(storage_);
}

BrushObject* BrushObject::find(const BRUSHOBJ* record) {
    return live_brushes().find(record);
}

void* BrushObject::allocate(ULONG size) {
    // A repeated call frees the earlier block, so pointers into it die; LPTR gives the new one
    // zeroed.
    if (storage_) LocalFree(storage_);
    storage_ = LocalAlloc(LPTR, size);
    record_.pvRbrush = storage_;
    return storage_;
}

void* BrushObject::realization() {
    if (record_.pvRbrush || asked_ || !pattern_) return record_.pvRbrush;
    // Set before the driver runs, so a nested request returns pvRbrush instead of recursing, and a
    // failed realization is not tried again.
    asked_ = true;
    PFN_DrvRealizeBrush realize = display_->table().DrvRealizeBrush;
    if (!realize) return nullptr;
    XlateObject xlate(*display_, pattern_->format(), *target_format_, &mono_);
    if (!realize(&record_, target_, pattern_->get(), nullptr, xlate.get(), kNoHatch)) {
        // Both pointers are cleared with the block, so the destructor cannot free it twice.
        if (storage_) LocalFree(storage_);
        storage_ = nullptr;
        record_.pvRbrush = nullptr;
    }
    return record_.pvRbrush;
}

} // namespace gwes
