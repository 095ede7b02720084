// The vendors this driver is built as, and the registry each keeps its mode under.
#include "vendors.h"

#include <ce/registry.h>
#include <ce/wstring.h>

#include <iterator>

namespace vendor {
namespace {

constexpr ModeValues kVoyager[] = {
    {u"Drivers\\Display\\PCARDVGA", u"CxScreen", u"CyScreen", u"Bpp", u"VRefresh"}};
// One library for the CompactFlash card and the SD card, each with its own key.
constexpr ModeValues kPresenterToGo[] = {
    {u"Drivers\\Display\\Presenter-to-Go", u"CxScreen", u"CyScreen", u"Bpp", u"Refresh"},
    {u"Drivers\\Display\\Presenter-to-Go\\Status", u"cxScreen", u"cyScreen", u"Bpp", u"Refresh"},
};
constexpr ModeValues kIcuiti[] = {{u"Drivers\\Display\\SSD", u"CxScreen", u"CyScreen", u"BPP", u"Freq"}};
constexpr ModeValues kToshibaE800[] = {
    {u"Drivers\\Display\\TOSEXVGA", u"width", u"height", u"bpp", u"frequency"}};

// "Action": the television codes are 640 x 480 at the NTSC and PAL rates.
constexpr ModeCode kFlyPresenterActions[] = {
    {17, {640, 480, 16, 60}}, {18, {800, 600, 16, 60}}, {19, {1024, 768, 16, 60}}, {26, {240, 320, 16, 60}},
    {27, {360, 480, 16, 60}}, {33, {640, 480, 16, 30}}, {49, {640, 480, 16, 25}},
};
// "CurrentMode" of the e740's expansion pack.
constexpr ModeCode kToshibaE740Modes[] = {
    {0, {640, 480, 8, 60}},
    {1, {640, 480, 16, 60}},
    {2, {800, 600, 8, 75}},
};

// N comes from the array itself, so the count follows the table when a key is added. The null
// codes make read_mode give up once the values have failed.
template <size_t N> constexpr Vendor by_values(const WCHAR* file, const ModeValues (&values)[N]) {
    return Vendor{file, values, N, nullptr, nullptr, nullptr, 0};
}
template <size_t N>
constexpr Vendor by_code(const WCHAR* file, const WCHAR* key, const WCHAR* value,
                         const ModeCode (&codes)[N]) {
    // With no values and a count of 0, read_mode goes straight to the code.
    return Vendor{file, nullptr, 0, key, value, codes, N};
}

// vendor_of_file hands out pointers into this table, which stay valid as long as the module is
// loaded.
constexpr Vendor kVendors[] = {
    by_values(u"PCARDVGA.DLL", kVoyager),
    by_values(u"PresenterToGo.DLL", kPresenterToGo),
    by_values(u"SSD.DLL", kIcuiti),
    by_values(u"TOSEXVGA.DLL", kToshibaE800),
    by_code(u"DDI_FlyPresenter.DLL", u"Drivers\\Display\\FlyPresenter_CF", u"Action", kFlyPresenterActions),
    by_code(u"ATIVGA.DLL", u"Drivers\\Display\\ati", u"CurrentMode", kToshibaE740Modes),
};

// Closes its registry key when it goes out of scope. Copying is deleted because two copies would
// close the same handle twice.
class Key {
  public:
    // A key that cannot be opened is no error here; dword() then finds nothing in it.
    explicit Key(const WCHAR* path) {
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // Nothing unless the value is a REG_DWORD. The size alone would not do: the text "6" with its
    // terminator also takes 4 bytes.
    std::optional<DWORD> dword(const WCHAR* name) const {
        DWORD type = 0, value = 0, size = sizeof value;
        if (!key_ ||
            RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value)
            return std::nullopt;
        return value;
    }

  private:
    HKEY key_ = nullptr;
};

std::optional<Mode> read_values(const ModeValues& v) {
    Key key(v.key);
    auto width = key.dword(v.width), height = key.dword(v.height), bpp = key.dword(v.bpp);
    if (!width || !height || !bpp) return std::nullopt;
    // Only the refresh has a fallback.
    return Mode{*width, *height, *bpp, key.dword(v.refresh).value_or(60)};
}

} // namespace

// Compares what follows the last slash or backslash, so "\\Windows\\ssd.dll" finds SSD.DLL.
const Vendor* vendor_of_file(const WCHAR* file) {
    if (!file) return nullptr;
    const WCHAR* name = file;
    for (const WCHAR* c = file; *c; ++c)
        if (*c == u'\\' || *c == u'/') name = c + 1;
    for (const Vendor& v : kVendors)
        if (ce_wcsicmp(v.file, name) == 0) return &v;
    return nullptr;
}

// Keys are tried in table order and the first complete one wins, so Presenter-to-Go's own key goes
// before its Status subkey. A vendor with codes has its DWORD looked up instead: 18 for
// FlyPresenter gives 800 x 600 x 16 at 60.
std::optional<Mode> read_mode(const Vendor& vendor) {
    for (size_t i = 0; i < vendor.value_count; ++i)
        if (auto mode = read_values(vendor.values[i])) return mode;
    if (!vendor.codes) return std::nullopt;
    // The temporary Key is closed at the end of this statement; only the number is kept.
    auto code = Key(vendor.code_key).dword(vendor.code_value);
    // A missing code skips the loop and ends as an unknown one does.
    for (size_t i = 0; code && i < vendor.code_count; ++i)
        if (vendor.codes[i].code == *code) return vendor.codes[i].mode;
    return std::nullopt;
}

} // namespace vendor
