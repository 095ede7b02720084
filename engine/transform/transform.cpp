// The coefficients that relate the virtual screen to the panel, the point and rectangle mappings
// built on them, and the placement of the view. Integer arithmetic only: ratios are numerator and
// denominator, far rectangle edges 8-bit fixed point.
#include "engine/video_driver.h"

BOOL CLXVideoDriver::DynamicModeChanges = FALSE;

namespace {

constexpr DWORD kLockLimitMs = 6000;

// TransformLock, waited for up to 6000 ms of device time: a reader stuck behind a lost writer
// goes on without the lock rather than hang GWES, and then must not release a lock it never took.
class TimedTransformLock {
  public:
    explicit TimedTransformLock(LXLock& lock) : lock_(lock), held_(lock.TimedEnter(kLockLimitMs)) {}
    ~TimedTransformLock() {
        if (held_) lock_.Leave();
    }
    TimedTransformLock(const TimedTransformLock&) = delete;
    TimedTransformLock& operator=(const TimedTransformLock&) = delete;

  private:
    LXLock& lock_;
    BOOL held_ = FALSE;
};

// What a matrix offset is measured from: one less than that extent, or 0.
enum class Extent { None, PanelWidth, PanelHeight, TargetWidth, TargetHeight, Width, Height };

LONG offset_of(const CLXVideoDriver& d, Extent extent) {
    switch (extent) {
    case Extent::None:
        return 0;
    case Extent::PanelWidth:
        return d.PanelWidth - 1;
    case Extent::PanelHeight:
        return d.PanelHeight - 1;
    case Extent::TargetWidth:
        return d.TargetWidth - 1;
    case Extent::TargetHeight:
        return d.TargetHeight - 1;
    case Extent::Width:
        return static_cast<LONG>(d.Config.Width) - 1;
    case Extent::Height:
        return static_cast<LONG>(d.Config.Height) - 1;
    }
    return 0;
}

// The virtual orientation alone, against the unrotated panel.
struct OrientationRow {
    DWORD angle;
    LONG xx, xy, yx, yy;
    Extent panel_x, panel_y, virtual_x, virtual_y;
};
constexpr OrientationRow kOrientations[] = {
    {0, 1, 0, 0, 1, Extent::None, Extent::None, Extent::None, Extent::None},
    {90, 0, -1, 1, 0, Extent::PanelHeight, Extent::None, Extent::Width, Extent::None},
    {180, -1, 0, 0, -1, Extent::PanelWidth, Extent::PanelHeight, Extent::Width, Extent::Height},
    {270, 0, 1, -1, 0, Extent::None, Extent::PanelWidth, Extent::None, Extent::Height},
};

// Scaled virtual offsets to the device's surface, by relative rotation. The offsets are the
// surface's extent along the virtual axes (TargetWidth, TargetHeight): on a panel at 0 or 180
// degrees that is the unrotated panel's height or width, and on a turned panel it keeps the
// mapping inside the surface the turned device driver draws on.
struct RotationRow {
    DWORD angle;
    LONG xx, xy, yx, yy;
    Extent offset_x, offset_y;
};
constexpr RotationRow kRotations[] = {
    {0, 1, 0, 0, 1, Extent::None, Extent::None},
    {90, 0, 1, -1, 0, Extent::TargetWidth, Extent::None},
    {180, -1, 0, 0, -1, Extent::TargetWidth, Extent::TargetHeight},
    {270, 0, -1, 1, 0, Extent::None, Extent::TargetHeight},
};

template <class Row, size_t N> const Row* row_for(const Row (&rows)[N], DWORD angle) {
    for (const Row& row : rows)
        if (row.angle == angle) return &row;
    return nullptr;
}

struct Ratio {
    LONG num;
    LONG den;
};

// A ratio with a zero term would divide by zero one way or the other, so it becomes 1/1.
Ratio ratio(LONG num, LONG den) {
    return num == 0 || den == 0 ? Ratio{1, 1} : Ratio{num, den};
}

// value * num / den, truncated toward zero; the product is taken wide so it cannot overflow.
LONG scale(LONG value, LONG num, LONG den) {
    return static_cast<LONG>(static_cast<LONGLONG>(value) * num / den);
}

// A far (exclusive) edge scaled in 8-bit fixed point, so a partly covered pixel counts as covered.
LONG scale_far(LONG edge, LONG num, LONG den) {
    return static_cast<LONG>(((static_cast<LONGLONG>(edge) * 256 - 1) * num / den) >> 8) + 1;
}

POINT orient(const CLXVideoDriver& d, POINT p) {
    return {d.OrientXX * p.x + d.OrientXY * p.y, d.OrientYX * p.x + d.OrientYY * p.y};
}

// The transposed orientation matrix, which is its inverse.
POINT unorient(const CLXVideoDriver& d, POINT p) {
    return {d.OrientXX * p.x + d.OrientYX * p.y, d.OrientXY * p.x + d.OrientYY * p.y};
}

POINT rotate(const CLXVideoDriver& d, POINT p) {
    return {d.RotXX * p.x + d.RotXY * p.y, d.RotYX * p.x + d.RotYY * p.y};
}

POINT unrotate(const CLXVideoDriver& d, POINT p) {
    return {d.RotXX * p.x + d.RotYX * p.y, d.RotXY * p.x + d.RotYY * p.y};
}

// Virtual offsets to panel pixels and back, when the ratios are not 1.
POINT zoom_in(const CLXVideoDriver& d, POINT p) {
    if (!d.Scaling) return p;
    return {scale(p.x, d.ScaleXNum, d.ScaleXDen), scale(p.y, d.ScaleYNum, d.ScaleYDen)};
}

POINT zoom_out(const CLXVideoDriver& d, POINT p) {
    if (!d.Scaling) return p;
    return {scale(p.x, d.ScaleXDen, d.ScaleXNum), scale(p.y, d.ScaleYDen, d.ScaleYNum)};
}

POINT plus(POINT a, LONG x, LONG y) {
    return {a.x + x, a.y + y};
}

// Mode 0.
POINT panel_to_virtual(const CLXVideoDriver& d, POINT p) {
    POINT u = zoom_out(d, plus(unrotate(d, p), d.RotOffsetX, d.RotOffsetY));
    return plus(u, d.ViewRect.left, d.ViewRect.top);
}

// Mode 1.
POINT virtual_to_panel(const CLXVideoDriver& d, POINT p) {
    POINT offset = zoom_in(d, plus(p, -d.ViewRect.left, -d.ViewRect.top));
    return rotate(d, plus(offset, -d.RotOffsetX, -d.RotOffsetY));
}

// Mode 2.
POINT orient_if_calibration_rotated(const CLXVideoDriver& d, POINT p) {
    if (!d.CalibrationRotated) return p;
    return plus(orient(d, p), d.VirtualOffsetX, d.VirtualOffsetY);
}

// Mode 4: a virtual point to the unrotated panel.
POINT virtual_to_unrotated_panel(const CLXVideoDriver& d, POINT p) {
    POINT v = orient_if_calibration_rotated(d, p);
    POINT offset = zoom_in(d, plus(v, -d.ViewRect.left, -d.ViewRect.top));
    return unorient(d, plus(offset, -d.PanelOffsetX, -d.PanelOffsetY));
}

// Mode 5: a point of the unrotated panel to the virtual screen.
POINT unrotated_panel_to_virtual(const CLXVideoDriver& d, POINT p) {
    POINT u = zoom_out(d, plus(orient(d, p), d.PanelOffsetX, d.PanelOffsetY));
    POINT v = plus(u, d.ViewRect.left, d.ViewRect.top);
    if (!d.CalibrationRotated) return v;
    return unorient(d, plus(v, -d.VirtualOffsetX, -d.VirtualOffsetY));
}

// Mode 8.
POINT unorient_if_dynamic(const CLXVideoDriver& d, POINT p) {
    if (!CLXVideoDriver::DynamicModeChanges) return p;
    return unorient(d, plus(p, -d.VirtualOffsetX, -d.VirtualOffsetY));
}

struct PointMode {
    ULONG mode;
    POINT (*map)(const CLXVideoDriver&, POINT);
};
constexpr PointMode kPointModes[] = {
    {0, panel_to_virtual},           {1, virtual_to_panel},           {2, orient_if_calibration_rotated},
    {4, virtual_to_unrotated_panel}, {5, unrotated_panel_to_virtual}, {8, unorient_if_dynamic},
};

// The rectangle spanned by two mapped corners, far edges exclusive.
RECT span(POINT a, POINT b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, (a.x > b.x ? a.x : b.x) + 1,
            (a.y > b.y ? a.y : b.y) + 1};
}

