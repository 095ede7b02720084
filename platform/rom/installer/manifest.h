// The package's manifest "_setup.inf": an INI text naming the application, its installation
// directory, its setup library and, one line each, the files with their destinations.
//
//   [Application]
//   Name=Halvorin Lumaxis 5.02
//   InstallDir=\Program Files\Lumaxis
//   Setup=HLXSetup.dll
//   [Files]
//   HLXVideo.dll=\Windows
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace installer {

inline constexpr const char* kManifestName = "_setup.inf";

struct ManifestFile {
    std::string name;        // the file in the package
    std::string destination; // the device folder it is copied into
};

struct Manifest {
    std::string application;
    std::string install_dir;
    std::string setup_library; // one of the package's files, not itself installed
    std::vector<ManifestFile> files;
};

// File names match as the device's files do, without regard to case.
bool same_file_name(const std::string& a, const std::string& b);

// Nothing, with ERROR naming the line, for a text that is not a whole manifest.
std::optional<Manifest> read_manifest(const std::string& text, std::string& error);

} // namespace installer
