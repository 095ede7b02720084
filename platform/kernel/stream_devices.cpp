// Stream devices. HKLM "Drivers\BuiltIn\<any>" keys name them: "Prefix" (three letters), "Index"
// (the digit, 1 when missing) and "Dll". The first open of a name loads the DLL with LoadDriver
// and calls PFX_Init once; every open calls PFX_Open, each DeviceIoControl PFX_IOControl, and the
// last CloseHandle of an open PFX_Close.
#include "stream_devices.h"

#include "object.h"
#include "scheduler.h"

#include <ce/errors.h>
#include <ce/kernel.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ce::kernel {
namespace {

// Turns a name such as "HID1:" into a kernel handle whose calls land in a driver DLL.
// open_stream_device gets a driver from started_driver, which reuses one in a map or starts it
// from the registry, and wraps the value the driver's open returns in a DeviceObject;
// DeviceIoControl finds that object again by its handle. The map and the open objects share one
// StreamDriver record, so forget_stream_devices can cut off open handles by blanking it. Names
// must have passed is_stream_device_name first, because their characters are indexed unchecked.
constexpr LPCWSTR kBuiltInKey = u"Drivers\\BuiltIn";
constexpr DWORD kNameChars = 64;
// ERROR_DEV_NOT_EXIST: the driver could not be started.
constexpr DWORD kDeviceNotThere = 55;

using InitFn = DWORD (*)(DWORD);
using OpenFn = DWORD (*)(DWORD, DWORD, DWORD);
using CloseFn = BOOL (*)(DWORD);
using IoControlFn = BOOL (*)(DWORD, DWORD, const BYTE*, DWORD, BYTE*, DWORD, DWORD*);

struct StreamDriver {
    HMODULE module = nullptr;
    DWORD context = 0; // what PFX_Init returned
    OpenFn open = nullptr;
    // May stay null: a driver without PFX_Close still starts, whereas Init, Open and IOControl are
    // required.
    CloseFn close = nullptr;
    IoControlFn io_control = nullptr;
};

// One open of a driver. The nonzero value PFX_Open returned is handed back on each control call
// and on close.
class DeviceObject : public Object {
  public:
    DeviceObject(std::shared_ptr<StreamDriver> driver, DWORD open)
        : driver_(std::move(driver)), open_(open) {}
    ~DeviceObject() override {
        if (driver_->close) driver_->close(open_);
    }
    ObjectKind kind() const override { return ObjectKind::Device; }
    BOOL io_control(DWORD code, const BYTE* in, DWORD in_size, BYTE* out, DWORD out_size, DWORD* returned) {
        // A driver does not start without this entry, so null here means the record was blanked
        // after the open.
        if (!driver_->io_control) {
            SetLastError(kDeviceNotThere);
            return FALSE;
        }
        return driver_->io_control(open_, code, in, in_size, out, out_size, returned);
    }

