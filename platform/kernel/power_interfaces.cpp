// The power manager's table of device interfaces, kept for the host to read.
#include <ce/errors.h>
#include <ce/power.h>
#include <ce/sync.h>
#include <cehost/power.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Keeps the set of device interfaces that are advertised now and a log of the calls that changed
// or tried to change it. AdvertiseInterface edits the set and appends to the log under one lock,
// and the cehost functions hand the host copies of either or empty both. An interface is
// identified by its class and name together, so one name can stand under two classes.
struct Advertised {
    GUID power_class;
    std::u16string name;
};

struct PowerTable {
    std::mutex lock;
    std::vector<Advertised> advertised;
    std::vector<cehost::PowerInterfaceCall> calls;
};

PowerTable& table() {
    static PowerTable* t = new PowerTable; // never destroyed: device threads may call at exit
    return *t;
}

bool same_class(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

} // namespace

CEAPI BOOL AdvertiseInterface(const GUID* class_guid, LPCWSTR name, BOOL add) {
    // Calls refused here return before the lock is taken and leave no entry in the log.
    if (!class_guid || !name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PowerTable& t = table();
    std::lock_guard guard(t.lock);
    std::u16string text(name);
    auto found = std::find_if(t.advertised.begin(), t.advertised.end(), [&](const Advertised& a) {
        return same_class(a.power_class, *class_guid) && a.name == text;
    });
    bool result = true;
    if (add) {
        // Advertising a pair again succeeds without a second entry, so one removal is enough to
        // withdraw it.
        if (found == t.advertised.end()) t.advertised.push_back({*class_guid, text});
    } else if (found != t.advertised.end()) {
        t.advertised.erase(found);
    } else {
        result = false;
    }
    // Logged whatever the outcome: a removal that found nothing is kept with a false result.
    t.calls.push_back({*class_guid, text, add != FALSE, result});
    if (!result) SetLastError(ERROR_FILE_NOT_FOUND);
    return result ? TRUE : FALSE;
}

namespace cehost {

std::vector<PowerInterfaceCall> power_interface_calls() {
    PowerTable& t = table();
    std::lock_guard guard(t.lock);
    return t.calls;
}

std::vector<std::u16string> advertised_interfaces(const GUID& power_class) {
    PowerTable& t = table();
    std::lock_guard guard(t.lock);
    std::vector<std::u16string> names;
    for (const Advertised& a : t.advertised)
        if (same_class(a.power_class, power_class)) names.push_back(a.name);
    return names;
}

void clear_power_interfaces() {
    PowerTable& t = table();
    std::lock_guard guard(t.lock);
    t.advertised.clear();
    t.calls.clear();
}

} // namespace cehost
