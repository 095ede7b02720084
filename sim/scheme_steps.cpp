// The product's appearance schemes as an application reaches them: listed, shown, built up colour by
// colour and font by font, applied (alone, with a configuration, or as the factory settings), and
// the system colours the device paints with.
#include "client_api.h"
#include "picture.h"
#include "steps.h"
#include "text.h"

#include <config/apply.h>
#include <config/configuration.h>
#include <config/scheme_apply.h>
#include <config/schemes.h>
#include <config/store.h>
#include <util/platform_helpers.h>

#include <ce/errors.h>
#include <ce/registry.h>
#include <ce/window.h>

#include <iostream>

namespace cesim {
namespace {

// Relative to HKEY_CURRENT_USER. Each stored scheme is a value of this key named after the scheme,
// so stored() can look one up by value name and run_scheme_list can print the value names as the
// list.
constexpr LPCWSTR kSchemesKey = u"ControlPanel\\Appearance\\Schemes";
constexpr DWORD kBold = 700, kNormal = 400;

// The words a step may give in place of a stored scheme's name.
constexpr std::string_view kCurrent = "current", kDefault = "default";

// The fonts by the words a step names them with, in the record's order.
constexpr std::string_view kFontWords[LX_SCHEME_FONTS] = {"system", "popup", "bar"};
// Parallel to kFontWords and to the record's Fonts array: one index selects the word, the title
// and the font, so a change of order has to be made in all of them together.
constexpr std::string_view kFontTitles[LX_SCHEME_FONTS] = {"system font", "pop-up menu font",
                                                           "menu bar font"};

// Whether NAME has a "Schemes" value, asked of the registry itself: reading a scheme through the
// product captures the default scheme, and a refused step must write nothing.
bool stored(const std::u16string& name) {
    HKEY key = nullptr;
    // A key that cannot be opened counts as no such scheme, which is also the answer before any
    // scheme was ever saved.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSchemesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // With null for type, data and size the query tells only whether the value exists; its
    // contents are not checked here.
    bool found = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

// The scheme NAME (or current, or default) into SCHEME; a missing name is a bad step.
StepStatus read_scheme(const Video& video, const std::string& verb, const std::string& name, LXScheme& scheme,
                       std::string& error) {
    auto current = video.get<decltype(LXGetCurrentScheme)>(u"LXGetCurrentScheme");
    auto defaults = video.get<decltype(LXGetDefaultScheme)>(u"LXGetDefaultScheme");
    auto read = video.get<decltype(LXReadScheme)>(u"LXReadScheme");
    // All three functions are required whichever one NAME needs, so an unreachable library ends as
    // Failed and is not mistaken for a misspelt name, which is BadInput.
    if (!current || !defaults || !read) {
        error = verb + ": cannot reach HLXVideo.dll's schemes";
        return StepStatus::Failed;
    }
    std::u16string text = wide(name);
    // The two reserved words are tested first and so hide a stored scheme of the same name. For
    // other names stored() has to come before read: the && keeps LXReadScheme from running on a
    // missing scheme, where it would write to the registry.
    bool done = name == kCurrent   ? current(&scheme)
                : name == kDefault ? defaults(&scheme)
                                   : stored(text) && read(text.c_str(), &scheme);
    if (done) return StepStatus::Done;
    error = verb + ": there is no scheme \"" + name + "\"";
    return StepStatus::BadInput;
}

// An unreachable LXSaveScheme and a refused save end in the same message. Both are Failed and not
// BadInput, since the callers have already checked the name and filled in the scheme.
StepStatus save_scheme(const Video& video, const std::string& verb, const std::string& name,
                       const LXScheme& scheme, std::string& error) {
    auto save = video.get<decltype(LXSaveScheme)>(u"LXSaveScheme");
    std::u16string text = wide(name);
    if (save && save(text.c_str(), &scheme)) return StepStatus::Done;
    error = verb + ": LXSaveScheme failed (error " + std::to_string(GetLastError()) + ")";
    return StepStatus::Failed;
}

// Falls back to the size of the record's colour table when the library does not export the count,
// so callers get a usable bound either way.
int colour_count(const Video& video) {
    auto count = video.get<decltype(PWGetSystemColorCount)>(u"PWGetSystemColorCount");
    return count ? count() : LX_SCHEME_COLORS;
}

// Reads the stored scheme of the step's first argument, lets CHANGE alter it, and saves it again.
template <class Change> StepStatus change_scheme(const Step& step, std::string& error, Change change) {
    const std::string verb(step.verb->name);
    const std::string& name = step.args[0].text;
    Video video;
    LXScheme scheme{};
    // Refused before anything is read: read_scheme would accept these words, but the altered copy
    // would then be saved as an ordinary scheme under a reserved name.
    if (name == kCurrent || name == kDefault) {
        error = verb + ": \"" + name + "\" is not a stored scheme";
        return StepStatus::BadInput;
    }
    if (StepStatus read = read_scheme(video, verb, name, scheme, error); read != StepStatus::Done)
        return read;
    // CHANGE sets the error text itself when it refuses. Saving comes last, so a refused change
    // leaves the stored scheme as it was.
    if (StepStatus changed = change(video, scheme); changed != StepStatus::Done) return changed;
    return save_scheme(video, verb, name, scheme, error);
}

} // namespace

// Without the flag the result is Done with RECORD and SCHEME untouched, so Done alone does not
// mean they were filled in; the caller has to look at the flag as well.
StepStatus read_for_scheme(const Step& step, LPCWSTR config_name, LXConfiguration& record, LXScheme& scheme,
                           std::string& error) {
    const FlagValue* flag = step.flag("--scheme");
    if (!flag) return StepStatus::Done;
    if (flag->values.size() != 1) {
        error = "config apply: --scheme takes one scheme name";
        return StepStatus::BadInput;
    }
    Video video;
    auto read = video.get<decltype(LXReadConfiguration)>(u"LXReadConfiguration");
    // CONFIG_NAME is the name the product is asked for, while the message quotes the step's own
    // argument, the word the scenario's writer will recognise.
    if (!read || !read(LX_DISPLAY_INTERNAL, config_name, &record)) {
        error = "config apply: there is no configuration \"" + step.args[0].text + "\"";
        return StepStatus::BadInput;
    }
    return read_scheme(video, "config apply", flag->values[0].text, scheme, error);
}

StepStatus run_scheme_list(Session&, const Step&, std::string&) {
    // An empty list is reported on stdout and is still a success; this step has no failing
    // outcome.
    if (!print_value_names(kSchemesKey)) std::cout << "scheme list: no schemes" << std::endl;
    return StepStatus::Done;
}

StepStatus run_scheme_show(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    Video video;
    LXScheme scheme{};
    if (StepStatus read = read_scheme(video, "scheme show", name, scheme, error); read != StepStatus::Done)
        return read;
    std::cout << "scheme show " << name << ":" << std::endl;
    // A COLORREF keeps red in its lowest byte, so pure red is 0x0000FF. The swap gives 0xFF0000,
    // the order in which run_scheme_colour takes its argument, so a printed colour can be given
    // back to it.
    for (int i = 0; i < colour_count(video); ++i)
        std::cout << "  colour " << i << " " << colour_text(swap_red_blue(scheme.Colors[i])) << std::endl;
    for (int i = 0; i < LX_SCHEME_FONTS; ++i) {
        // The height is cast to signed for printing because font heights may be negative: a stored
        // 0xFFFFFFF4 is shown as -12 and not as 4294967284.
        const LXSchemeFont& font = scheme.Fonts[i];
        std::cout << "  " << kFontTitles[i] << ": \"" << narrow(font.Nm) << "\", height "
                  << static_cast<LONG>(font.Ht) << ", weight " << font.Wt << ", italic " << font.It
                  << ", character set " << font.CS << ", height in points " << font.HtInPts << std::endl;
    }
    return StepStatus::Done;
}

StepStatus run_scheme_save(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    const FlagValue* from = step.flag("--from");
    if (from && from->values.size() != 1) {
        error = "scheme save: --from takes current, default or one scheme name";
        return StepStatus::BadInput;
    }
    // A scheme saved under either word could not be read back by these steps, because read_scheme
    // resolves the reserved words before it looks for stored names.
    if (name == kCurrent || name == kDefault) {
        error = "scheme save: \"" + name + "\" names the current or the default scheme";
        return StepStatus::BadInput;
    }
    Video video;
    LXScheme scheme{};
    // Without --from the source is the current scheme. With it, the source may be a reserved word
    // or a stored name, and the step then copies one scheme to another name.
    std::string source = from ? from->values[0].text : std::string(kCurrent);
    if (StepStatus read = read_scheme(video, "scheme save", source, scheme, error); read != StepStatus::Done)
        return read;
    return save_scheme(video, "scheme save", name, scheme, error);
}

StepStatus run_scheme_colour(Session&, const Step& step, std::string& error) {
    DWORD index = step.args[1].number;
    // The argument comes red first and is turned into COLORREF order before it is stored, the
    // reverse of what run_scheme_show does for printing.
    COLORREF colour = swap_red_blue(step.args[2].number);
    return change_scheme(step, error, [&](const Video& video, LXScheme& scheme) {
        // The index is checked inside the change because the count needs the loaded library; a
        // missing scheme is therefore reported before a bad index. With 29 colours, 28 is the last
        // index accepted and 29 is refused with nothing saved.
        if (index >= DWORD(colour_count(video))) {
            error = "scheme colour: this system has " + std::to_string(colour_count(video)) +
                    " colours, 0 to " + std::to_string(colour_count(video) - 1);
            return StepStatus::BadInput;
        }
        scheme.Colors[index] = colour;
        return StepStatus::Done;
    });
}

StepStatus run_scheme_font(Session&, const Step& step, std::string& error) {
    const std::string& which = step.args[1].text;
    std::u16string face = wide(step.args[2].text);
    size_t font = 0;
    // Stops at the matching word, whose position is also the index into the record's Fonts, or at
    // LX_SCHEME_FONTS when no word matches.
    while (font < LX_SCHEME_FONTS && kFontWords[font] != which)
        ++font;
    if (font == LX_SCHEME_FONTS) {
        error = "scheme font: system, popup or bar, not \"" + which + "\"";
        return StepStatus::BadInput;
    }
    // The name must leave one element of the field for the terminating zero, hence >= and not >.
    // The length is counted in UTF-16 units, not in letters.
    if (face.empty() || face.size() >= LX_FONT_NAME_CHARS) {
        error = "scheme font: a face name of 1 to " + std::to_string(LX_FONT_NAME_CHARS - 1) + " characters";
        return StepStatus::BadInput;
    }
    return change_scheme(step, error, [&](const Video&, LXScheme& scheme) {
        LXSchemeFont& f = scheme.Fonts[font];
        // Clearing the whole field first both ends the new name with a zero and removes the old
        // one's tail: "Tahoma" copied over "Courier New" would otherwise read "Tahomar New".
        std::fill(std::begin(f.Nm), std::end(f.Nm), WCHAR(0));
        std::copy(face.begin(), face.end(), f.Nm);
        f.Ht = step.args[3].number;
        // Weight and italic are set on every call, so leaving out --bold or --italic turns that
        // style off. The character set and the height in points keep their stored values.
        f.Wt = step.flag("--bold") ? kBold : kNormal;
        f.It = step.flag("--italic") ? 1 : 0;
        return StepStatus::Done;
    });
}

StepStatus run_scheme_apply(Session&, const Step& step, std::string& error) {
    const std::string& name = step.args[0].text;
    Video video;
    LXScheme scheme{};
    if (StepStatus read = read_scheme(video, "scheme apply", name, scheme, error); read != StepStatus::Done)
        return read;
    auto set = video.get<decltype(LXSetScheme)>(u"LXSetScheme");
    if (!set) {
        error = "scheme apply: cannot reach HLXVideo.dll's LXSetScheme";
        return StepStatus::Failed;
    }
    // The answers must be waiting before the call, since LXSetScheme is told to give all its
    // warnings and asks from within. They are queued only after the scheme and the function were
    // found, so those failures leave no answers behind.
    if (!queue_answers(step, error)) return StepStatus::BadInput;
    ResettingCall call = call_resetting("scheme apply " + name,
                                        [&](BOOL* reset) { return set(&scheme, LX_WARN_ALL, TRUE, reset); });
    // The result means something only if the call came back. One that ended in a device reset has
    // no result and is not taken for a refusal.
    if (call.returned && !call.result) {
        error = "scheme apply: \"" + name + "\" was not applied (declined or refused)";
        return StepStatus::Failed;
    }
    if (!call.saved) {
        error = "scheme apply: \"" + name + "\" is shown, but the registry cannot be saved (" + call.unsaved +
                ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

StepStatus run_scheme_create_samples(Session&, const Step& step, std::string& error) {
    Video video;
    auto create = video.get<decltype(LXCreateSampleSchemes)>(u"LXCreateSampleSchemes");
    if (!create) {
        error = "scheme create-samples: cannot reach HLXVideo.dll's LXCreateSampleSchemes";
        return StepStatus::Failed;
    }
    create(step.flag("--overwrite") ? TRUE : FALSE);
    return StepStatus::Done;
}

// Goes the same way as run_scheme_apply, with no scheme to read: find the function, queue the
// answers, make the call that may reset the device, then check its result and that the registry
// was saved.
StepStatus run_restore_factory(Session&, const Step& step, std::string& error) {
    Video video;
    auto restore = video.get<decltype(LXRestoreFactorySettings)>(u"LXRestoreFactorySettings");
    if (!restore) {
        error = "restore-factory: cannot reach HLXVideo.dll's LXRestoreFactorySettings";
        return StepStatus::Failed;
    }
    if (!queue_answers(step, error)) return StepStatus::BadInput;
    ResettingCall call =
        call_resetting("restore-factory", [&](BOOL* reset) { return restore(LX_WARN_ALL, TRUE, reset); });
    if (call.returned && !call.result) {
        error = "restore-factory: not applied (declined or refused)";
        return StepStatus::Failed;
    }
    if (!call.saved) {
        error = "restore-factory: the registry cannot be saved (" + call.unsaved + ")";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

StepStatus run_expect_syscolor(Session&, const Step& step, std::string& error) {
    DWORD index = step.args[0].number;
    // GetSysColor returns 0 for a bad index, which is also black. Clearing the last error first
    // lets the check after the call tell the two apart and keeps an older error from being taken
    // for this one.
    SetLastError(0);
    DWORD colour = GetSysColor(int(index));
    if (GetLastError() == ERROR_INVALID_PARAMETER) {
        error = "expect syscolor: the system has no colour " + std::to_string(index);
        return StepStatus::BadInput;
    }
    // Compared red first, as the step gives the colour. A mismatch is Failed, while an index the
    // system does not know is BadInput.
    DWORD rgb = swap_red_blue(colour), expected = step.args[1].number;
    if (rgb == expected) return StepStatus::Done;
    error = "expected " + colour_text(expected) + ", got " + colour_text(rgb);
    return StepStatus::Failed;
}

} // namespace cesim
