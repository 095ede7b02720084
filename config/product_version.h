// The product's name and version: the one place for the version record and for cesim --version.
#pragma once

inline constexpr char16_t kLumaxisProductName[] = u"Halvorin Lumaxis";
inline constexpr char16_t kLumaxisVersion[] = u"5.02";
