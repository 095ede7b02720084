// The touch driver's calibration: an affine map from the controller's raw values to screen
// positions, fitted to calibration points by least squares.
#pragma once

#include <ce/touch.h>
#include <cehost/input.h>

namespace touch {

class Calibration {
  public:
    // Fits COUNT point pairs (screen pixels, raw values); false, keeping the old map, for fewer
    // than three pairs or points that do not span the screen.
    bool fit(LONG count, const LONG* screen_x, const LONG* screen_y, const LONG* raw_x, const LONG* raw_y);
    bool valid() const { return valid_; }
    // RAW in quarter pixels of the screen, rounded to the nearest.
    POINT quarter_pixels(cehost::RawPoint raw) const;

  private:
    bool valid_ = false;
    double x_[3] = {}; // screen x = x_[0] * raw x + x_[1] * raw y + x_[2]
    double y_[3] = {};
};

// Where GWES shows calibration point INDEX (0 to 4) on a WIDTH x HEIGHT screen: the centre, then
// the corners an eighth of the screen inside, counter-clockwise from the top left.
POINT calibration_point(LONG index, LONG width, LONG height);

} // namespace touch
