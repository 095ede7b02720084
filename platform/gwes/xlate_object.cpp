/*
 * Builds the colour translation record for one drawing call, and finds the owning object again
 * from that record. The constructor picks one case from the two formats and the optional mono
 * colours, fills the table and then publishes it in the record. Each object is also entered in a
 * process-wide live set under its record's address, which find searches. Palette queries are
 * answered from the formats copied at construction.
 */
#include "xlate_object.h"

#include "display.h"

#include <algorithm>
#include <atomic>

namespace gwes {
namespace {

LiveSet<XlateObject>& live_xlates() {
    // Never deleted, so objects that die during static destruction still find their set.
    static auto* set = new LiveSet<XlateObject>;
    return *set;
}

std::atomic<ULONG> next_uniq{1};

} // namespace

XlateObject::XlateObject(const Display& display, const PixelFormat& source, const PixelFormat& target,
                         const MonoColours* mono)
    : source_(source), target_(target), live_(live_xlates(), &record_, this) {
    record_.iUniq = next_uniq++;
    record_.iSrcType = source.palette_type();
    record_.iDstType = target.palette_type();
    bool mono_source = source.bpp == 1 && mono;
    // With 1-bit pixels on both sides the source's rule wins and this stays false.
    bool mono_target = target.bpp == 1 && mono && !mono_source;
    if (source == target && !mono_source) {
        record_.flXlate = XO_TRIVIAL;
    } else if (mono_source && target.bpp == 1) {
        // Both 1-bit: bits stay bits unless the colours say otherwise.
        table_ = {display.realize(target, mono->fore), display.realize(target, mono->back)};
        // A table of {0, 1} changes nothing, so it counts as trivial; {1, 0} inverts the bits and
        // has to be applied.
        record_.flXlate = table_[0] == 0 && table_[1] == 1 ? XO_TRIVIAL : XO_TABLE;
    } else if (mono_source) {
        table_ = {display.realize(target, mono->fore), display.realize(target, mono->back)};
        record_.flXlate = XO_TABLE;
    } else if (mono_target && source.indexed) {
        // The top byte is left out of the match: with BACK white, a palette of {0, 0xFFFFFF} gives
        // the table {0, 1}.
        for (ULONG entry : source.palette)
            table_.push_back((entry & 0xFFFFFF) == (mono->back & 0xFFFFFF) ? 1 : 0);
        record_.flXlate = XO_TABLE;
    } else if (mono_target) {
        // The source's background colour as a source pixel: those pixels become 1.
        table_ = {source.pixel(mono->back)};
        record_.flXlate = XO_TO_MONO;
    } else if (source.indexed) {
        for (ULONG entry : source.palette)
            table_.push_back(display.realize(target, entry));
        record_.flXlate = XO_TABLE;
    } else {
        record_.flXlate = 0; // bit fields: the driver reads the masks of both sides
    }
    record_.cEntries = ULONG(table_.size());
    // Taken last, because push_back can move the table's storage and the record keeps a bare
    // pointer to it.
    record_.pulXlate = table_.empty() ? nullptr : table_.data();
}

XlateObject* XlateObject::find(const XLATEOBJ* record) {
    return live_xlates().find(record);
}

ULONG XlateObject::get_palette(ULONG which, ULONG count, ULONG* out) const {
    const PixelFormat* side = which == XO_SRCPALETTE    ? &source_
                              : which == XO_DESTPALETTE ? &target_
                                                        : nullptr;
    if (!side) return 0;
    std::vector<ULONG> entries = side->entries();
    if (!out) return ULONG(entries.size());
    ULONG n = std::min<ULONG>(count, ULONG(entries.size()));
    std::copy_n(entries.begin(), n, out);
    return n;
}

} // namespace gwes
