// Device profiles: what kind of handheld a simulated device is.
#pragma once

#include <ce/types.h>

#include <optional>
#include <string>
#include <vector>

#define CEHOST_API __attribute__((visibility("default")))

namespace cehost {

struct PanelProfile {
    int width = 0;
    int height = 0;
    int bpp = 16;
    std::vector<int> rotations{0}; // angles in degrees the panel's own driver can turn to
    std::string chip;              // "2700G": the panel's graphics chip has a VGA output; "" none
};

struct MonitorProfile {
    std::string adapter; // vendor driver file the monitor is attached through
    int width = 0;
    int height = 0;
    int bpp = 16;
};

struct SystemProfile {
    std::string platform_type; // SystemParametersInfo 257, e.g. "PocketPC"
    std::string oem_info;      // SystemParametersInfo 258
    DWORD major = 4, minor = 20, build = 0;
    LANGID language = 0x0409;
    DWORD memory_mb = 64;
    // The part of the RAM the object store (files, registry) keeps; the rest is program memory,
    // which heap blocks and mappings come from. Half the RAM unless the profile says otherwise.
    DWORD storage_mb = 0;
    DWORD program_mb() const { return memory_mb - storage_mb; }
    bool input_panel = true;                   // the system has "SipShowIM" and its kin
    std::vector<std::string> absent_functions; // platform exports this system lacks
    // The cell heights in pixels of the raster fonts the system reports in place of TrueType
    // families; none: its fonts are TrueType.
    std::vector<int> raster_fonts;
    std::vector<std::string> absent_folders;   // special folders it lacks: "programs", "startup", "startmenu"
};

struct CEHOST_API Profile {
    std::string name; // file name without ".json"
    std::string path; // where it was read from
    // What the profile holds apart from its description (a hash of its canonical JSON, 16 hex
    // digits): two files of one name that would make different devices differ in it.
    std::string identity;
    std::string description;
    SystemProfile system;
    PanelProfile panel;
    std::vector<MonitorProfile> monitors;
    std::string registry; // factory registry, REGEDIT4 text
    bool pocket_pc() const { return system.platform_type == "PocketPC"; }
    bool lacks(const std::string& function) const;
    // The file name of the panel chip's driver ("ddi_2700g.DLL" from system 5.0, "DDI_PowerVR.DLL"
    // before), "" for a panel without a chip.
    std::string chip_driver() const;
};

// Reads a profile; on failure returns nothing and sets error to
// "FILE: problem".
CEHOST_API std::optional<Profile> read_profile(const std::string& path, std::string& error);
// Finds NAME (or a path ending in .json) in the profile folder of the build.
CEHOST_API std::optional<Profile> find_profile(const std::string& name, std::string& error);
// The profile of the running device (the kernel's system facts come from it).
CEHOST_API const Profile& current_profile();
CEHOST_API void set_current_profile(const Profile& profile);

} // namespace cehost
