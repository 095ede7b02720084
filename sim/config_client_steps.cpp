// The product's client API as an application calls it: named configurations listed, shown, saved
// and applied (with every warning, answered from the scenario), and the answers to message boxes.
#include "json_out.h"
#include "client_api.h"
#include "steps.h"
#include "text.h"
#include "zoom_text.h"

#include <config/apply.h>
#include <config/configuration.h>
#include <config/registry_places.h>
#include <config/samples.h>
#include <config/scheme_apply.h>
#include <config/schemes.h>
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

// The output types by name, as the settings show them.
struct OutputName {
    DWORD type;
    std::string_view name;
};
// Searched from the top by output_name; a type without a row here is still printable, by its
// number.
constexpr OutputName kOutputNames[] = {{LX_OUTPUT_INTERNAL, "internal"},
                                       {LX_OUTPUT_VGA, "VGA"},
                                       {LX_OUTPUT_COMPOSITE, "composite"},
                                       {LX_OUTPUT_SVIDEO, "S-Video"}};

// Compares the type with each row of kOutputNames and returns a copy of the first match. An
// unlisted type is no error: the value 77, if no row had it, would read "output 77".
std::string output_name(DWORD type) {
    for (const OutputName& o : kOutputNames)
        if (o.type == type) return std::string(o.name);
    return "output " + std::to_string(type);
}

// Writes the record to standard output for a person: the virtual screen, then the panel's own
// mode, then the external display. record_json gives the same record to programs.
void print_record(const LXConfiguration& r) {
    // Options goes out in hex, and std::dec must follow it: the base stays set on std::cout, so
    // without it the panel's sizes and everything printed later would be in hex too.
    std::cout << "  " << r.Width << " x " << r.Height << " at " << r.Orientation << ", "
              << zoom_text(r.ZoomX, r.ZoomY) << ", darken " << r.Darken << ", " << r.Bpp << " bits, "
              << r.LogicalPixelsX << " dpi, options 0x" << std::hex << r.Options << std::dec << "\n  panel "
              << r.PhysicalMode.Width << " x " << r.PhysicalMode.Height << " at "
              << r.PhysicalMode.Orientation << ", " << r.PhysicalMode.Bpp << " bits" << std::endl;
    // A zero ExtDisplayDevice means no external display, and the other Ext fields are then not
    // read.
    if (!r.ExtDisplayDevice) {
        std::cout << "  external: none" << std::endl;
        return;
    }
    const LXVideoMode& mode = r.ExtPhysicalMode;
    std::cout << "  external: device " << r.ExtDisplayDevice << ", " << mode.Width << " x " << mode.Height
              << " x " << mode.Bpp << " at " << mode.Refresh << " Hz, " << output_name(mode.OutputType)
              << ", at " << r.ExtOrientation << ", " << zoom_text(r.ExtZoomX, r.ExtZoomY) << ", darken "
              << r.ExtDarken << ", " << r.ExtBpp << " bits" << std::endl;
}

// Builds the JSON form of what print_record shows, but with raw numbers: each zoom axis on its own
// and Options as a plain integer. The ordered type keeps the keys in the order written here.
nlohmann::ordered_json record_json(const std::string& name, const LXConfiguration& r) {
    // Stays null when there is no external display, so the key "external" is present in both cases
    // and a reader tests its value, not its presence.
    nlohmann::ordered_json external = nullptr;
    if (r.ExtDisplayDevice) {
        const LXVideoMode& mode = r.ExtPhysicalMode;
        // Each inner pair starts with a string, which makes the library build an object rather
        // than an array. Two depths are kept apart: "bpp" is that of the display's mode,
        // "virtual_bpp" that of the picture mirrored to it.
        external = {{"device", r.ExtDisplayDevice},
                    {"width", mode.Width},
                    {"height", mode.Height},
                    {"bpp", mode.Bpp},
                    {"refresh", mode.Refresh},
                    {"output", output_name(mode.OutputType)},
                    {"orientation", r.ExtOrientation},
                    {"zoom_x", r.ExtZoomX},
                    {"zoom_y", r.ExtZoomY},
                    {"darken", r.ExtDarken},
                    {"virtual_bpp", r.ExtBpp}};
    }
    return {{"name", name},
            {"width", r.Width},
            {"height", r.Height},
            {"orientation", r.Orientation},
            {"zoom_x", r.ZoomX},
            {"zoom_y", r.ZoomY},
            {"darken", r.Darken},
            {"bpp", r.Bpp},
            {"dpi", r.LogicalPixelsX},
            {"options", r.Options},
            {"panel",
             {{"width", r.PhysicalMode.Width},
              {"height", r.PhysicalMode.Height},
              {"orientation", r.PhysicalMode.Orientation},
              {"bpp", r.PhysicalMode.Bpp}}},
            {"external", external}};
}

