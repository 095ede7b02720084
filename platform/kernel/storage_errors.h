// Failure returns of the storage calls: the last error and the call's failure value together.
#pragma once

#include <ce/sync.h>

#include <cerrno>

namespace ce::kernel {

// The device's error code for a host errno value.
DWORD error_from_errno(int err);

// Sets the last error and returns the failure value of the call.
template <class T = BOOL> T fail(DWORD error, T result = T{}) {
    SetLastError(error);
    return result;
}

template <class T = BOOL> T fail_errno(T result = T{}) {
    return fail(error_from_errno(errno), result);
}

} // namespace ce::kernel
