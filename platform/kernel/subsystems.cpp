// The order in which a booting device brings up its parts; a reset stops them in reverse.
#include <cehost/device.h>
#include <cehost/gwes.h>
#include <cehost/hardware.h>
#include <cehost/registry.h>
#include <cehost/subsystems.h>

namespace cehost {
namespace {

constexpr int kRegistryOrder = 10;

bool start_registry(std::string& reason) {
    return load_registry(reason);
}

void stop_registry() {
    std::string error;
    if (!save_registry(error)) device().log("registry: " + error);
    clear_registry();
}

} // namespace

void install_device_subsystems() {
    static bool installed = false;
    if (installed) return;
    installed = device().add_subsystem(kRegistryOrder, "registry", start_registry, stop_registry);
    register_panel();
    register_gwes();
}

} // namespace cehost
