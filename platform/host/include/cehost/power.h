// The host's view of the power manager's device interfaces: every AdvertiseInterface call in the
// order it was made, and what is advertised now.
#pragma once

#include <ce/sip.h> // GUID
#include <ce/types.h>

#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

struct PowerInterfaceCall {
    GUID power_class;
    std::u16string name;
    bool add;
    bool result;
};

// Every call with a class and a name since the last clear, failed withdrawals included.
CEHOST_API std::vector<PowerInterfaceCall> power_interface_calls();
// The names advertised under POWER_CLASS now, in the order they were first advertised.
CEHOST_API std::vector<std::u16string> advertised_interfaces(const GUID& power_class);
// Nothing advertised and no call recorded: a device that boots.
CEHOST_API void clear_power_interfaces();

} // namespace cehost
