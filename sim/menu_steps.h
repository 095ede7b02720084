// The pop-up menus a program shows, as a scenario sees them: the record's tree as text.
#pragma once

#include <cehost/answers.h>

#include <string>

namespace cesim {

// "run: pop-up menu at (X, Y): ..." saying how it ended, then its tree, one item a line indented
// by its depth: "Open = 101", "Tools >", "-", with " [checked]" and " [grey]" marks.
std::string menu_text(const cehost::MenuRecord& menu);

} // namespace cesim
