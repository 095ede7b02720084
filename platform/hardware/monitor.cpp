// External monitors: memory made from the profile at boot, large enough for the profile's mode, laid
// out anew by each mode the vendor driver sets, and read through the monitor's palette.
#include "pixels.h"
#include "../kernel/image_files.h"

#include <cehost/device.h>
#include <cehost/image.h>
#include <cehost/monitor.h>
#include <cehost/profile.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace cehost {
namespace {

constexpr int kMonitorOrder = 25;
// Where the build keeps the adapters' driver files, apart from the device's own \Windows.
constexpr const char* kVendorFolder = "device/vendor";

struct Monitor {
    MonitorProfile profile;
    // The screen's pixels point into this buffer, so it keeps its size from start to stop; a
    // resize would leave them dangling.
    std::vector<BYTE> memory; // the profile's mode at its depth: every mode fits
    MonitorScreen screen;     // width 0: dark
    std::array<uint32_t, 256> palette{};
    bool powered = true;
};

struct MonitorState {
    std::mutex lock; // modes, palettes and power against the host looking at the monitors
    std::vector<Monitor> monitors;
};

MonitorState& state() {
    static auto* s = new MonitorState; // device threads may draw until the host exits
    return *s;
}

// Folds only the letters A to Z, whatever the host's locale.
char lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char(c - u'A' + 'a') : char(c);
}

bool same_name(const std::string& a, const std::u16string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char16_t y) {
               return lower(char16_t(x)) == lower(y);
           });
}

// Null for a negative or too large index. The pointer holds only while the caller keeps the lock,
// since stopping or restarting the monitors destroys the elements.
Monitor* find(MonitorState& s, int index) {
    return index >= 0 && size_t(index) < s.monitors.size() ? &s.monitors[size_t(index)] : nullptr;
}

// Copies the vendor driver of ADAPTER into the image's \Windows unless it is there already.
bool lay_driver(const std::string& adapter, std::string& reason) {
    fs::path from = fs::path(build_dir()) / kVendorFolder / adapter;
    // With an error code the file test reports a missing path as false instead of throwing.
    std::error_code ec;
    if (build_dir().empty() || !fs::is_regular_file(from, ec)) {
        reason = "no vendor driver " + adapter + " in " + (fs::path(build_dir()) / kVendorFolder).string();
        return false;
    }
    std::string windows = image_root() + "/Windows";
    ce::kernel::Fd root(::open(image_root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ce::kernel::Fd folder = root
                                ? ce::kernel::open_image_folder(root.get(), "Windows", windows, false, reason)
                                : ce::kernel::Fd();
    if (!root) reason = ce::kernel::image_error(image_root(), errno);
    bool copied = false;
    if (folder && ce::kernel::lay_image_file(from.string(), folder.get(), adapter, windows + "/" + adapter,
                                             copied, reason))
        return true;
    // REASON already holds the detail from whichever step failed; this puts the driver's name in
    // front of it.
    reason = "cannot lay " + adapter + " into the image: " + reason;
    return false;
}

uint32_t decode(const Monitor& m, uint32_t value) {
    return cehw::seen_rgb(m.screen.bpp, value, m.palette);
}

// The caller holds the lock and has checked X and Y against the current mode. A monitor without a
// mode or without power reads as black, before its memory is touched.
uint32_t seen(const Monitor& m, int x, int y) {
    if (!m.screen.pixels || !m.powered) return 0;
    const BYTE* row = m.screen.pixels + size_t(y) * size_t(m.screen.stride);
    return decode(m, cehw::pixel_access(m.screen.bpp)->get(row, x));
}

} // namespace

// Builds the whole list locally and installs it under the lock as the last step, so a failure
// leaves the current monitors as they were. Drivers already laid into the image by then stay
// there. The file work runs without the lock.
bool start_monitors(std::string& reason) {
    const Profile& profile = current_profile();
    std::vector<Monitor> made;
    for (size_t i = 0; i < profile.monitors.size(); ++i) {
        const MonitorProfile& p = profile.monitors[i];
        std::string name = "monitor " + std::to_string(i + 1) + ": ";
        if (p.width <= 0 || p.height <= 0 || !cehw::pixel_access(p.bpp)) {
            reason = name + "the hardware cannot be " + std::to_string(p.width) + " x " +
                     std::to_string(p.height) + " x " + std::to_string(p.bpp);
            return false;
        }
        // The size is held in 64 bits and compared with the limit before it is narrowed to size_t
        // and allocated.
        uint64_t bytes = cehw::screen_bytes(p.width, p.height, p.bpp);
        if (bytes > cehw::kMostScreenBytes) {
            reason =
                name + "its memory would be " + std::to_string(bytes) + " bytes, more than the hardware has";
            return false;
        }
        if (!lay_driver(p.adapter, reason)) {
            reason = name + reason;
            return false;
        }
        Monitor m;
        m.profile = p;
        m.memory.assign(size_t(bytes), 0);
        made.push_back(std::move(m));
    }
    // The panel's chip brings its own driver, with or without a monitor on its output.
    std::string chip = profile.chip_driver();
    if (!chip.empty() && !lay_driver(chip, reason)) return false;
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    s.monitors = std::move(made);
    return true;
}

void stop_monitors() {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    // Frees the pixel memory, so pointers from monitor_memory and monitor_screen are good only
    // until here.
    s.monitors.clear();
}

void register_monitors() {
    device().add_subsystem(kMonitorOrder, "monitors", start_monitors, [](std::string&) {
        stop_monitors();
        return true;
    });
}

int monitor_count() {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    return int(s.monitors.size());
}

int monitor_of_adapter(const std::u16string& adapter) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    // The first match wins: when two monitors share an adapter, the lower index is returned.
    for (size_t i = 0; i < s.monitors.size(); ++i)
        if (same_name(s.monitors[i].profile.adapter, adapter)) return int(i);
    return -1;
}

