#include "manifest.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace installer {
namespace {

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The [Application] keys and where each goes.
struct Key {
    const char* name;
    std::string Manifest::*field;
};
constexpr Key kApplicationKeys[] = {
    {"Name", &Manifest::application},
    {"InstallDir", &Manifest::install_dir},
    {"Setup", &Manifest::setup_library},
};

} // namespace

bool same_file_name(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<Manifest> read_manifest(const std::string& text, std::string& error) {
    Manifest manifest;
    std::istringstream lines(text);
    std::string section;
    int number = 0;
    auto refuse = [&](const std::string& why) {
        error = std::string(kManifestName) + ":" + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    for (std::string line; std::getline(lines, line);) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']') return refuse("a section without its \"]\"");
            section = line.substr(1, line.size() - 2);
            if (section != "Application" && section != "Files")
                return refuse("unknown section [" + section + "]");
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || section.empty()) return refuse("expected KEY=VALUE in a section");
        std::string key = trimmed(line.substr(0, equals)), value = trimmed(line.substr(equals + 1));
        if (key.empty() || value.empty()) return refuse("an empty key or value");
        if (section == "Files") {
            if (key.find_first_of("\\/") != std::string::npos) return refuse("a file name with a folder");
            if (value[0] != '\\') return refuse("a destination that is not a device path");
            manifest.files.push_back({key, value});
            continue;
        }
        auto known = std::find_if(std::begin(kApplicationKeys), std::end(kApplicationKeys),
                                  [&](const Key& k) { return key == k.name; });
        if (known == std::end(kApplicationKeys)) return refuse("unknown key " + key);
        manifest.*(known->field) = value;
    }
    ++number;
    for (const Key& k : kApplicationKeys)
        if ((manifest.*(k.field)).empty()) return refuse(std::string("no ") + k.name + " in [Application]");
    if (manifest.install_dir[0] != '\\') return refuse("InstallDir is not a device path");
    for (const ManifestFile& file : manifest.files)
        if (same_file_name(file.name, manifest.setup_library))
            return refuse("the setup library is not installed");
    return manifest;
}

} // namespace installer
