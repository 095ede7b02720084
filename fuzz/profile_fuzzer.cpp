// Device profiles: read_profile on arbitrary bytes, through a memory file it opens by path; an
// accepted profile's factory registry is then read as a boot would.
#include <cehost/profile.h>
#include <cehost/registry.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One memory file for the whole run, rewritten for each input.
int profile_file() {
    static int fd = memfd_create("profile.json", 0);
    if (fd < 0) std::abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = profile_file();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
    std::string error;
    auto profile = cehost::read_profile("/proc/self/fd/" + std::to_string(fd), error);
    if (!profile) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    cehost::load_registry_text(profile->registry, "factory", error);
    return 0;
}