// Mode 0.
RECT rect_panel_to_virtual(const CLXVideoDriver& d, const RECT& r) {
    RECT u = span(unrotate(d, {r.left, r.top}), unrotate(d, {r.right - 1, r.bottom - 1}));
    u = {u.left + d.RotOffsetX, u.top + d.RotOffsetY, u.right + d.RotOffsetX, u.bottom + d.RotOffsetY};
    if (d.Scaling)
        u = {scale(u.left, d.ScaleXDen, d.ScaleXNum), scale(u.top, d.ScaleYDen, d.ScaleYNum),
             scale_far(u.right, d.ScaleXDen, d.ScaleXNum), scale_far(u.bottom, d.ScaleYDen, d.ScaleYNum)};
    LONG left = d.ViewRect.left, top = d.ViewRect.top;
    return {left + u.left, top + u.top, left + u.right, top + u.bottom};
}

// Mode 1.
RECT rect_virtual_to_panel(const CLXVideoDriver& d, const RECT& r) {
    LONG left = d.ViewRect.left, top = d.ViewRect.top;
    RECT o{r.left - left, r.top - top, r.right - left, r.bottom - top};
    if (d.Scaling)
        o = {scale(o.left, d.ScaleXNum, d.ScaleXDen), scale(o.top, d.ScaleYNum, d.ScaleYDen),
             scale_far(o.right, d.ScaleXNum, d.ScaleXDen), scale_far(o.bottom, d.ScaleYNum, d.ScaleYDen)};
    o = {o.left - d.RotOffsetX, o.top - d.RotOffsetY, o.right - d.RotOffsetX, o.bottom - d.RotOffsetY};
    return span(rotate(d, {o.left, o.top}), rotate(d, {o.right - 1, o.bottom - 1}));
}

