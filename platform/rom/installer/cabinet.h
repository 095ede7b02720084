// A reader of single-volume cabinets, the installer's package format: the header, its folders
// (stored or MSZIP data) and its files. A cabinet that is truncated or whose parts disagree is
// refused whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace installer {

struct CabinetFile {
    std::string name; // as stored: a plain file name, no folders
    std::vector<uint8_t> data;
};

// The cabinet's files in their stored order; nothing, with ERROR saying why, when BYTES are not
// a whole, consistent cabinet.
std::optional<std::vector<CabinetFile>> read_cabinet(const std::vector<uint8_t>& bytes, std::string& error);

} // namespace installer
