// What the kernel's own synchronisation means, told to valgrind's thread checkers (drd and
// helgrind), which see pthread mutexes but not a lock made of an atomic word. Outside valgrind
// each call is a few instructions that do nothing; without valgrind's headers, nothing at all.
#pragma once

// Before any C++ library header: <bits/c++config.h> defines the hooks below as nothing otherwise.
#if __has_include(<valgrind/helgrind.h>) && __has_include(<valgrind/drd.h>)
// drd understands helgrind's lock and happens-before requests (it reuses their numbers); only
// "do not check these bytes" differs between the two, so both are sent.
#include <valgrind/drd.h>
#include <valgrind/helgrind.h>
#define CE_KERNEL_VALGRIND 1
// Kernel objects live in std::shared_ptr, handed between threads: the last release, on whichever
// thread, destroys an object others used before their own releases. Only the atomic use count
// orders that, which the checkers cannot see; libstdc++ has these two hooks for it. coredll is
// built with this header included first (platform/CMakeLists.txt), before any <memory>.
#ifndef _GLIBCXX_SYNCHRONIZATION_HAPPENS_BEFORE
#define _GLIBCXX_SYNCHRONIZATION_HAPPENS_BEFORE(address) ANNOTATE_HAPPENS_BEFORE(address)
#define _GLIBCXX_SYNCHRONIZATION_HAPPENS_AFTER(address) ANNOTATE_HAPPENS_AFTER(address)
#endif
#endif

#include <cstddef>

namespace ce::kernel::valgrind {

#ifdef CE_KERNEL_VALGRIND

// A lock of our own: created, taken (after the take), given back (before the release), gone.
inline void lock_created(const void* lock) {
    ANNOTATE_RWLOCK_CREATE(lock);
}
inline void lock_destroyed(const void* lock) {
    ANNOTATE_RWLOCK_DESTROY(lock);
}
inline void lock_acquired(const void* lock) {
    ANNOTATE_RWLOCK_ACQUIRED(lock, 1);
}
inline void lock_released(const void* lock) {
    ANNOTATE_RWLOCK_RELEASED(lock, 1);
}
// Bytes that are only touched with atomic operations: their races are the lock itself.
inline void atomic_bytes(const void* start, std::size_t size) {
    VALGRIND_DO_CLIENT_REQUEST_STMT(VG_USERREQ__DRD_START_SUPPRESSION, start, size, 0, 0, 0);
    VALGRIND_HG_DISABLE_CHECKING(start, size);
}
// Memory given back to the allocator: whatever is made there next is new to the checkers.
inline void bytes_forgotten(const void* start, std::size_t size) {
    VALGRIND_DO_CLIENT_REQUEST_STMT(VG_USERREQ__DRD_FINISH_SUPPRESSION, start, size, 0, 0, 0);
    VALGRIND_HG_ENABLE_CHECKING(start, size);
}

#else

inline void lock_created(const void*) {}
inline void lock_destroyed(const void*) {}
inline void lock_acquired(const void*) {}
inline void lock_released(const void*) {}
inline void atomic_bytes(const void*, std::size_t) {}
inline void bytes_forgotten(const void*, std::size_t) {}

#endif

} // namespace ce::kernel::valgrind
