// The product's client API as an application calls it: named configurations listed, shown, saved
// and applied (with every warning, answered from the scenario), and the answers to message boxes.
#include "steps.h"
#include "text.h"

#include <config/apply.h>
#include <config/configuration.h>
#include <config/registry_places.h>
#include <config/samples.h>
#include <config/store.h>
#include <engine/exports.h>

#include <ce/kernel.h>
#include <ce/message_box.h>
#include <cehost/answers.h>
#include <cehost/registry.h>
#include <cehost/system.h>

#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace cesim {
namespace {

struct ModuleRelease {
    void operator()(HINSTANCE__* module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<HINSTANCE__, ModuleRelease>;

struct Answer {
    std::string_view word;
    int id;
};
constexpr Answer kAnswers[] = {{"OK", IDOK}, {"Cancel", IDCANCEL}, {"Yes", IDYES}, {"No", IDNO}};

const Answer* find_answer(std::string_view word) {
    for (const Answer& a : kAnswers)
        if (a.word == word) return &a;
    return nullptr;
}

// Queues the answers of a step's --answer flag, or says which word is none.
bool queue_answers(const Step& step, std::string& error) {
    const FlagValue* flag = step.flag("--answer");
    if (!flag) return true;
    for (const Argument& word : flag->values)
        if (!find_answer(word.text)) {
            error = std::string(step.verb->name) + ": --answer takes OK, Cancel, Yes or No, not \"" +
                    word.text + "\"";
            return false;
        }
    for (const Argument& word : flag->values)
        cehost::push_message_box_answer(find_answer(word.text)->id);
    return true;
}

// HLXVideo.dll loaded by name and one export found by name, as any program of the device finds it.
class Video {
  public:
    Video() : module_(LoadLibraryW(u"HLXVideo.dll")) {}
    template <class Function> Function* get(LPCWSTR name) const {
        return module_ ? reinterpret_cast<Function*>(GetProcAddressW(module_.get(), name)) : nullptr;
    }

  private:
    Module module_;
};

// The special names a scenario may give.
LPCWSTR special_name(const std::string& text) {
    struct Special {
        std::string_view word;
        UINT_PTR name;
    };
    static constexpr Special kSpecial[] = {{"current", LX_NAME_CURRENT},
                                           {"disable", LX_NAME_DISABLE},
                                           {"default", LX_NAME_DEFAULT},
                                           {"previous", LX_NAME_PREVIOUS}};
    for (const Special& s : kSpecial)
        if (s.word == text) return LXSpecialName(s.name);
    return nullptr;
}

// The output types by name, as the settings show them.
struct OutputName {
    DWORD type;
    std::string_view name;
};
constexpr OutputName kOutputNames[] = {{LX_OUTPUT_INTERNAL, "internal"},
                                       {LX_OUTPUT_VGA, "VGA"},
                                       {LX_OUTPUT_COMPOSITE, "composite"},
                                       {LX_OUTPUT_SVIDEO, "S-Video"}};

std::string output_name(DWORD type) {
    for (const OutputName& o : kOutputNames)
        if (o.type == type) return std::string(o.name);
    return "output " + std::to_string(type);
}

void print_record(const LXConfiguration& r) {
    std::cout << "  " << r.Width << " x " << r.Height << " at " << r.Orientation << ", zoom " << r.ZoomX
              << "/" << r.ZoomY << ", darken " << r.Darken << ", " << r.Bpp << " bits, " << r.LogicalPixelsX
              << " dpi, options 0x" << std::hex << r.Options << std::dec << "\n  panel "
              << r.PhysicalMode.Width << " x " << r.PhysicalMode.Height << " at "
              << r.PhysicalMode.Orientation << ", " << r.PhysicalMode.Bpp << " bits" << std::endl;
    if (!r.ExtDisplayDevice) {
        std::cout << "  external: none" << std::endl;
        return;
    }
    const LXVideoMode& mode = r.ExtPhysicalMode;
    std::cout << "  external: device " << r.ExtDisplayDevice << ", " << mode.Width << " x " << mode.Height
              << " x " << mode.Bpp << " at " << mode.Refresh << " Hz, " << output_name(mode.OutputType)
              << ", at " << r.ExtOrientation << ", zoom " << r.ExtZoomX << "/" << r.ExtZoomY << ", darken "
              << r.ExtDarken << ", " << r.ExtBpp << " bits" << std::endl;
}

// Whether the configuration now current mirrors onto an external adapter that cannot start yet: an
// adapter holds its display back until the system has started (some until it has run 20 s), and
// after a reset the device starts again from 0 ms.
bool waits_for_adapter(const Video& video, bool reset) {
    auto read = video.get<decltype(LXReadConfiguration)>(u"LXReadConfiguration");
    auto make = video.get<decltype(LXGetVideoDriver)>(u"LXGetVideoDriver");
    auto ready = video.get<decltype(LXIsDeviceReady)>(u"LXIsDeviceReady");
    auto release = video.get<decltype(LXReleaseVideoDriver)>(u"LXReleaseVideoDriver");
    LXConfiguration current{};
    if (!read || !make || !ready || !release ||
        !read(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &current) || !current.ExtDisplayDevice)
        return false;
    if (reset) return true;
    CLXVideoDriver* adapter = make(current.ExtDisplayDevice);
    bool waits = adapter && !ready(adapter, 0, 0);
    release(adapter);
    return waits;
}

} // namespace

StepStatus run_answer_msgbox(Session&, const Step& step, std::string& error) {
    const Answer* answer = find_answer(step.args[0].text);
    if (!answer) {
        error = "answer msgbox: OK, Cancel, Yes or No, not \"" + step.args[0].text + "\"";
        return StepStatus::BadInput;
    }
    cehost::push_message_box_answer(answer->id);
    return StepStatus::Done;
}

StepStatus run_config_list(Session&, const Step&, std::string& error) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, LX_KEY_CONFIGURATIONS, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        std::cout << "config list: no named configurations" << std::endl;
        return StepStatus::Done;
    }
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        DWORD chars = 256;
        if (RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        std::cout << narrow(name) << std::endl;
    }
    RegCloseKey(key);
    (void)error;
    return StepStatus::Done;
}

