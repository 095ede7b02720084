/*
 * Allocates and frees the six arrays as one set; reset starts with clear, so nothing of an earlier
 * calibration survives it.
 */
#include "saved_calibration.h"

#include <ce/heap.h>

#include <initializer_list>

namespace hlxtouch {
namespace {

LONG* zeroed(LONG count) {
    return static_cast<LONG*>(LocalAlloc(LMEM_ZEROINIT, SIZE_T(count) * sizeof(LONG)));
}

// Nulls the caller's pointer through the reference, so clearing again is harmless.
void release(LONG*& array) {
    if (array) LocalFree(array);
    array = nullptr;
}

} // namespace

bool SavedCalibration::reset(LONG new_count) {
    clear();
    count = new_count;
    for (LONG** array : {&screen_x, &screen_y, &raw_x, &raw_y, &mapped_x, &mapped_y})
        *array = zeroed(new_count);
    // The mapped pair is left out of the result, so its user must test it for null.
    return screen_x && screen_y && raw_x && raw_y;
}

void SavedCalibration::clear() {
    for (LONG** array : {&screen_x, &screen_y, &raw_x, &raw_y, &mapped_x, &mapped_y})
        release(*array);
    count = 0;
}

bool SavedCalibration::held() const {
    return count > 0 && screen_x && screen_y && raw_x && raw_y;
}

} // namespace hlxtouch
