/*
 * Puts a pair of zoom values into words, trying X against a table of fitting codes before reading
 * the two as percentages.
 */
#include "zoom_text.h"

#include <config/configuration.h>

#include <string_view>

namespace cesim {
namespace {

struct ZoomCode {
    LONG code;
    std::string_view text;
};

constexpr ZoomCode kZoomCodes[] = {
    {LX_ZOOM_STRETCH, "stretched"},
    {LX_ZOOM_FIT_WIDTH, "fit width"},
    {LX_ZOOM_FIT_HEIGHT, "fit height"},
};

} // namespace

std::string zoom_text(LONG x, LONG y) {
    // X alone decides here: when it is a code, Y is ignored.
    for (const ZoomCode& z : kZoomCodes)
        if (z.code == x) return std::string(z.text);
    if (x == y) return "zoom " + std::to_string(x) + " %";
    return "zoom " + std::to_string(x) + " x " + std::to_string(y) + " %";
}

} // namespace cesim
