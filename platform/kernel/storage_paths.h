// Device paths and where they lie in the image folder on the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ce::kernel {

// The names of a device path. False with the last error set for a path the device refuses:
// ERROR_PATH_NOT_FOUND when empty, ERROR_INVALID_NAME for "." or ".." or a character no name
// may hold ("*" and "?" only in the last name, and only with WILDCARDS), ERROR_ACCESS_DENIED for
// the image's host metadata.
bool split_device_path(std::u16string_view path, std::vector<std::u16string>& names, bool wildcards = false);

struct HostPath {
    std::string host;   // the host path of the first COUNT names
    size_t found = 0;   // how many leading names exist on the host
    bool is_dir = true; // whether the last found name (or the root) is a folder
};

// Resolves the first COUNT of NAMES inside the image, each existing one matched without regard to
// case; false with ERROR_PATH_NOT_FOUND when no image root is set.
bool resolve_names(const std::vector<std::u16string>& names, size_t count, HostPath& out);

// The names of the entries of a host folder that the device may see.
std::vector<std::string> visible_entries(const std::string& host_folder);

} // namespace ce::kernel
