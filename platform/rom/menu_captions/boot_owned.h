// The records a module keeps for its windows, owned until the window goes or the boot ends: a
// reset drops the windows of a boot without their WM_DESTROY, and their records go with the next
// boot's first one.
#pragma once

#include <cehost/device.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace rom {

template <class Record> class BootOwned {
  public:
    // A new record, owned here.
    Record* make() {
        std::lock_guard g(lock_);
        if (int boot = cehost::device().current_boot(); boot != boot_) {
            boot_ = boot;
            records_.clear();
        }
        return records_.emplace_back(std::make_unique<Record>()).get();
    }
    // RECORD's window is gone.
    void release(Record* record) {
        std::lock_guard g(lock_);
        std::erase_if(records_, [record](const std::unique_ptr<Record>& r) { return r.get() == record; });
    }

  private:
    std::mutex lock_;
    int boot_ = -1;
    std::vector<std::unique_ptr<Record>> records_;
};

} // namespace rom
