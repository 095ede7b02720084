// A package cabinet into the installer's reader, and the manifest of an accepted one into the
// manifest reader: a refusal says why, an accepted cabinet's files are plain names.
#include "cabinet.h"
#include "manifest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    auto files = installer::read_cabinet(bytes, error);
    if (!files) {
        if (error.empty()) {
            std::fprintf(stderr, "a cabinet refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    for (const auto& file : *files) {
        if (file.name.empty() || file.name.find_first_of("\\/") != std::string::npos) {
            std::fprintf(stderr, "an accepted file name with a folder: \"%s\"\n", file.name.c_str());
            std::abort();
        }
        if (!installer::same_file_name(file.name, installer::kManifestName)) continue;
        std::string manifest_error;
        if (!installer::read_manifest(std::string(file.data.begin(), file.data.end()), manifest_error) &&
            manifest_error.rfind(std::string(installer::kManifestName) + ":", 0) != 0) {
            std::fprintf(stderr, "a manifest refused without its line: %s\n", manifest_error.c_str());
            std::abort();
        }
    }
    return 0;
}
