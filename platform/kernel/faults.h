// The kernel's side of the host's fault points (cehost/faults.h): where a call asks whether it is
// the one to fail, and the registry's refusals of writes.
#pragma once

#include "registry_state.h"

#include <cehost/faults.h>

#include <string_view>
#include <vector>

namespace ce::kernel {

// Counts this call of POINT when the calling thread is watched; true when it is the one to fail
// (the caller sets the last error and returns its failure value).
bool fault_fires(cehost::FaultPoint point);

} // namespace ce::kernel

namespace ce::kernel::reg {

// What the fault points make of a registry write; ERROR_SUCCESS when it may go ahead, with the
// room it takes (or gives back) already accounted. Called with the registry lock held, after the
// call's own checks.
//
// RegCreateKeyEx of the key at NAMES below FROM, which does not exist yet.
LONG refuse_create(Registry& r, const Key& from, const std::vector<std::u16string_view>& names);
// RegSetValueEx of NAME in KEY with BYTES of data.
LONG refuse_set(Registry& r, const Key& key, std::u16string_view name, size_t bytes);
// RegDeleteValue of NAME (which exists) in KEY.
LONG refuse_delete_value(Registry& r, const Key& key, std::u16string_view name);
// RegDeleteKey of the child NAME (which exists) of PARENT.
LONG refuse_delete_key(Registry& r, const Key& parent, std::u16string_view name);

} // namespace ce::kernel::reg