// Whether the configuration now current mirrors onto an external adapter that cannot start yet: an
// adapter holds its display back until the system has started (some until it has run 20 s), and
// after a reset the device starts again from 0 ms.
bool waits_for_adapter(const Video& video, bool reset) {
    // All four exports are looked up before any is used. If one is missing the answer is false,
    // which costs the caller only its waiting message, not the step.
    auto read = video.get<decltype(LXReadConfiguration)>(u"LXReadConfiguration");
    auto make = video.get<decltype(LXGetVideoDriver)>(u"LXGetVideoDriver");
    auto ready = video.get<decltype(LXIsDeviceReady)>(u"LXIsDeviceReady");
    auto release = video.get<decltype(LXReleaseVideoDriver)>(u"LXReleaseVideoDriver");
    LXConfiguration current{};
    if (!read || !make || !ready || !release ||
        !read(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &current) || !current.ExtDisplayDevice)
        return false;
    // Answered before a driver is made: after a reset the adapter's state at this moment says
    // nothing about the restarted device.
    if (reset) return true;
    // The driver object is made only to ask whether it is ready and is given back before
    // returning. If none could be made, the answer is that nothing waits.
    CLXVideoDriver* adapter = make(current.ExtDisplayDevice);
    bool waits = adapter && !ready(adapter, 0, 0);
    release(adapter);
    return waits;
}

} // namespace