// Gives -1 both when the chip has no driver and when no monitor uses it. monitor_of_adapter takes
// the lock itself, and the mutex is not recursive, so this must not be called with the lock held.
int chip_monitor() {
    std::string chip = current_profile().chip_driver();
    return chip.empty() ? -1 : monitor_of_adapter(std::u16string(chip.begin(), chip.end()));
}

// The address stays the same across mode changes, because every mode is laid out from the start of
// the one buffer. An unknown index gives null and 0 bytes.
BYTE* monitor_memory(int index, size_t& bytes) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    Monitor* m = find(s, index);
    bytes = m ? m->memory.size() : 0;
    return m ? m->memory.data() : nullptr;
}

MonitorScreen monitor_limits(int index) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    const Monitor* m = find(s, index);
    if (!m) return {};
    const MonitorProfile& p = m->profile;
    // Describes the largest mode, not the current one, hence the null pixels.
    return MonitorScreen{p.width, p.height, p.bpp, cehw::row_bytes(p.width, p.bpp), nullptr};
}

bool set_monitor_mode(int index, int width, int height, int bpp) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    Monitor* m = find(s, index);
    const MonitorProfile* p = m ? &m->profile : nullptr;
    // Width, height and depth are each held to the profile, not just their product: on a 1024 x
    // 768 monitor 1280 x 480 is refused although it has fewer pixels. A refusal leaves the current
    // mode untouched.
    if (!p || width <= 0 || height <= 0 || width > p->width || height > p->height || bpp > p->bpp ||
        !cehw::pixel_access(bpp))
        return false;
    // The stride follows the new width, not the profile's, so a narrower mode packs its rows
    // closer together.
    m->screen = MonitorScreen{width, height, bpp, cehw::row_bytes(width, bpp), m->memory.data()};
    // Old pixels would be scrambled under the new stride and depth, so the whole buffer is
    // blanked, including what lies beyond this mode. The palette and power start afresh too, which
    // discards colours set before the mode.
    std::fill(m->memory.begin(), m->memory.end(), BYTE(0));
    m->palette = cehw::default_palette(bpp);
    m->powered = true;
    return true;
}

void clear_monitor_mode(int index) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    // Only the description goes: the memory, palette and power flag stay, and the null pixels make
    // the monitor read as dark.
    if (Monitor* m = find(s, index)) m->screen = MonitorScreen{};
}

MonitorScreen monitor_screen(int index) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    const Monitor* m = find(s, index);
    return m ? m->screen : MonitorScreen{};
}

void set_monitor_palette(int index, int first, int count, const uint32_t* rgb) {
    if (!rgb || first < 0 || count <= 0) return;
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    Monitor* m = find(s, index);
    if (!m) return;
    // Entries past 255 are dropped: FIRST 250 with COUNT 10 sets 250 to 255 and ignores the last
    // four colours. The mask keeps the low 24 bits of each.
    for (int i = 0; i < count && first + i < 256; ++i)
        m->palette[size_t(first + i)] = rgb[i] & 0xFFFFFF;
}

void set_monitor_power(int index, bool on) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    // The picture is kept while the power is off, so turning it on again shows whatever the memory
    // holds then.
    if (Monitor* m = find(s, index)) m->powered = on;
}

std::vector<uint32_t> monitor_rgb(int index, int& width, int& height) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    const Monitor* m = find(s, index);
    if (!m) {
        width = height = 0;
        return {};
    }
    // Dark here means no mode is set, and the picture takes the profile's size. A monitor that has
    // a mode but no power keeps the mode's size and comes out black through seen().
    bool dark = !m->screen.pixels;
    width = dark ? m->profile.width : m->screen.width;
    height = dark ? m->profile.height : m->screen.height;
    std::vector<uint32_t> out(size_t(width) * size_t(height), 0);
    if (dark) return out;
    // The lock is held for the whole picture, so the mode and palette cannot change between two
    // rows.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[size_t(y) * size_t(width) + size_t(x)] = seen(*m, x, y);
    return out;
}

uint32_t monitor_pixel(int index, int x, int y) {
    MonitorState& s = state();
    std::lock_guard guard(s.lock);
    const Monitor* m = find(s, index);
    // Without a mode the width and height are 0, so every position falls outside and reads as 0,
    // the same value as black.
    if (!m || x < 0 || y < 0 || x >= m->screen.width || y >= m->screen.height) return 0;
    return seen(*m, x, y);
}

} // namespace cehost
