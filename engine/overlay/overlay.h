// What the overlay members share: the record's lock guard, rectangle tests and the image helpers.
#pragma once

#include "engine/video_driver.h"

// Holds one of a record's critical sections for a scope.
class LXSectionGuard {
  public:
    explicit LXSectionGuard(CRITICAL_SECTION& section) : section_(section) {
        EnterCriticalSection(&section_);
    }
    ~LXSectionGuard() { LeaveCriticalSection(&section_); }
    LXSectionGuard(const LXSectionGuard&) = delete;
    LXSectionGuard& operator=(const LXSectionGuard&) = delete;

  private:
    CRITICAL_SECTION& section_;
};

inline constexpr LONG LX_OVERLAY_UNSET = -10000; // position, points and rectangles never set
inline constexpr ROP4 LX_ROP4_COPY = 0xCCCC;
// The image where the mask bit is clear, the panel where it is set (an icon's AND mask).
inline constexpr ROP4 LX_ROP4_OVERLAY = 0xCCAA;

template <class Rect> bool LXRectEmpty(const Rect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

template <class A, class B> bool LXRectsMeet(const A& a, const B& b) {
    return !LXRectEmpty(a) && !LXRectEmpty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// A record as InitOverlays leaves it before its locks exist.
void LXResetOverlay(LXOverlay& overlay);
// Frees the four images and the save-under; the record keeps its locks.
void LXFreeOverlayImages(LXOverlay& overlay);
// Where point P of an image of WIDTH x HEIGHT lands once the image is turned by ANGLE, as
// CLXVideoDriver::RotateSurface turns it.
POINT LXRotateImagePoint(POINT p, LONG width, LONG height, LONG angle);
// Turns the mask and image to ANGLE and the hot spot with them, unless they already are; false
// (and no rotated images) when either cannot be made.
bool LXRotateOverlayImages(LXOverlay& overlay, LONG angle);
