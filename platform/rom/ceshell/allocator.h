// The one shell allocator of the device, for the module's own item lists.
#pragma once

#include <ce/shell.h>

IMalloc& shell_allocator();