  private:
    std::shared_ptr<StreamDriver> driver_;
    DWORD open_;
};

// Guards the map and is held while a driver loads and initializes, so two first opens of one name
// cannot both run PFX_Init.
std::mutex& drivers_lock() {
    static std::mutex lock;
    return lock;
}

std::map<std::u16string, std::shared_ptr<StreamDriver>>& drivers() {
    static std::map<std::u16string, std::shared_ptr<StreamDriver>> started;
    return started;
}

// Raises ASCII letters only, which is enough for the names is_stream_device_name accepts.
std::u16string upper(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return text;
}

// The DLL the registry names for PREFIX and INDEX, or empty.
std::u16string driver_file(const std::u16string& prefix, DWORD index) {
    HKEY built_in = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBuiltInKey, 0, KEY_READ, &built_in) != ERROR_SUCCESS) return {};
    std::u16string found;
    WCHAR name[kNameChars];
    // The first matching key in enumeration order wins; a match with an empty "Dll" leaves found
    // empty and the search goes on.
    for (DWORD i = 0; found.empty(); ++i) {
        // Reset on each pass, since the call overwrites it with the length of the name it
        // returned.
        DWORD chars = kNameChars;
        if (RegEnumKeyExW(built_in, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY key = nullptr;
        if (RegOpenKeyExW(built_in, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        WCHAR text[kNameChars] = {}, dll[MAX_PATH] = {};
        // Each text query is offered one character less than its zeroed buffer (126 of 128 bytes
        // for the prefix), so the result stays terminated. number keeps its 1 when "Index" is
        // missing.
        DWORD bytes = sizeof text - sizeof(WCHAR), dll_bytes = sizeof dll - sizeof(WCHAR), number = 1,
              number_bytes = sizeof number;
        bool named = RegQueryValueExW(key, u"Prefix", nullptr, nullptr, reinterpret_cast<BYTE*>(text),
                                      &bytes) == ERROR_SUCCESS &&
                     RegQueryValueExW(key, u"Dll", nullptr, nullptr, reinterpret_cast<BYTE*>(dll),
                                      &dll_bytes) == ERROR_SUCCESS;
        RegQueryValueExW(key, u"Index", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &number_bytes);
        RegCloseKey(key);
        if (named && upper(text) == prefix && number == index) found = dll;
    }
    RegCloseKey(built_in);
    return found;
}

// Looks up an export such as "HID_Init". The cast is unchecked, so Entry must match the driver's
// real signature.
template <class Entry> Entry entry(HMODULE module, const std::u16string& prefix, const char16_t* name) {
    std::u16string full = prefix + u"_" + name;
    return reinterpret_cast<Entry>(GetProcAddressW(module, full.c_str()));
}

// The started driver of NAME ("HID1"), starting it on first use; null with the last error set.
std::shared_ptr<StreamDriver> started_driver(const std::u16string& name) {
    std::lock_guard guard(drivers_lock());
    // Indexing inserts an empty slot for a new name, which is why both failure paths erase it;
    // slot must not be used after that.
    auto& slot = drivers()[name];
    if (slot) return slot;
    std::u16string prefix = name.substr(0, 3);
    // "HID1" splits into prefix "HID" and index 1.
    std::u16string file = driver_file(prefix, DWORD(name[3] - u'0'));
    if (file.empty()) {
        drivers().erase(name);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto driver = std::make_shared<StreamDriver>();
    driver->module = LoadDriver(file.c_str());
    auto init = driver->module ? entry<InitFn>(driver->module, prefix, u"Init") : nullptr;
    driver->open = driver->module ? entry<OpenFn>(driver->module, prefix, u"Open") : nullptr;
    driver->close = driver->module ? entry<CloseFn>(driver->module, prefix, u"Close") : nullptr;
    driver->io_control = driver->module ? entry<IoControlFn>(driver->module, prefix, u"IOControl") : nullptr;
    // The tests run in order, so PFX_Init is called only once the required entries are found; a
    // context of 0 counts as failure.
    if (!init || !driver->open || !driver->io_control || !(driver->context = init(0))) {
        if (driver->module) FreeLibrary(driver->module);
        drivers().erase(name);
        SetLastError(kDeviceNotThere);
        return nullptr;
    }
    slot = driver;
    return driver;
}

} // namespace

// Each test stops at the first mismatch, so a short string is not read past its terminator.
// "HID1:" passes; "HID10:" fails at the fifth character.
bool is_stream_device_name(LPCWSTR path) {
    if (!path) return false;
    for (int i = 0; i < 3; ++i) {
        char16_t c = path[i];
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    }
    return path[3] >= u'0' && path[3] <= u'9' && path[4] == u':' && path[5] == 0;
}

HANDLE open_stream_device(LPCWSTR name, DWORD access, DWORD share) {
    // Gives the calling thread its record before drivers_lock() is taken and driver code runs.
    self();
    // Four characters drop the colon, so "hid1:" and "HID1:" share the map entry "HID1".
    std::shared_ptr<StreamDriver> driver = started_driver(upper(std::u16string(name, 4)));
    if (!driver) return INVALID_HANDLE_VALUE;
    DWORD open = driver->open(driver->context, access, share);
    if (!open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return handle_insert(std::make_shared<DeviceObject>(std::move(driver), open));
}

// The drivers' modules go next: a handle still open (its thread ended without closing it) must
// not call into them when it is closed later, at the latest when the host exits.
void forget_stream_devices() {
    std::lock_guard guard(drivers_lock());
    // Assigns through the pointer, so the DeviceObjects holding the same record see its entries
    // become null; clearing the map alone would leave theirs intact.
    for (auto& [name, driver] : drivers())
        if (driver) *driver = StreamDriver{};
    drivers().clear();
}

} // namespace ce::kernel

using namespace ce::kernel;

CEAPI BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                           LPDWORD returned, LPVOID overlapped) {
    checkpoint();
    if (overlapped) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto object = handle_as<DeviceObject>(device, ObjectKind::Device);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The driver gets a valid count pointer even when the caller passes none, and the caller reads
    // 0 if the driver leaves it alone.
    DWORD written = 0;
    BOOL answered = object->io_control(code, static_cast<const BYTE*>(in), in_size, static_cast<BYTE*>(out),
                                       out_size, &written);
    if (returned) *returned = written;
    return answered;
}
