#include "display.h"

#include "engine_callbacks.h"
#include "window_frame.h"

#include <ce/escape.h>
#include <ce/kernel.h>
#include <cehost/profile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace gwes {
namespace {

// What GWES tells a driver about itself.
constexpr ULONG kEngineVersion = DDI_ENGINE_VERSION_5;
constexpr ULONG kTableSize = DRVENABLEDATA_SIZE_5;
constexpr DWORD kMonitors = 1;

// The smallest mode record GWES can read the size and depth from.
constexpr size_t kMinimumModeSize = offsetof(DEVMODEW, dmDisplayFlags);

// The records as the running system knows them: DEVMODEW grew in 4.0, GDIINFO in 5.0.
WORD devmode_size() {
    return cehost::current_profile().system.major >= 4 ? DEVMODEW_SIZE_4 : DEVMODEW_SIZE_3;
}
ULONG gdiinfo_size() {
    return cehost::current_profile().system.major >= 5 ? GDIINFO_SIZE_5 : GDIINFO_SIZE_4;
}

std::string hex(ULONG value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The entries GWES cannot run a display without, by name for the log.
struct RequiredEntry {
    const char* name;
    size_t offset;
};
constexpr RequiredEntry kRequiredEntries[] = {
    {"DrvEnablePDEV", offsetof(DRVENABLEDATA, DrvEnablePDEV)},
    {"DrvDisablePDEV", offsetof(DRVENABLEDATA, DrvDisablePDEV)},
    {"DrvEnableSurface", offsetof(DRVENABLEDATA, DrvEnableSurface)},
    {"DrvDisableSurface", offsetof(DRVENABLEDATA, DrvDisableSurface)},
    {"DrvGetModes", offsetof(DRVENABLEDATA, DrvGetModes)},
};

bool has_entry(const DRVENABLEDATA& table, size_t offset) {
    void* entry;
    std::memcpy(&entry, reinterpret_cast<const BYTE*>(&table) + offset, sizeof entry);
    return entry != nullptr;
}

} // namespace

std::unique_ptr<Display> Display::open(const std::u16string& name, std::string& why) {
    std::unique_ptr<Display> display(new Display);
    display->name_ = name;
    if (!display->enable(why)) return nullptr; // the destructor undoes what was done
    return display;
}

Display::~Display() {
    if (screen_) table_.DrvDisableSurface(pdev_);
    if (pdev_) table_.DrvDisablePDEV(pdev_);
    if (module_) FreeLibrary(module_);
}

bool Display::enable(std::string& why) {
    module_ = LoadDriver(name_.c_str());
    if (!module_) {
        why = "cannot be loaded (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return enable_chain(why);
}

// DisplayInit to DrvEnableSurface, over the loaded driver.
bool Display::enable_chain(std::string& why) {
    if (auto init = reinterpret_cast<PFN_DisplayInit>(GetProcAddressW(module_, u"DisplayInit"))) {
        if (!init(nullptr, kMonitors)) {
            why = "DisplayInit failed";
            return false;
        }
    }
    auto enable_driver = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddressW(module_, u"DrvEnableDriver"));
    if (!enable_driver) {
        why = "has no DrvEnableDriver";
        return false;
    }
    callbacks_ = engine_callbacks();
    table_ = DRVENABLEDATA{};
    if (!enable_driver(kEngineVersion, kTableSize, &table_, &callbacks_)) {
        why = "DrvEnableDriver refused engine version " + hex(kEngineVersion);
        return false;
    }
    for (const RequiredEntry& entry : kRequiredEntries) {
        if (!has_entry(table_, entry.offset)) {
            why = std::string("its table has no ") + entry.name;
            return false;
        }
    }
    if (!take_mode(why)) return false;

    std::memset(&gdi_, 0, sizeof gdi_);
    std::memset(&dev_info_, 0, sizeof dev_info_);
    pdev_ = table_.DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(mode_.data()), nullptr, 0, nullptr,
                                 gdiinfo_size(), reinterpret_cast<ULONG*>(&gdi_), sizeof dev_info_,
                                 &dev_info_, handle(), nullptr, module_);
    if (!pdev_) {
        why = "DrvEnablePDEV failed";
        return false;
    }
    set_frame_log_pixels(gdi_.ulLogPixelsX, gdi_.ulLogPixelsY);
    screen_ = reinterpret_cast<SURFOBJ*>(table_.DrvEnableSurface(pdev_));
    if (!screen_) {
        why = "DrvEnableSurface failed";
        return false;
    }
    choose_screen_format();
    if (!format_.valid()) {
        why = "its screen has no format GWES can draw (" + std::to_string(format_.bpp) + " bits)";
        return false;
    }
    if (format_.indexed && (gdi_.flRaster & RC_PALETTE) && table_.DrvSetPalette) {
        palette_ = EnginePalette::of_format(format_);
        table_.DrvSetPalette(pdev_, palette_->get(), 0, 0, ULONG(format_.palette.size()));
    }
    return true;
}

