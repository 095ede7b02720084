// A throw-away device whose registry starts from a small REGEDIT4 text, with one-line readers for
// what the tests check.
#pragma once

#include <ce/kernel.h>
#include <cehost/registry.h>
#include <cehost/system.h>

#include "support/test_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace configtest {

class RegistryTest : public ::testing::Test {
  protected:
    cetest::TestImage image;

    void SetUp() override { cehost::clear_reset_request(); }
    void TearDown() override {
        cehost::fail_registry_writes(false);
        cehost::clear_reset_request();
    }

    static void load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(cehost::load_registry_text("REGEDIT4\n\n" + text, "fixture", error)) << error;
    }

    static bool key_exists(HKEY root, LPCWSTR path) {
        HKEY key;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    // The stored bytes and type of a value, or nothing when it is missing.
    struct Stored {
        DWORD type;
        std::vector<BYTE> data;
    };
    static std::optional<Stored> stored(HKEY root, LPCWSTR path, LPCWSTR name) {
        HKEY key;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        Stored value{0, std::vector<BYTE>(4096)};
        DWORD size = static_cast<DWORD>(value.data.size());
        LONG result = RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS) return std::nullopt;
        value.data.resize(size);
        return value;
    }

    // A REG_SZ value as text, or "<missing>".
    static std::u16string text(HKEY root, LPCWSTR path, LPCWSTR name) {
        auto value = stored(root, path, name);
        if (!value) return u"<missing>";
        EXPECT_EQ(value->type, REG_SZ);
        std::u16string result(value->data.size() / sizeof(char16_t), u'\0');
        std::memcpy(result.data(), value->data.data(), result.size() * sizeof(char16_t));
        return result.substr(0, result.find(u'\0'));
    }
};

} // namespace configtest
