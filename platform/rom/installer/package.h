// A package as the installer reads it: a cabinet, or a folder holding the same files, with its
// manifest. Nothing on the device changes while it is read.
#pragma once

#include "cabinet.h"
#include "manifest.h"

#include <ce/types.h>

#include <optional>
#include <string>
#include <vector>

namespace installer {

struct Package {
    Manifest manifest;
    std::vector<CabinetFile> files; // the manifest's files and the setup library, nothing else
};

// The package at the device path PATH; nothing, with ERROR saying why, when it is missing,
// damaged, or lacks a file its manifest names.
std::optional<Package> read_package(const std::u16string& path, std::string& error);

// Texts between the device's UTF-16 and the manifest's UTF-8.
std::u16string wide(const std::string& text);
std::string narrow(const std::u16string& text);

} // namespace installer
