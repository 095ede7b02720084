// The counted fault points: one countdown and one count per point, and the thread they watch.
#include "faults.h"
#include "storage_text.h"

#include <cehost/image.h>
#include <cehost/registry.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace ce::kernel {
namespace {

// Counts the calls that reach each fault point and makes a chosen one fail. fail_next arms a
// point's countdown, fault_fires advances it, and fault_count reads how many calls were seen. The
// counters and the watched thread live in one shared object, and its mutex is held for each access
// to them.
constexpr size_t kPoints = static_cast<size_t>(cehost::FaultPoint::Thread) + 1; // the last one

struct Counter {
    unsigned countdown = 0; // 0: off
    unsigned count = 0;
};

struct Points {
    std::mutex lock;
    std::array<Counter, kPoints> counters;
    std::optional<std::thread::id> watched; // none: every thread
};

Points& points() {
    static auto* p = new Points;
    return *p;
}

// Call with the lock of P held; POINT is used as an index without a range check.
Counter& counter(Points& p, cehost::FaultPoint point) {
    return p.counters[static_cast<size_t>(point)];
}

// Whether the file NAME is BASE or one of its variants "BASE.*", without regard to case.
bool is_variant(std::u16string_view name, std::u16string_view base) {
    if (name.size() < base.size() || !equal_nocase(name.substr(0, base.size()), base)) return false;
    return name.size() == base.size() || name[base.size()] == u'.';
}

} // namespace

bool fault_fires(cehost::FaultPoint point) {
    auto& p = points();
    std::lock_guard g(p.lock);
    // Calls from other threads neither count nor move the countdown.
    if (p.watched && *p.watched != std::this_thread::get_id()) return false;
    Counter& c = counter(p, point);
    ++c.count;
    // With a countdown of 2 the first call leaves 1, the second reaches 0 and fires, and later
    // ones find it off. Testing for 0 first keeps the unsigned value from wrapping.
    return c.countdown != 0 && --c.countdown == 0;
}

} // namespace ce::kernel

namespace cehost {

void fail_next(FaultPoint point, unsigned n) {
    auto& p = ce::kernel::points();
    std::lock_guard g(p.lock);
    ce::kernel::counter(p, point).countdown = n;
}

unsigned fault_count(FaultPoint point) {
    auto& p = ce::kernel::points();
    std::lock_guard g(p.lock);
    return ce::kernel::counter(p, point).count;
}

void reset_fault_counts() {
    auto& p = ce::kernel::points();
    std::lock_guard g(p.lock);
    for (auto& c : p.counters)
        c.count = 0;
}

void count_only_this_thread(bool on) {
    auto& p = ce::kernel::points();
    std::lock_guard g(p.lock);
    if (on)
        p.watched = std::this_thread::get_id();
    else
        p.watched.reset();
}

int remove_module_from_image(const std::u16string& base) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    // An empty root would turn the path below into a relative "Windows" folder.
    if (image_root().empty()) return 0;
    fs::path folder = fs::path(image_root()) / "Windows";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!ce::kernel::is_variant(it->path().filename().u16string(), base)) continue;
        // Kept apart from ec, so a file that cannot be removed does not end the loop.
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

void clear_faults() {
    {
        auto& p = ce::kernel::points();
        std::lock_guard g(p.lock);
        p.counters = {};
        p.watched.reset();
    }
    // These take the registry lock themselves, so the fault lock is released first.
    clear_read_only_key();
    unlimit_registry_room();
    fail_registry_writes(false);
}

} // namespace cehost
