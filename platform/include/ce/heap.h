// The local heap. LocalAlloc always returns a pointer (the device has no moveable handles); a
// block can grow in place up to its capacity, the requested size rounded up to 16 bytes.
#pragma once

#include <ce/types.h>

typedef HANDLE HLOCAL;

#define LMEM_FIXED 0x0000u
#define LMEM_MOVEABLE 0x0002u
#define LMEM_NOCOMPACT 0x0010u
#define LMEM_NODISCARD 0x0020u
#define LMEM_ZEROINIT 0x0040u
#define LMEM_MODIFY 0x0080u
#define LMEM_DISCARDABLE 0x0F00u
#define LMEM_VALID_FLAGS 0x0F72u

#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define NONZEROLPTR LMEM_FIXED
#define NONZEROLHND LMEM_MOVEABLE

// A block of BYTES (0 is allowed); null with ERROR_NOT_ENOUGH_MEMORY when the device has no room.
CEAPI HLOCAL LocalAlloc(UINT flags, UINT bytes);
// Resizes BLOCK. Without LMEM_MOVEABLE the block stays where it is and the call fails when it
// cannot grow in place; with it the block may move. LMEM_ZEROINIT zeroes the grown part.
// LMEM_MODIFY changes nothing but flags and returns BLOCK.
CEAPI HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags);
// Null on success (and for a null BLOCK); BLOCK itself with ERROR_INVALID_HANDLE when it is none.
CEAPI HLOCAL LocalFree(HLOCAL block);
// The size last asked for; 0 with ERROR_INVALID_HANDLE for a pointer that is no block.
CEAPI UINT LocalSize(HLOCAL block);
