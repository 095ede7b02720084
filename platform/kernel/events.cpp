// Events, manual and auto reset, with names shared by every process of the device.
#include "scheduler.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <cehost/system.h>

#include <map>
#include <string>

namespace ce::kernel {
namespace {

// STATE changes under the scheduler lock. The name is given once, at creation, and stays empty for
// an unnamed event, which is how count_set tells the two apart.
class EventObject : public Waitable {
  public:
    EventObject(bool manual, bool state) : manual_reset(manual), state(state) {}
    ObjectKind kind() const override { return ObjectKind::Event; }
    bool signaled() const override { return state; }
    void consume() override {
        // An auto-reset event is used up by the wait that takes it. A manual one stays set until
        // it is reset.
        if (!manual_reset) state = false;
    }
    const bool manual_reset;
    bool state;
    std::u16string name;
};

// How often each named event was set since the device started; the host's view, for scenarios.
std::map<std::u16string, int>& set_counts() {
    // Allocated once and not destroyed, so it stays usable while other statics are torn down at
    // exit.
    static auto* map = new std::map<std::u16string, int>;
    return *map;
}

// Needs the scheduler lock, which change_event holds around its callers.
void count_set(const EventObject& event) {
    if (!event.name.empty()) ++set_counts()[event.name];
}

// Names are compared as given: the device's kernel treats object names case-sensitively.
std::map<std::u16string, std::weak_ptr<EventObject>>& names() {
    // Weak pointers keep the table from holding events alive.
    static auto* map = new std::map<std::u16string, std::weak_ptr<EventObject>>;
    return *map;
}

// Call with the scheduler lock held. An entry whose event is gone is erased here, so its name
// counts as unused again.
std::shared_ptr<EventObject> find_named(const std::u16string& name) {
    auto it = names().find(name);
    if (it == names().end()) return nullptr;
    auto event = it->second.lock();
    if (!event) names().erase(it);
    return event;
}

std::shared_ptr<EventObject> event_from(HANDLE handle) {
    auto event = handle_as<EventObject>(handle, ObjectKind::Event);
    if (!event) SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

// Runs CHANGE on the event under the scheduler lock.
template <class Change> BOOL change_event(HANDLE handle, Change change) {
    checkpoint();
    // The shared pointer keeps the event alive through the change, even if another thread closes
    // the handle meanwhile.
    auto event = event_from(handle);
    if (!event) return FALSE;
    std::lock_guard g(sched_mutex());
    change(*event);
    return TRUE;
}

} // namespace
} // namespace ce::kernel

using namespace ce::kernel;

CEAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCWSTR name) {
    std::shared_ptr<EventObject> event;
    bool existed = false;
    {
        // One hold of the lock covers the search and the insertion, so two callers with the same
        // name cannot both create the event.
        std::lock_guard g(sched_mutex());
        if (name && *name) {
            event = find_named(name);
            existed = event != nullptr;
        }
        if (!event) {
            // Reached only for a new event: an existing one keeps its own reset mode and state,
            // whatever the arguments say.
            event = std::make_shared<EventObject>(manual_reset, initial_state);
            if (name && *name) {
                event->name = name;
                names()[name] = event;
            }
        }
    }
    HANDLE handle = handle_insert(event);
    // Set after the insertion, so that nothing in it can overwrite what the caller reads here.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

CEAPI HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<EventObject> event;
    {
        std::lock_guard g(sched_mutex());
        event = find_named(name);
    }
    if (!event) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return handle_insert(event);
}

CEAPI BOOL SetEvent(HANDLE handle) {
    return change_event(handle, [](EventObject& event) {
        // The state must be set before the wake, so that the waiters find the event signaled.
        event.state = true;
        count_set(event);
        wake_waiters();
    });
}

CEAPI BOOL ResetEvent(HANDLE handle) {
    return change_event(handle, [](EventObject& event) { event.state = false; });
}

// Wakes whoever can take the event now, then leaves it reset.
CEAPI BOOL PulseEvent(HANDLE handle) {
    return change_event(handle, [](EventObject& event) {
        event.state = true;
        count_set(event);
        wake_waiters();
        event.state = false;
    });
}

namespace cehost {

int named_event_sets(const std::u16string& name) {
    std::lock_guard g(ce::kernel::sched_mutex());
    // Uses find, since indexing would add an entry for a name that was only asked about.
    auto it = ce::kernel::set_counts().find(name);
    return it == ce::kernel::set_counts().end() ? 0 : it->second;
}

void clear_named_event_sets() {
    std::lock_guard g(ce::kernel::sched_mutex());
    ce::kernel::set_counts().clear();
}

} // namespace cehost