struct RectangleMode {
    ULONG mode;
    RECT (*map)(const CLXVideoDriver&, const RECT&);
};
constexpr RectangleMode kRectangleModes[] = {
    {0, rect_panel_to_virtual},
    {1, rect_virtual_to_panel},
};

template <class Mode, size_t N> const Mode* mode_for(const Mode (&modes)[N], ULONG mode) {
    for (const Mode& row : modes)
        if (row.mode == mode) return &row;
    return nullptr;
}

} // namespace

BOOL CLXVideoDriver::InitializeCoordinateTransformations() {
    TimedTransformLock hold(TransformLock);
    const LXVideoMode& physical = Config.PhysicalMode;
    LONG relative = static_cast<LONG>(Config.Orientation) - static_cast<LONG>(physical.Orientation);
    // A panel turned further than the virtual screen is the remaining turn the other way round.
    if (relative < 0) relative += 360;
    RelativeRotation = relative;

    bool panel_turned = physical.Orientation % 180 != 0;
    PanelWidth = static_cast<LONG>(panel_turned ? physical.Height : physical.Width);
    PanelHeight = static_cast<LONG>(panel_turned ? physical.Width : physical.Height);
    bool target_turned = static_cast<DWORD>(RelativeRotation) % 180 != 0;
    TargetWidth = static_cast<LONG>(target_turned ? physical.Height : physical.Width);
    TargetHeight = static_cast<LONG>(target_turned ? physical.Width : physical.Height);

    if (const OrientationRow* row = row_for(kOrientations, Config.Orientation)) {
        OrientXX = row->xx;
        OrientXY = row->xy;
        OrientYX = row->yx;
        OrientYY = row->yy;
        PanelOffsetX = offset_of(*this, row->panel_x);
        PanelOffsetY = offset_of(*this, row->panel_y);
        VirtualOffsetX = offset_of(*this, row->virtual_x);
        VirtualOffsetY = offset_of(*this, row->virtual_y);
    }
    if (const RotationRow* row = row_for(kRotations, static_cast<DWORD>(RelativeRotation))) {
        RotXX = row->xx;
        RotXY = row->xy;
        RotYX = row->yx;
        RotYY = row->yy;
        RotOffsetX = offset_of(*this, row->offset_x);
        RotOffsetY = offset_of(*this, row->offset_y);
    }

    // A zoom pair that leaves a ratio unset (x 3 without y 1 or 3, y 2 without x 1 or 2) gets 1/1.
    Ratio x{1, 1}, y{1, 1};
    switch (Config.ZoomX) {
    case 0:
        break;
    case LX_ZOOM_STRETCH:
    case LX_ZOOM_FIT_WIDTH:
        x = ratio(TargetWidth, static_cast<LONG>(Config.Width));
        if (Config.ZoomY == LX_ZOOM_FIT_WIDTH) y = x;
        break;
    case LX_ZOOM_FIT_HEIGHT:
        break; // follows the vertical ratio
    default:
        x = ratio(Config.ZoomX, 100);
    }
    switch (Config.ZoomY) {
    case 0:
        y = {1, 1};
        break;
    case LX_ZOOM_STRETCH:
    case LX_ZOOM_FIT_HEIGHT:
        y = ratio(TargetHeight, static_cast<LONG>(Config.Height));
        if (Config.ZoomX == LX_ZOOM_FIT_HEIGHT) x = y;
        break;
    case LX_ZOOM_FIT_WIDTH:
        break; // follows the horizontal ratio
    default:
        y = ratio(Config.ZoomY, 100);
    }
    ScaleXNum = x.num;
    ScaleXDen = x.den;
    ScaleYNum = y.num;
    ScaleYDen = y.den;
    Scaling = ScaleXNum != ScaleXDen || ScaleYNum != ScaleYDen;
    return TRUE;
}