StepStatus run_config_show(Session&, const Step& step, std::string& error) {
    const std::string name = step.args.empty() ? "current" : step.args[0].text;
    std::u16string text = wide(name);
    LPCWSTR special = special_name(name);
    Video video;
    auto read = video.get<decltype(LXReadConfiguration)>(u"LXReadConfiguration");
    if (!read) {
        error = "config show: cannot reach HLXVideo.dll's LXReadConfiguration";
        return StepStatus::Failed;
    }
    LXConfiguration record{};
    if (!read(LX_DISPLAY_INTERNAL, special || name == "current" ? special : text.c_str(), &record)) {
        // Asking for what is not there is a bad step, as a monitor the device lacks is.
        error = name == "current" ? "config show: no configuration stored"
                                  : "config show: there is no configuration \"" + name + "\"";
        return StepStatus::BadInput;
    }
    std::cout << "config show " << name << ":" << std::endl;
    print_record(record);
    return StepStatus::Done;
}

StepStatus run_config_save(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    if (special_name(name) || name == "current") {
        error = "config save: \"" + name + "\" is one of the special names";
        return StepStatus::BadInput;
    }
    Video video;
    auto read = video.get<decltype(LXReadConfiguration)>(u"LXReadConfiguration");
    auto save = video.get<decltype(LXSaveConfiguration)>(u"LXSaveConfiguration");
    LXConfiguration record{};
    if (!read || !save) {
        error = "config save: cannot reach HLXVideo.dll's configuration store";
        return StepStatus::Failed;
    }
    if (!read(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &record)) {
        error = "config save: there is no current configuration";
        return StepStatus::Failed;
    }
    std::u16string text = wide(name);
    if (!save(LX_DISPLAY_INTERNAL, text.c_str(), &record)) {
        error = "config save: LXSaveConfiguration failed (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

StepStatus run_config_apply(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    if (!queue_answers(step, error)) return StepStatus::BadInput;
    Video video;
    auto apply = video.get<decltype(LXSetConfigurationByName)>(u"LXSetConfigurationByName");
    if (!apply) {
        error = "config apply: cannot reach HLXVideo.dll's LXSetConfigurationByName";
        return StepStatus::Failed;
    }
    std::u16string text = wide(name);
    LPCWSTR special = special_name(name);
    BOOL reset = FALSE, applied = FALSE;
    size_t boxes = cehost::message_boxes().size();
    // A granted reset does not return into the client API: the step ends with it.
    bool returned = cehost::run_until_reset([&] {
        applied = apply(LX_DISPLAY_INTERNAL, special || name == "current" ? special : text.c_str(),
                        LX_WARN_ALL, TRUE, &reset);
    });
    size_t asked = cehost::message_boxes().size() - boxes;
    // "Applied" means it lasts: a change the image's registry cannot take is lost at the next
    // start. (A reset the apply asked for writes the registry itself, and fails the step if it
    // cannot.)
    std::string unsaved;
    bool saved = !returned || !applied || cehost::save_registry(unsaved);
    std::cout << "config apply " << name << ": ";
    if (returned)
        std::cout << (!applied ? "not applied"
                      : saved  ? "applied"
                               : "not saved")
                  << ", " << (reset ? "a reset is required" : "no reset needed");
    else
        std::cout << "the device resets";
    std::cout << ", " << asked << " message box" << (asked == 1 ? "" : "es") << std::endl;
    cehost::clear_message_box_answers(); // answers meant for this step end with it
    if (returned && !applied) {
        error = "config apply: \"" + name + "\" was not applied (declined, refused or unreadable)";
        return StepStatus::Failed;
    }
    if (!saved) {
        error = "config apply: \"" + name + "\" runs, but the registry cannot be saved (" + unsaved + ")";
        return StepStatus::Failed;
    }
    // The monitor stays black meanwhile; the product's retries, every 3000 ms, connect it at the
    // first one after the adapter is ready.
    if (waits_for_adapter(video, reset || !returned))
        std::cout << "external display: waiting for the adapter, up to 20 s" << std::endl;
    return StepStatus::Done;
}

} // namespace cesim

namespace cesim {

StepStatus run_config_create_samples(Session&, const Step&, std::string& error) {
    Video video;
    auto create = video.get<decltype(LXCreateSampleConfigurations)>(u"LXCreateSampleConfigurations");
    if (!create) {
        error = "config create-samples: cannot reach HLXVideo.dll's LXCreateSampleConfigurations";
        return StepStatus::Failed;
    }
    create(TRUE);
    return StepStatus::Done;
}

} // namespace cesim
