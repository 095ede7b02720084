// The calibration GWES set last, kept so that it can be mapped again whenever the view changes:
// the point count, the four given arrays and the two arrays of mapped screen positions.
#pragma once

#include <ce/types.h>

namespace hlxtouch {

class SavedCalibration {
  public:
    SavedCalibration() = default;
    ~SavedCalibration() { clear(); }
    SavedCalibration(const SavedCalibration&) = delete;
    SavedCalibration& operator=(const SavedCalibration&) = delete;

    // Frees the six arrays and keeps COUNT zero-filled values in each; false when one of the
    // four given arrays could not be had.
    bool reset(LONG count);
    void clear();
    // A count and all four given arrays.
    bool held() const;

    LONG count = 0;
    LONG* screen_x = nullptr;
    LONG* screen_y = nullptr;
    LONG* raw_x = nullptr;
    LONG* raw_y = nullptr;
    LONG* mapped_x = nullptr;
    LONG* mapped_y = nullptr;
};

} // namespace hlxtouch
