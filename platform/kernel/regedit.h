// REGEDIT4 text of the registry tree: the reader and the writer.
#pragma once

#include "registry_tree.h"

#include <string>

namespace ce::kernel::reg {

// The REGEDIT4 text of TREE: every key, parents before children in creation order, each
// followed by its values; long hex data wrapped.
std::string write_regedit(const Tree& tree);
// What follows "NAME=" for VALUE; hex lists wrap (when WRAP) as if the line began COLUMN
// characters before.
std::string format_data(const Value& value, size_t column, bool wrap);
// Applies TEXT to TREE; false with "SOURCE:LINE: reason" (TREE is then partly changed).
bool read_regedit(const std::string& text, const std::string& source, Tree& tree, std::string& error);

} // namespace ce::kernel::reg
