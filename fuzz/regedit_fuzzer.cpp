// REGEDIT4 text into the device registry. Whatever the reader accepts, the writer writes back as
// text that the reader reads to the same registry: nothing is lost in a flush and a boot.
#include <cehost/registry.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!cehost::load_registry_text(text, "input", error)) return 0;
    std::string written = cehost::export_regedit();
    if (!cehost::load_registry_text(written, "written", error)) {
        std::fprintf(stderr, "the written registry does not read back: %s\n%s\n", error.c_str(),
                     written.c_str());
        std::abort();
    }
    std::string again = cehost::export_regedit();
    if (again != written) {
        std::fprintf(stderr, "the registry changed on its way through the text:\n%s\n---\n%s\n",
                     written.c_str(), again.c_str());
        std::abort();
    }
    return 0;
}
