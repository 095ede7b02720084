// The display: a display driver that GWES loaded and enabled, with what its enable chain gave
// back (the entry table, PDEV, modes, capabilities and the screen surface).
#pragma once

#include "engine_palette.h"
#include "pixel_format.h"

#include <ce/ddi.h>

#include <memory>
#include <string>
#include <vector>

namespace gwes {

class Display {
  public:
    // Loads NAME with LoadDriver and runs DisplayInit, DrvEnableDriver, DrvGetModes, DrvEnablePDEV
    // and DrvEnableSurface. On failure WHY says which step failed, whatever was enabled is
    // disabled again and the driver is unloaded.
    static std::unique_ptr<Display> open(const std::u16string& name, std::string& why);
    // DrvDisableSurface, DrvDisablePDEV, FreeLibrary.
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    const std::u16string& driver_name() const { return name_; }
    const DRVENABLEDATA& table() const { return table_; }
    DHPDEV pdev() const { return pdev_; }
    HDEV handle() const { return reinterpret_cast<HDEV>(const_cast<Display*>(this)); }
    SURFOBJ* screen() const { return screen_; }
    const PixelFormat& screen_format() const { return format_; }
    LONG width() const { return width_; }
    LONG height() const { return height_; }
    int bpp() const { return format_.bpp; }
    const GDIINFO& gdi_info() const { return gdi_; }

    // Turns the screen with the driver's rotation escape to rotation CODE (DMDO_*), then enables
    // the PDEV and the screen again at the size the driver now reports. Returns the escape's
    // DISP_CHANGE_* result when it refused; on a failed re-enable WHY says why and the display is
    // left without a screen (the device has no display until the next reset).
    LONG turn(DWORD code, std::string& why);
    bool has_screen() const { return screen_ != nullptr; }

    // COLOUR as a pixel value of FORMAT: the driver's DrvRealizeColor when it has one.
    ULONG realize(const PixelFormat& format, COLORREF colour) const;

  private:
    Display() = default;
    bool enable(std::string& why);
    bool enable_chain(std::string& why);
    bool take_mode(std::string& why);
    void choose_screen_format();

    std::u16string name_;
    HMODULE module_ = nullptr;
    DRVENABLEDATA table_{};
    ENGCALLBACKS callbacks_{}; // the driver may patch its copy
    std::vector<BYTE> mode_;   // the DEVMODEW handed to DrvEnablePDEV, with the driver's extra bytes
    GDIINFO gdi_{};
    DEVINFO dev_info_{};
    DHPDEV pdev_ = nullptr;
    SURFOBJ* screen_ = nullptr;
    PixelFormat format_;
    std::unique_ptr<EnginePalette> palette_; // what DrvSetPalette was given, for an indexed screen
    LONG width_ = 0;
    LONG height_ = 0;
};

} // namespace gwes
