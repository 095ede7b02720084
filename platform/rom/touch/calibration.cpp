/*
 * Turns pairs of raw touch values and screen positions into an affine map, then applies that map
 * to later raw values. A fit sums one 3x3 matrix and two right-hand sides, solves for x and y
 * separately, and stores coefficients after both solves succeed, so a refused fit leaves the
 * earlier map in force. The calibration positions come from a table of eighths and do not depend
 * on the map.
 */
#include "calibration.h"

#include <cmath>

namespace touch {
namespace {

// Raw values are whole numbers, so the exact determinant is 0 for points on one line and at least
// 1 otherwise.
constexpr double kMinimumDeterminant = 1e-6;

double det3(const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Solves M * out = RHS by Cramer's rule; false when M is singular.
bool solve(const double m[3][3], const double rhs[3], double out[3]) {
    double d = det3(m);
    if (std::fabs(d) < kMinimumDeterminant) return false;
    for (int column = 0; column < 3; ++column) {
        double replaced[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                replaced[r][c] = c == column ? rhs[r] : m[r][c];
        out[column] = det3(replaced) / d;
    }
    return true;
}

// The fractions of the screen, in eighths, where the points are shown.
struct Eighths {
    LONG x, y;
};
constexpr Eighths kPoints[TOUCH_CALIBRATION_POINTS] = {{4, 4}, {1, 1}, {1, 7}, {7, 7}, {7, 1}};

} // namespace

bool Calibration::fit(LONG count, const LONG* screen_x, const LONG* screen_y, const LONG* raw_x,
                      const LONG* raw_y) {
    if (count < 3 || !screen_x || !screen_y || !raw_x || !raw_y) return false;
    // Normal equations of the least-squares fit over (raw x, raw y, 1).
    double m[3][3] = {}, bx[3] = {}, by[3] = {};
    for (LONG i = 0; i < count; ++i) {
        const double v[3] = {double(raw_x[i]), double(raw_y[i]), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += v[r] * v[c];
            bx[r] += v[r] * screen_x[i];
            by[r] += v[r] * screen_y[i];
        }
    }
    double x[3], y[3];
    if (!solve(m, bx, x) || !solve(m, by, y)) return false;
    for (int i = 0; i < 3; ++i) {
        x_[i] = x[i];
        y_[i] = y[i];
    }
    valid_ = true;
    return true;
}

POINT Calibration::quarter_pixels(cehost::RawPoint raw) const {
    double x = x_[0] * raw.x + x_[1] * raw.y + x_[2];
    double y = y_[0] * raw.x + y_[1] * raw.y + y_[2];
    // Scaling comes before rounding to keep the quarters: 10.3 pixels gives 41.2, hence 41.
    return {LONG(std::lround(4 * x)), LONG(std::lround(4 * y))};
}

POINT calibration_point(LONG index, LONG width, LONG height) {
    // INDEX is not checked here; callers keep it within 0 to 4.
    const Eighths& e = kPoints[index];
    // Multiplying first matters in integers: 240 * 1 / 8 is 30, while 1 / 8 alone is 0.
    return {width * e.x / 8, height * e.y / 8};
}

} // namespace touch
