// The programs HKLM "Init" names for the system's start: each "LaunchNN" value (a program name),
// lowest NN first, started once the shell's start-up folder has been run.
#include "shortcut.h"

#include <ce/errors.h>
#include <ce/process.h>
#include <ce/registry.h>
#include <ce/sync.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace shell {
namespace {

constexpr LPCWSTR kInitKey = u"Init";
constexpr std::u16string_view kPrefix = u"Launch";

// NN of a "LaunchNN" name; -1 for another name.
int launch_order(const std::u16string& name) {
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
    int order = 0;
    for (size_t i = kPrefix.size(); i < name.size(); ++i) {
        if (name[i] < u'0' || name[i] > u'9' || order > 9999) return -1;
        order = order * 10 + (name[i] - u'0');
    }
    return order;
}

} // namespace

int run_init_launches() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInitKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    std::vector<std::pair<int, std::u16string>> programs;
    for (DWORD index = 0;; ++index) {
        WCHAR name[64] = {};
        WCHAR data[260] = {};
        DWORD name_chars = 63, type = 0, bytes = sizeof data - sizeof(WCHAR);
        if (RegEnumValueW(key, index, name, &name_chars, nullptr, &type, reinterpret_cast<BYTE*>(data),
                          &bytes) != ERROR_SUCCESS)
            break;
        int order = launch_order(name);
        if (order >= 0 && type == REG_SZ && data[0]) programs.emplace_back(order, data);
    }
    RegCloseKey(key);
    std::stable_sort(programs.begin(), programs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int started = 0;
    for (const auto& [order, program] : programs) {
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                            &info))
            continue;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        ++started;
    }
    return started;
}

} // namespace shell
