// The DDI records GWES hands a driver are the first part of GWES's own objects. A driver gives
// the record back to an engine callback; LiveSet finds the object behind it, and answers null
// for a record GWES did not make or no longer has.
#pragma once

#include <mutex>
#include <unordered_map>

namespace gwes {

template <class Object> class LiveSet {
  public:
    void add(const void* record, Object* object) {
        std::lock_guard g(lock_);
        objects_[record] = object;
    }
    void remove(const void* record) {
        std::lock_guard g(lock_);
        objects_.erase(record);
    }
    Object* find(const void* record) {
        if (!record) return nullptr;
        std::lock_guard g(lock_);
        auto it = objects_.find(record);
        return it == objects_.end() ? nullptr : it->second;
    }
    // Finds the object and forgets it, so that only one caller gets it.
    Object* take(const void* record) {
        if (!record) return nullptr;
        std::lock_guard g(lock_);
        auto it = objects_.find(record);
        if (it == objects_.end()) return nullptr;
        Object* object = it->second;
        objects_.erase(it);
        return object;
    }
    // Hands every object to TAKE and forgets them all.
    template <class Take> void drain(Take take) {
        std::unordered_map<const void*, Object*> all;
        {
            std::lock_guard g(lock_);
            all.swap(objects_);
        }
        for (auto& [record, object] : all)
            take(object);
    }

  private:
    std::mutex lock_;
    std::unordered_map<const void*, Object*> objects_;
};

// Registers an object's record for as long as the object lives.
template <class Object> class LiveEntry {
  public:
    LiveEntry(LiveSet<Object>& set, const void* record, Object* object) : set_(set), record_(record) {
        set_.add(record, object);
    }
    ~LiveEntry() { set_.remove(record_); }
    LiveEntry(const LiveEntry&) = delete;
    LiveEntry& operator=(const LiveEntry&) = delete;

  private:
    LiveSet<Object>& set_;
    const void* record_;
};

} // namespace gwes
