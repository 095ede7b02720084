// The device's one registry: its tree, its key handles and its file at the image root.
#pragma once

#include "registry_tree.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ce::kernel::reg {

struct Registry {
    std::mutex lock; // guards the tree and the handles; never held while calling out
    std::unique_ptr<Tree> tree = std::make_unique<Tree>();
    std::unordered_map<uintptr_t, std::shared_ptr<Key>> handles;
    uintptr_t next_handle = 0;
    std::atomic<bool> fail_writes{false};
    // One save at a time, so that an older snapshot never lands over a newer one.
    std::mutex save_lock;
};

Registry& registry();

// Key handles are 0x40000000 + 4n: never a predefined key (0x80000000..) nor a kernel handle.
inline constexpr uintptr_t kKeyHandleBase = 0x40000000u;
inline constexpr uintptr_t kKeyHandleLimit = 0x80000000u;

// Writes the whole registry to FOLDER/registry.reg: a temporary file, synced, renamed over it,
// and the folder synced. False with "FILE: reason".
bool save_registry_in(const std::string& folder, std::string& error);

} // namespace ce::kernel::reg