BOOL CLXVideoDriver::TransformPoint(POINT* result, const POINT* point, ULONG mode) {
    if (!result || !point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    POINT p = *point;
    const PointMode* row = mode_for(kPointModes, mode);
    if (row) {
        TimedTransformLock hold(TransformLock);
        p = row->map(*this, p);
    }
    *result = p;
    return TRUE;
}

BOOL CLXVideoDriver::TransformRectangle(RECT* result, const RECT* rect, ULONG mode) {
    if (!result || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = *rect;
    const RectangleMode* row = mode_for(kRectangleModes, mode);
    if (row) {
        TimedTransformLock hold(TransformLock);
        r = row->map(*this, r);
    }
    *result = r;
    return TRUE;
}

// GWES's rectangles, the same four values.
BOOL CLXVideoDriver::TransformRectangle(RECTL* result, const RECTL* rect, ULONG mode) {
    if (!result || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r{rect->left, rect->top, rect->right, rect->bottom};
    TransformRectangle(&r, &r, mode);
    *result = {r.left, r.top, r.right, r.bottom};
    return TRUE;
}

BOOL CLXVideoDriver::InitializeView() {
    LXLockGuard guard(TransformLock);
    InitializeCoordinateTransformations();
    LONG width = static_cast<LONG>(Config.Width);
    LONG height = static_cast<LONG>(Config.Height);
    LONG view_width = scale_far(TargetWidth, ScaleXDen, ScaleXNum);
    LONG view_height = scale_far(TargetHeight, ScaleYDen, ScaleYNum);
    ViewRect = {0, 0, width < view_width ? width : view_width, height < view_height ? height : view_height};

    UpdateScrollRect();

    FullView = ViewRect.right == width && ViewRect.bottom == height;
    auto shrinks = [](DWORD extent, LONG num, LONG den, LONG target) {
        return static_cast<ULONGLONG>(extent) * static_cast<DWORD>(num) / static_cast<DWORD>(den) <
               static_cast<DWORD>(target);
    };
    ShrinkX = shrinks(Config.Width, ScaleXNum, ScaleXDen, TargetWidth);
    ShrinkY = shrinks(Config.Height, ScaleYNum, ScaleYDen, TargetHeight);
    return TRUE;
}