LONG Display::turn(DWORD code, std::string& why) {
    if (!table_.DrvEscape) return DISP_CHANGE_BADMODE;
    // The rotation code travels in the input-size argument.
    LONG turned = LONG(table_.DrvEscape(pdev_, screen_, DRVESC_SETSCREENROTATION, code, nullptr, 0, nullptr));
    if (turned != DISP_CHANGE_SUCCESSFUL) return turned;
    table_.DrvDisableSurface(pdev_);
    screen_ = nullptr;
    table_.DrvDisablePDEV(pdev_);
    pdev_ = nullptr;
    palette_.reset();
    // A driver may let go of what it drives with its PDEV, so the chain starts again from
    // DisplayInit, over the same loaded module.
    return enable_chain(why) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
}

// The first mode of the driver's list, as a record of the size this system knows, followed by
// the driver's own extra bytes.
bool Display::take_mode(std::string& why) {
    ULONG size = table_.DrvGetModes(module_, 0, nullptr);
    if (size < kMinimumModeSize) {
        why = "DrvGetModes reports no modes";
        return false;
    }
    std::vector<BYTE> modes(size);
    ULONG filled = table_.DrvGetModes(module_, size, reinterpret_cast<DEVMODEW*>(modes.data()));
    if (filled < kMinimumModeSize || filled > size) {
        why = "DrvGetModes failed to fill its list";
        return false;
    }
    DEVMODEW first;
    std::memset(&first, 0, sizeof first);
    std::memcpy(&first, modes.data(), std::min<size_t>(filled, sizeof first));
    size_t record = first.dmSize, extra = first.dmDriverExtra;
    if (record < kMinimumModeSize || record + extra > filled) {
        why = "DrvGetModes gave a mode of " + std::to_string(record) + " bytes";
        return false;
    }
    WORD own = devmode_size();
    mode_.assign(own + extra, 0);
    std::memcpy(mode_.data(), modes.data(), std::min<size_t>(record, own));
    std::memcpy(mode_.data() + own, modes.data() + record, extra);
    auto* mode = reinterpret_cast<DEVMODEW*>(mode_.data());
    mode->dmSize = own;
    if (own < sizeof(DEVMODEW)) mode->dmFields &= ~DM_DISPLAYORIENTATION;
    width_ = LONG(first.dmPelsWidth);
    height_ = LONG(first.dmPelsHeight);
    if (width_ <= 0 || height_ <= 0) {
        why = "its first mode has no size";
        return false;
    }
    return true;
}

// The driver's own format when it describes the screen's depth. A driver can report one depth
// for its screen and the bit fields of another (a virtual screen over a panel of its own depth
// passes the panel's masks on): GWES then draws in the standard format of the screen's depth.
void Display::choose_screen_format() {
    int bpp = bpp_of_format(screen_->iBitmapFormat);
    if (bpp == 0) bpp = int(reinterpret_cast<const DEVMODEW*>(mode_.data())->dmBitsPerPel);
    format_ = PixelFormat::standard(bpp);
    PixelFormat own;
    if (EnginePalette* palette = EnginePalette::find(dev_info_.hpalDefault)) {
        own = palette->format(bpp);
    } else if (bpp >= 16 && table_.DrvGetMasks) {
        if (const ULONG* masks = table_.DrvGetMasks(pdev_))
            own = PixelFormat::bitfields(bpp, masks[0], masks[1], masks[2]);
    }
    if (own.valid() && own.fits_depth()) format_ = std::move(own);
}

ULONG Display::realize(const PixelFormat& format, COLORREF colour) const {
    colour &= 0xFFFFFF;
    if (!table_.DrvRealizeColor) return format.pixel(colour);
    std::vector<ULONG> entries = format.entries();
    return table_.DrvRealizeColor(format.palette_type(), ULONG(entries.size()), entries.data(), colour);
}

} // namespace gwes
