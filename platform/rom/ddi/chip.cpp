/*
 * Answers the output's escapes, working on the one ChipOutput in the driver's state. The calls
 * build on each other: the power must be on before a size can be reserved, a bitmap is made only
 * in exactly the reserved size, and a mode is set only while that bitmap exists. Switching off
 * drops the reservation and the monitor's mode but leaves the bitmap recorded until it is
 * forgotten. The escape handlers return 1 for success and 0, with the last error set, for failure.
 */
#include "chip.h"

#include "surface.h"

#include <cehost/gwes.h>
#include <cehost/monitor.h>
#include <cehost/profile.h>

#include <algorithm>
#include <cstring>

namespace ddi {
namespace {

constexpr ULONG kOutputBpp = 16;
constexpr ULONG kModeWords = 13;
constexpr ULONG kModeOnWord = 3;
constexpr ULONG kPowerWords = 3;

ChipOutput& output() {
    return driver().chip;
}

ULONG refuse(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copied bytewise, as the caller's buffer may have any alignment; bytes beyond the word stay as
// they were.
template <class Word> ULONG write_word(ULONG out_size, PVOID out, Word word) {
    if (!out || out_size < sizeof word) return refuse(ERROR_INVALID_PARAMETER);
    std::memcpy(out, &word, sizeof word);
    return 1;
}

ULONG descriptor(Pdev* pdev, ULONG out_size, PVOID out) {
    if (!pdev) return refuse(ERROR_INVALID_PARAMETER);
    // A DWORD on the device; an address is never cut short.
    return write_word(out_size, out, reinterpret_cast<uintptr_t>(&pdev->descriptor));
}

ULONG descriptor_size(ULONG out_size, PVOID out) {
    return write_word(out_size, out, ULONG(sizeof(SURFOBJ)));
}

// {on, off, state}: on switches the output on when a monitor is plugged in, off switches it off;
// the state comes back in the last word.
ULONG power(ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
    ULONG words[kPowerWords] = {};
    if (!in || in_size < sizeof words) return refuse(ERROR_INVALID_PARAMETER);
    std::memcpy(words, in, sizeof words);
    ChipOutput& o = output();
    // Off is taken before on, so a record with both set ends switched on if a monitor is there.
    // With both zero the state is only reported: {0, 0, x} gives {0, 0, 1} while the output is on.
    if (words[1]) o.on = false;
    if (words[0]) o.on = cehost::chip_monitor() >= 0;
    if (!o.on) {
        o.reserved = {};
        if (cehost::chip_monitor() >= 0) cehost::clear_monitor_mode(cehost::chip_monitor());
    }
    words[2] = o.on ? 1 : 0;
    if (out && out_size >= sizeof words) std::memcpy(out, words, sizeof words);
    return 1;
}

ULONG reserve(ULONG in_size, PVOID in) {
    ULONG size = 0;
    if (!in || in_size < sizeof size) return refuse(ERROR_INVALID_PARAMETER);
    std::memcpy(&size, in, sizeof size);
    // Width is in the low half, height in the high half: 0x01E00280 asks for 640 x 480.
    LONG width = LONG(size & 0xFFFF), height = LONG(size >> 16);
    int monitor = cehost::chip_monitor();
    cehost::MonitorScreen most = cehost::monitor_limits(monitor);
    ChipOutput& o = output();
    if (!o.on || width == 0 || height == 0 || width > most.width || height > most.height ||
        most.bpp < int(kOutputBpp))
        return refuse(ERROR_NOT_SUPPORTED);
    o.reserved = {width, height};
    return 1;
}

ULONG set_mode(ULONG in_size, PVOID in) {
    ULONG words[kModeWords] = {};
    if (!in || in_size < sizeof words) return refuse(ERROR_INVALID_PARAMETER);
    std::memcpy(words, in, sizeof words);
    ChipOutput& o = output();
    int monitor = cehost::chip_monitor();
    if (monitor < 0) return refuse(ERROR_NOT_READY);
    // Only this word of the record is used. Zero stops the scan-out, which needs neither power nor
    // a bitmap; otherwise the size comes from the bitmap.
    if (!words[kModeOnWord]) {
        cehost::clear_monitor_mode(monitor);
        return 1;
    }
    // Scanning out needs the reserved surface and its bitmap.
    if (!o.on || !o.bitmap) return refuse(ERROR_NOT_READY);
    SIZEL size = o.bitmap->so.sizlBitmap;
    if (!cehost::set_monitor_mode(monitor, size.cx, size.cy, int(kOutputBpp)))
        return refuse(ERROR_NOT_SUPPORTED);
    return 1;
}

} // namespace

bool has_chip() {
    return !cehost::current_profile().chip_driver().empty();
}

// An empty result means the code is not one of these, which differs from 0, a known escape that
// failed. Unknown codes leave before the log is written.
std::optional<ULONG> chip_escape(Pdev* pdev, ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
    // What the caller sent: the power record comes back in the same buffer.
    ULONG sent[kModeWords] = {};
    ULONG sent_size = in ? std::min<ULONG>(in_size, sizeof sent) : 0;
    if (sent_size) std::memcpy(sent, in, sent_size);
    ULONG result = 0;
    switch (code) {
    case DRVESC_CHIP_DESCRIPTOR:
        result = descriptor(pdev, out_size, out);
        break;
    case DRVESC_CHIP_DESCRIPTOR_SIZE:
        result = descriptor_size(out_size, out);
        break;
    case DRVESC_CHIP_OUTPUT_MODE:
        result = set_mode(in_size, in);
        break;
    case DRVESC_CHIP_OUTPUT_SURFACE:
        result = reserve(in_size, in);
        break;
    case DRVESC_CHIP_OUTPUT_POWER:
        result = power(in_size, in, out_size, out);
        break;
    default:
        return std::nullopt;
    }
    // They come from the product straight through the driver's table, never through GDI: the
    // device's escape log hears of them here.
    cehost::record_escape(code, int(sent_size), sent_size ? sent : nullptr, int(result));
    return result;
}

DeviceSurface* chip_bitmap(Pdev* pdev, SIZEL size, ULONG format) {
    ChipOutput& o = output();
    // One bitmap at a time: a second request gets null until the first is forgotten.
    if (!o.on || o.bitmap || size.cx != o.reserved.cx || size.cy != o.reserved.cy ||
        bpp_of_format(format) != int(kOutputBpp))
        return nullptr;
    size_t bytes = 0;
    BYTE* memory = cehost::monitor_memory(cehost::chip_monitor(), bytes);
    LONG stride = cehw::row_bytes(size.cx, int(kOutputBpp));
    // The product is taken in 64 bits so that a large size cannot wrap round and seem to fit.
    if (!memory || uint64_t(stride) * uint64_t(size.cy) > bytes) return nullptr;
    auto* s = static_cast<DeviceSurface*>(LocalAlloc(LPTR, sizeof(DeviceSurface)));
    if (!s) return nullptr;
    describe_bitmap(*s, pdev, size, format, memory, stride);
    o.bitmap = s;
    return s;
}

bool forget_chip_bitmap(DeviceSurface* bitmap) {
    ChipOutput& o = output();
    // Null is turned away first, since it would equal o.bitmap when no bitmap exists. The
    // reservation stays, so a bitmap of the same size can be made again.
    if (!bitmap || bitmap != o.bitmap) return false;
    o.bitmap = nullptr;
    LocalFree(bitmap);
    return true;
}

} // namespace ddi
