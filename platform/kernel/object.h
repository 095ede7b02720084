// Kernel objects and the handle table shared by every object kind.
#pragma once

#include <ce/types.h>

#include <memory>
#include <mutex>

namespace ce::kernel {

enum class ObjectKind { Event, Thread, Process, Mapping, File, Find, Snapshot, Device };

class Object {
  public:
    virtual ~Object() = default;
    virtual ObjectKind kind() const = 0;
};

// An object a thread can wait on. Its state is read and changed only while
// holding sched_mutex(); after making it signaled, call wake_waiters().
class Waitable : public Object {
  public:
    virtual bool signaled() const = 0;
    // A wait on this object was satisfied: an auto-reset event resets itself.
    virtual void consume() {}
};

// The lock that guards every waitable's state and the scheduler.
std::mutex& sched_mutex();
// Called with sched_mutex() held after a waitable became signaled.
void wake_waiters();

HANDLE handle_insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> handle_lookup(HANDLE handle);
bool handle_close(HANDLE handle);
// A process that ends closes every handle it still has open, as the device's kernel does.
void close_process_handles(DWORD process_id);

template <class T> std::shared_ptr<T> handle_as(HANDLE handle, ObjectKind kind) {
    auto object = handle_lookup(handle);
    if (!object || object->kind() != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}

} // namespace ce::kernel
