// The handheld's own panel as a display device: its driver object drives the device's own
// display driver, the one GWES would load without this system.
#pragma once

#include "engine/video_driver.h"

class CLXInternalDisplay : public CLXVideoDriver {
  public:
    explicit CLXInternalDisplay(HINSTANCE instance);
    ~CLXInternalDisplay() override;

    // Once enabled, this object is the registered driver the input callbacks act on.
    BOOL DrvEnableDriver(ULONG engine_version, ULONG table_size, DRVENABLEDATA* table,
                         PENGCALLBACKS callbacks) override;
};
