#include "util/module_instance.h"

namespace {
HINSTANCE g_instance = nullptr;
}

HINSTANCE LXModuleInstance() {
    return g_instance;
}

void LXSetModuleInstance(HINSTANCE instance) {
    g_instance = instance;
}