namespace {

// The special names a scenario may give.
LPCWSTR special_name(const std::string& text) {
    // Matches the word exactly, case included. Null means an ordinary name, and configuration_name
    // and run_config_save both branch on that.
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

} // namespace

LPCWSTR configuration_name(const std::string& text, std::u16string& storage) {
    // Tested ahead of special_name, whose null result means "no match", so "current" resolves
    // properly whatever pointer value its special name has.
    if (text == "current") return LXSpecialName(LX_NAME_CURRENT);
    if (LPCWSTR special = special_name(text)) return special;
    // The returned pointer leads into the caller's storage, which must stay alive and unchanged
    // for as long as the name is used. The special names leave storage untouched.
    storage = wide(text);
    return storage.c_str();
}

StepStatus run_answer_msgbox(Session&, const Step& step, std::string& error) {
    // Zero stands for a word that names no button, so it is refused before anything is queued.
    int answer = answer_id(step.args[0].text);
    if (!answer) {
        error = "answer msgbox: OK, Cancel, Yes or No, not \"" + step.args[0].text + "\"";
        return StepStatus::BadInput;
    }
    cehost::push_message_box_answer(answer);
    return StepStatus::Done;
}

StepStatus run_config_list(Session&, const Step& step, std::string&) {
    // Finding no names is not a failure. The sentence saying so is left out in JSON mode, where it
    // would mix plain text into output meant for a parser.
    if (!print_value_names(LX_KEY_CONFIGURATIONS, wants_json(step)) && !wants_json(step))
        std::cout << "config list: no named configurations" << std::endl;
    return StepStatus::Done;
}

StepStatus run_config_show(Session&, const Step& step, std::string& error) {
    const std::string name = step.args.empty() ? "current" : step.args[0].text;
    // Holds the converted name that configuration_name points into, so it has to outlive the read
    // call below.
    std::u16string text;
    Video video;
    auto read = video.get<decltype(LXReadConfiguration)>(u"LXReadConfiguration");
    // An export that cannot be reached is a failure of the run, while a name that is not stored,
    // below, is a fault in the scenario's step.
    if (!read) {
        error = "config show: cannot reach HLXVideo.dll's LXReadConfiguration";
        return StepStatus::Failed;
    }
    LXConfiguration record{};
    if (!read(LX_DISPLAY_INTERNAL, configuration_name(name, text), &record)) {
        // Asking for what is not there is a bad step, as a monitor the device lacks is.
        error = name == "current" ? "config show: no configuration stored"
                                  : "config show: there is no configuration \"" + name + "\"";
        return StepStatus::BadInput;
    }
    if (wants_json(step)) {
        print_json(record_json(name, record));
        return StepStatus::Done;
    }
    std::cout << "config show " << name << ":" << std::endl;
    print_record(record);
    return StepStatus::Done;
}

StepStatus run_config_save(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    // "current" needs its own test for the same reason as in configuration_name. Refusing all
    // special names keeps this step to ordinary names.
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
    // Failed, not BadInput as in run_config_show: the step's argument is the new name, so nothing
    // the scenario wrote is at fault here.
    if (!read(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &record)) {
        error = "config save: there is no current configuration";
        return StepStatus::Failed;
    }
    std::u16string text = wide(name);
    // Stores the record just read, unchanged, under the new name; the current configuration itself
    // is not written.
    if (!save(LX_DISPLAY_INTERNAL, text.c_str(), &record)) {
        error = "config save: LXSaveConfiguration failed (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

StepStatus run_config_apply(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    std::u16string text;
    // May point into text, so text must live until the apply call inside the lambda has finished.
    LPCWSTR config_name = configuration_name(name, text);
    // With --scheme, the configuration and the scheme are applied together.
    LXConfiguration record{};
    LXScheme scheme{};
    // Comes before queue_answers, so a configuration or scheme refused here leaves none of this
    // step's answers queued for some later message box.
    if (StepStatus read = read_for_scheme(step, config_name, record, scheme, error); read != StepStatus::Done)
        return read;
    // The answers must be waiting before the apply call, because the warnings come up while that
    // call is still running.
    if (!queue_answers(step, error)) return StepStatus::BadInput;
    Video video;
    auto apply = video.get<decltype(LXSetConfigurationByName)>(u"LXSetConfigurationByName");
    auto apply_both = video.get<decltype(LXSetConfigurationAndScheme)>(u"LXSetConfigurationAndScheme");
    if (!apply || !apply_both) {
        error = "config apply: cannot reach HLXVideo.dll's LXSetConfigurationByName";
        return StepStatus::Failed;
    }
    bool with_scheme = step.flag("--scheme");
    // The lambda is the only place that applies anything. It picks the export by the flag, and
    // call_resetting reports whether it returned, its result, and whether a reset was asked for
    // and the registry saved.
    ResettingCall call = call_resetting("config apply " + name, [&](BOOL* reset) {
        return with_scheme ? apply_both(LX_DISPLAY_INTERNAL, &record, &scheme, LX_WARN_ALL, TRUE, reset)
                           : apply(LX_DISPLAY_INTERNAL, config_name, LX_WARN_ALL, TRUE, reset);
    });
    // Only a call that came back with a zero result counts as refused. One that did not return has
    // no result to judge, and is treated as a reset further down.
    if (call.returned && !call.result) {
        error = "config apply: \"" + name + "\" was not applied (declined, refused or unreadable)";
        return StepStatus::Failed;
    }
    // Reached once the configuration was not refused, so the message says that it runs; the step
    // still fails, since the change would not be kept.
    if (!call.saved) {
        error =
            "config apply: \"" + name + "\" runs, but the registry cannot be saved (" + call.unsaved + ")";
        return StepStatus::Failed;
    }
    // The monitor stays black meanwhile; the product's retries, every 3000 ms, connect it at the
    // first one after the adapter is ready.
    if (waits_for_adapter(video, call.reset || !call.returned))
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
