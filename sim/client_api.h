// What the steps that call the product's client API share: HLXVideo.dll reached by name as a
// program of the device reaches it, the answers for the message boxes a call shows, and a call
// that may reset the device.
#pragma once

#include "scenario.h"

#include <ce/kernel.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cesim {

struct ModuleRelease {
    void operator()(HINSTANCE__* module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<HINSTANCE__, ModuleRelease>;

// HLXVideo.dll loaded by name and one export found by name.
class Video {
  public:
    Video() : module_(LoadLibraryW(u"HLXVideo.dll")) {}
    template <class Function> Function* get(LPCWSTR name) const {
        return module_ ? reinterpret_cast<Function*>(GetProcAddressW(module_.get(), name)) : nullptr;
    }

  private:
    Module module_;
};

// A message-box answer by its word (OK, Cancel, Yes, No); 0 for another word.
int answer_id(std::string_view word);
// The word of message-box answer ID ("OK"); empty for another.
std::string answer_word(int id);
// Queues the answers of a step's --answer flag, or says which word is none.
bool queue_answers(const Step& step, std::string& error);

// Prints the value names of HKCU KEY one a line, as the product's stores list their records; false
// when there is no such key.
bool print_value_names(LPCWSTR key, bool json = false);

// How a call that may reset the device ended.
struct ResettingCall {
    bool returned = false; // false: a granted reset ended it
    BOOL result = FALSE;
    BOOL reset = FALSE; // the call's reset-required flag
    // A change that returned is saved at once: "applied" means it lasts. (A reset writes the
    // registry itself, and fails the step if it cannot.)
    bool saved = true;
    std::string unsaved; // why not
};
// Runs CALL(&reset_required) from this device thread and prints "WHAT: applied, no reset needed,
// 1 message box" (or "not applied", "not saved", "a reset is required", "the device resets"). The step's
// unused answers end with it.
ResettingCall call_resetting(const std::string& what, const std::function<BOOL(BOOL*)>& call);

} // namespace cesim
