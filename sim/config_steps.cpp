// The product's configuration store, reached as any program on the device reaches it: HLXVideo.dll
// loaded by name and its export found by name.
#include "steps.h"

#include <config/configuration.h>
#include <config/store.h>
#include <config/validation.h>

#include <ce/kernel.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace cesim {
namespace {

constexpr DWORD kRefreshHz = 60; // the panel's own modes run at 60 Hz

// Lets unique_ptr free the library on every return path. unique_ptr skips the deleter for a null
// pointer, so a failed load needs no special care. Functions found in the module may be called
// only while its Module lives.
struct ModuleRelease {
    void operator()(HINSTANCE__* module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<HINSTANCE__, ModuleRelease>;

// Accepts only the four quarter turns as written; 360 is refused, not folded to 0.
bool valid_orientation(DWORD degrees) {
    return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
}

// A configuration that runs the panel in the mode WIDTH x HEIGHT, ORIENTATION, BPP at 1:1.
LXConfiguration panel_configuration(DWORD width, DWORD height, DWORD orientation, DWORD bpp) {
    // Zeroing comes first, so each field not set below is 0; that includes ExtDisplayDevice, so
    // the record has no external display.
    LXConfiguration record{};
    record.Size = sizeof(LXConfiguration);
    record.Width = width;
    record.Height = height;
    record.Orientation = orientation;
    record.ZoomX = 100;
    record.ZoomY = 100;
    record.Bpp = bpp;
    record.TodayScreenZoom = 100;
    record.ScrollBarZoom = 100;
    record.TouchPadSpeed = 5;
    record.DisplayDevice = LX_DISPLAY_INTERNAL;
    // Filled by position, so the values must follow the order in which LXVideoMode declares its
    // members: size, output type, width, height, orientation, depth, refresh rate. Width and
    // height go in as given, already turned for the orientation.
    record.PhysicalMode = {sizeof(LXVideoMode), LX_OUTPUT_INTERNAL, width, height, orientation, bpp,
                           kRefreshHz};
    // The external mode gets its size even though no external display is set; its other members
    // stay 0.
    record.ExtPhysicalMode.Size = sizeof(LXVideoMode);
    return record;
}

// A field of the current configuration a scenario may change and expect: the virtual screen's
// width, height, orientation and depth (any number of bits: the product decides what it runs),
// zoom (both axes, percent; read, it is the one value both axes have), each axis alone, the Today
// screen's zoom, the logical pixels per inch (both axes), darken (percent), panel (the orientation of the
// panel's own mode, its sides turned with it) and the option bits.
struct ConfigField {
    std::string_view name;
    // Asked by run_config_set before it loads the library, so a refused value changes nothing.
    bool (*valid)(DWORD value);
    // Changes the record in memory only; storing it is the caller's work.
    void (*set)(LXConfiguration& record, DWORD value);
    // Gives the text that run_expect_config compares, so two values of a field are equal when they
    // read the same here.
    std::string (*get)(const LXConfiguration& record);
};

bool valid_side(DWORD pixels) {
    return pixels >= 1 && pixels <= 4096;
}
// A percentage, or the codes 1 (stretch to the panel), 2 (fit its width) and 3 (its height).
bool valid_zoom(DWORD v) {
    // Both ranges include their ends, so 0 and 4 to 9 are refused: 3 is a code, 10 is ten percent
    // and 5 is neither.
    return (v >= 1 && v <= 3) || (v >= 10 && v <= 400);
}
std::string number(DWORD value) {
    return std::to_string(value);
}
// Used for the option bits, which are easier to read in hex: 18 reads "0x12".
std::string hex(DWORD value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// One row per field, shared by config set, config expect and their error messages, which list the
// names in this order. The lambdas capture nothing, which is what lets them become plain function
// pointers in a constant table.
constexpr ConfigField kConfigFields[] = {
    {"width", valid_side, [](LXConfiguration& r, DWORD v) { r.Width = v; },
     [](const LXConfiguration& r) { return number(r.Width); }},
    {"height", valid_side, [](LXConfiguration& r, DWORD v) { r.Height = v; },
     [](const LXConfiguration& r) { return number(r.Height); }},
    {"orientation", valid_orientation, [](LXConfiguration& r, DWORD v) { r.Orientation = v; },
     [](const LXConfiguration& r) { return number(r.Orientation); }},
    {"bpp", [](DWORD v) { return v >= 1 && v <= 32; }, [](LXConfiguration& r, DWORD v) { r.Bpp = v; },
     [](const LXConfiguration& r) { return number(r.Bpp); }},
    {"zoom", valid_zoom, [](LXConfiguration& r, DWORD v) { r.ZoomX = r.ZoomY = LONG(v); },
     [](const LXConfiguration& r) {
         // Axes that differ are both shown, so 150 across and 100 down reads "150/100". Expecting
         // zoom 150 then fails, since the wanted record has 150 on both axes and reads "150".
         return r.ZoomX == r.ZoomY ? number(DWORD(r.ZoomX))
                                   : number(DWORD(r.ZoomX)) + "/" + number(DWORD(r.ZoomY));
     }},
    {"zoom-x", valid_zoom, [](LXConfiguration& r, DWORD v) { r.ZoomX = LONG(v); },
     [](const LXConfiguration& r) { return number(DWORD(r.ZoomX)); }},
    {"zoom-y", valid_zoom, [](LXConfiguration& r, DWORD v) { r.ZoomY = LONG(v); },
     [](const LXConfiguration& r) { return number(DWORD(r.ZoomY)); }},
    {"today-zoom", valid_zoom, [](LXConfiguration& r, DWORD v) { r.TodayScreenZoom = v; },
     [](const LXConfiguration& r) { return number(r.TodayScreenZoom); }},
    {"dpi", [](DWORD v) { return v >= 24 && v <= 768; },
     [](LXConfiguration& r, DWORD v) { r.LogicalPixelsX = r.LogicalPixelsY = v; },
     [](const LXConfiguration& r) { return number(r.LogicalPixelsY); }},
    {"darken", [](DWORD v) { return v <= 100; }, [](LXConfiguration& r, DWORD v) { r.Darken = v; },
     [](const LXConfiguration& r) { return number(r.Darken); }},
    {"panel", valid_orientation,
     [](LXConfiguration& r, DWORD v) {
         // The sides swap only when the turn goes between upright and sideways. From 0 to 90 the
         // remainders by 180 are 0 and 90, so 240 x 320 becomes 320 x 240; from 90 to 270 both are
         // 90 and the sides stay.
         DWORD from = r.PhysicalMode.Orientation, to = v;
         if ((from % 180) != (to % 180)) std::swap(r.PhysicalMode.Width, r.PhysicalMode.Height);
         r.PhysicalMode.Orientation = to;
     },
     [](const LXConfiguration& r) { return number(r.PhysicalMode.Orientation); }},
    {"options", [](DWORD) { return true; }, [](LXConfiguration& r, DWORD v) { r.Options = v; },
     [](const LXConfiguration& r) { return hex(r.Options); }},
};

std::string field_names() {
    std::string out;
    // Runs by index because the separator depends on the place: none before the first name, " or "
    // before the last and a comma before the others, giving "width, height, ... panel or options".
    for (size_t i = 0; i < std::size(kConfigFields); ++i)
        out += (i == 0                              ? ""
                : i + 1 == std::size(kConfigFields) ? " or "
                                                    : ", ") +
               std::string(kConfigFields[i].name);
    return out;
}

const ConfigField* find_field(std::string_view name) {
    // The pointer returned leads into the constant table, so callers may keep it and must not free
    // it; null means that no field has the name.
    for (const ConfigField& f : kConfigFields)
        if (f.name == name) return &f;
    return nullptr;
}

// Null when the library lacks the export. The cast checks nothing, so Function has to be the type
// declared for that very name.
template <class Function> Function* video_export(const Module& video, LPCWSTR name) {
    return reinterpret_cast<Function*>(GetProcAddressW(video.get(), name));
}

} // namespace

// Reads the current configuration, changes one field and stores it again. It calls no apply
// function, so it edits the stored record and does not itself switch the screen.
StepStatus run_config_set(Session&, const Step& step, std::string& error) {
    const auto& a = step.args;
    // The field and its value are checked before the library is loaded, so a mistyped step ends
    // without reaching the store.
    const ConfigField* field = find_field(a[0].text);
    if (!field) {
        error = "config set: FIELD is " + field_names() + ", not \"" + a[0].text + "\"";
        return StepStatus::BadInput;
    }
    if (!field->valid(a[1].number)) {
        error = "config set: " + a[1].text + " is not a value for " + a[0].text;
        return StepStatus::BadInput;
    }
    Module video(LoadLibraryW(u"HLXVideo.dll"));
    // A library that did not load leaves both pointers null, so the one test below covers that
    // case and a missing export alike.
    auto read = video ? video_export<decltype(LXReadConfiguration)>(video, u"LXReadConfiguration") : nullptr;
    auto save = video ? video_export<decltype(LXSaveConfiguration)>(video, u"LXSaveConfiguration") : nullptr;
    if (!read || !save) {
        error = "config set: cannot reach HLXVideo.dll's configuration store";
        return StepStatus::Failed;
    }
    LXConfiguration record{};
    // The whole record is read first because the save writes a whole record: the fields not named
    // in the step must keep their values.
    if (!read(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &record)) {
        error = "config set: there is no current configuration (config save-current first)";
        return StepStatus::Failed;
    }
    field->set(record, a[1].number);
    if (!save(LX_DISPLAY_INTERNAL, LXSpecialName(LX_NAME_CURRENT), &record)) {
        error = "config set: LXSaveConfiguration failed (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

// Compares one field of a stored configuration, given as name, field and value, and changes
// nothing on the device.
StepStatus run_expect_config(Session&, const Step& step, std::string& error) {
    const auto& a = step.args;
    const ConfigField* field = find_field(a[1].text);
    if (!field) {
        error = "expect config: FIELD is " + field_names() + ", not \"" + a[1].text + "\"";
        return StepStatus::BadInput;
    }
    Module video(LoadLibraryW(u"HLXVideo.dll"));
    auto read = video ? video_export<decltype(LXReadConfiguration)>(video, u"LXReadConfiguration") : nullptr;
    if (!read) {
        error = "expect config: cannot reach HLXVideo.dll's configuration store";
        return StepStatus::Failed;
    }
    std::u16string storage;
    LXConfiguration record{};
    // A missing configuration is a failed expectation here, while an unknown field above is a
    // mistake in the scenario.
    if (!read(LX_DISPLAY_INTERNAL, configuration_name(a[0].text, storage), &record)) {
        error = "expect config: there is no configuration \"" + a[0].text + "\"";
        return StepStatus::Failed;
    }
    // The value as config set takes it, written as the field reads.
    LXConfiguration wanted = record;
    // Setting the value on a copy and reading it back puts both sides in the same form: for
    // options, a step's 18 becomes "0x12" and matches a stored 0x12. For dpi, set writes both axes
    // but get reads only the vertical one, so only that one is compared.
    field->set(wanted, a[2].number);
    const std::string got = field->get(record), expected = field->get(wanted);
    if (got == expected) return StepStatus::Done;
    error = "expected " + a[0].text + " " + a[1].text + " " + expected + ", got " + got;
    return StepStatus::Failed;
}

// Builds a fresh record from width, height, orientation and depth instead of editing the stored
// one, so it also works when no current configuration exists yet, which run_config_set requires.
StepStatus run_config_save_current(Session&, const Step& step, std::string& error) {
    const auto& a = step.args;
    if (!valid_orientation(a[2].number)) {
        error = "config save-current: ORIENTATION must be 0, 90, 180 or 270, not " + a[2].text;
        return StepStatus::BadInput;
    }
    Module video(LoadLibraryW(u"HLXVideo.dll"));
    // Tested apart from the export below so that the message can tell a library that does not
    // load, with its error number, from one that lacks the function.
    if (!video) {
        error =
            "config save-current: cannot load HLXVideo.dll (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    auto save = reinterpret_cast<decltype(&LXSaveConfiguration)>(
        GetProcAddressW(video.get(), u"LXSaveConfiguration"));
    if (!save) {
        error = "config save-current: HLXVideo.dll has no LXSaveConfiguration";
        return StepStatus::Failed;
    }
    LXConfiguration record = panel_configuration(a[0].number, a[1].number, a[2].number, a[3].number);
    // Completed as the settings would save it (the panel's logical pixels, ...); the panel mode
    // given stays as it is.
    auto validate = reinterpret_cast<decltype(&LXValidateConfiguration)>(
        GetProcAddressW(video.get(), u"LXValidateConfiguration"));
    // Must come before the save, since it completes the record in place. It is optional: without
    // the export the record is stored as panel_configuration built it.
    if (validate) validate(LX_DISPLAY_INTERNAL, &record);
    if (!save(LX_DISPLAY_INTERNAL, nullptr, &record)) {
        error =
            "config save-current: LXSaveConfiguration failed (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

} // namespace cesim
