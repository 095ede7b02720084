// What this build of the driver can do: the panel's rotations from the device profile, and for the
// test driver the refusals and missing entries its registry key asks for.
#pragma once

#include <ce/types.h>

#include <vector>

namespace ddi {

struct Traits {
    std::vector<int> rotations{0};       // angles the panel can be turned to
    std::vector<ULONG> refused_versions; // engine versions DrvEnableDriver turns down
    bool fail_display_init = false;
    bool fail_get_modes = false;
    bool fail_enable_pdev = false;
    bool fail_enable_surface = false;
    bool no_gradient_fill = false;
    bool no_alpha_blend = false;
    bool no_contrast_control = false;
    bool no_power_handler = false;
    bool no_power_set_request = false; // the support query denies IOCTL_POWER_SET

    // Whether the support query may answer yes for CODE.
    bool answers_query(ULONG code) const;

    bool supports(int degrees) const;
    // The platform rotation codes other than 0 the panel can take, as a bit mask (1, 2, 4).
    ULONG rotation_codes() const;
};

Traits read_traits();
// The test driver's "FailLoad": its DllMain refuses to attach.
bool load_refused();

} // namespace ddi
