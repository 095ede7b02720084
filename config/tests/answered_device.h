// A booted device whose message boxes are answered from the test, with nothing shown or asked yet,
// and the texts of HLXString.dll for telling which warning a box showed.
#pragma once

#include "whole_device.h"

#include <ce/kernel.h>
#include <ce/resources.h>
#include <cehost/answers.h>
#include <cehost/system.h>

#include <string>

namespace configtest {

inline std::u16string string_of(UINT id) {
    HMODULE strings = LoadLibraryW(u"HLXString.dll");
    WCHAR text[1024] = {};
    if (strings) LoadStringW(strings, id, text, 1024);
    if (strings) FreeLibrary(strings);
    return text;
}

class AnsweredDevice : public lxtest::WholeDevice {
  protected:
    void SetUp() override {
        image_profile_ = profile_name();
        WholeDevice::SetUp();
        ASSERT_TRUE(boot()) << error_;
        cehost::clear_message_boxes();
        cehost::clear_message_box_answers();
        cehost::clear_reset_request();
    }
    void TearDown() override {
        cehost::clear_message_box_answers();
        WholeDevice::TearDown();
    }
    virtual const char* profile_name() const { return "ppc-421-qvga"; }
};

} // namespace configtest
