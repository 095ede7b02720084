// The handheld's input hardware: the touch controller under the glass, the keys and the USB
// mouse. The host feeds them; the device's drivers attach to them.
#include <cehost/hardware.h>
#include <cehost/input.h>

#include <mutex>

namespace cehost {
namespace {

// The controller's raw scale: a glass pixel is 15 counts across from count 150, and 11 counts
// up from count 3900 at the top row (its y axis runs bottom to top).
constexpr LONG kRawLeft = 150;
constexpr LONG kRawPerPixelX = 15;
constexpr LONG kRawTop = 3900;
constexpr LONG kRawPerPixelY = -11;

// One lock guards all the fields. Each sink is set and read together with its context under it, so
// a caller never pairs a new sink with an old context.
struct Hardware {
    std::mutex lock;
    StylusSink stylus = nullptr;
    void* stylus_context = nullptr;
    KeySink keys = nullptr;
    void* keys_context = nullptr;
    bool pressed = false;
    RawPoint at{};
    MouseSink mouse = nullptr;
    void* mouse_context = nullptr;
    int mouse_dx = 0;
    int mouse_dy = 0;
};

Hardware& hardware() {
    static Hardware h;
    return h;
}

// The sink is copied under the lock but called after it is let go: a sink that calls stylus_sample
// takes the same mutex, which is not recursive.
void report(bool down, RawPoint raw) {
    Hardware& h = hardware();
    StylusSink sink;
    void* context;
    {
        std::lock_guard guard(h.lock);
        h.pressed = down;
        h.at = raw;
        sink = h.stylus;
        context = h.stylus_context;
    }
    if (down) note_user_activity();
    if (sink) sink(context, down, raw);
}

} // namespace

// Pixel (10, 20) gives 150 + 15 * 10 = 300 and 3900 - 11 * 20 = 3680. Nothing is clamped, so a
// position off the glass gives counts outside its range.
RawPoint stylus_raw(int x, int y) {
    return {kRawLeft + kRawPerPixelX * x, kRawTop + kRawPerPixelY * y};
}

void stylus_press(int x, int y) {
    report(true, stylus_raw(x, y));
}

void stylus_move(int x, int y) {
    // A move with the pen up is dropped. stylus_pressed lets go of the lock before report takes it
    // again.
    if (stylus_pressed()) report(true, stylus_raw(x, y));
}

void stylus_release() {
    Hardware& h = hardware();
    RawPoint at;
    {
        std::lock_guard guard(h.lock);
        // A release without a press reports nothing. Otherwise the report repeats the last point,
        // as a release brings no position of its own.
        if (!h.pressed) return;
        at = h.at;
    }
    report(false, at);
}

bool stylus_pressed() {
    Hardware& h = hardware();
    std::lock_guard guard(h.lock);
    return h.pressed;
}

void key_press(UINT virtual_key, bool down) {
    Hardware& h = hardware();
    KeySink sink;
    void* context;
    {
        std::lock_guard guard(h.lock);
        sink = h.keys;
        context = h.keys_context;
    }
    if (sink) sink(context, virtual_key, down);
}

void mouse_motion(int dx, int dy) {
    Hardware& h = hardware();
    MouseSink sink;
    void* context;
    {
        std::lock_guard guard(h.lock);
        // Motion adds up until take_mouse_motion fetches it, and the sink is only told that there
        // is some. Motions (3, 0) and (2, -1) before one fetch come out as (5, -1).
        h.mouse_dx += dx;
        h.mouse_dy += dy;
        sink = h.mouse;
        context = h.mouse_context;
    }
    if (sink) sink(context);
}

void attach_mouse(MouseSink sink, void* context) {
    Hardware& h = hardware();
    std::lock_guard guard(h.lock);
    h.mouse = sink;
    h.mouse_context = context;
}

bool take_mouse_motion(int& dx, int& dy) {
    Hardware& h = hardware();
    std::lock_guard guard(h.lock);
    dx = h.mouse_dx;
    dy = h.mouse_dy;
    // Cleared under the same lock as the read, so motion that arrives later counts for the next
    // call and none is lost or taken twice.
    h.mouse_dx = h.mouse_dy = 0;
    return dx != 0 || dy != 0;
}

void attach_stylus(StylusSink sink, void* context) {
    Hardware& h = hardware();
    std::lock_guard guard(h.lock);
    h.stylus = sink;
    h.stylus_context = context;
}

bool stylus_sample(RawPoint* at) {
    Hardware& h = hardware();
    std::lock_guard guard(h.lock);
    // With the pen up the caller's point is left as it was. A null pointer asks only whether the
    // pen is down.
    if (h.pressed && at) *at = h.at;
    return h.pressed;
}

void attach_keys(KeySink sink, void* context) {
    Hardware& h = hardware();
    std::lock_guard guard(h.lock);
    h.keys = sink;
    h.keys_context = context;
}

} // namespace cehost
