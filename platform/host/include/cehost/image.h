// The device image folder: the host folder that the device's "\" maps into.
#pragma once

#include <ce/types.h>

#include <string>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

CEHOST_API void set_image_root(const std::string& host_folder);
CEHOST_API const std::string& image_root();
// The host path of a device path ("\Windows\DDI.DLL"), with every existing component matched
// case-insensitively; missing components keep the case given. Empty for a path that leaves the image
// or goes through a symbolic link in it.
CEHOST_API std::string host_path(const std::u16string& device_path);

} // namespace cehost
