// The registry verbs. With the device running they work on its registry; with the device off
// they work on the image's registry.reg (or, for an image without one, the profile's factory
// registry), writing the file back only after a change that succeeded.
#include "json_out.h"
#include "steps.h"

#include <cehost/device.h>
#include <cehost/registry.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace cesim {
namespace {

// The registry one step works on. Off the device, the image's registry is loaded into this
// process for the step and dropped again at its end.
class StepRegistry {
  public:
    explicit StepRegistry(const Session& session) : session_(session) {}
    ~StepRegistry() {
        if (offline_) cehost::clear_registry();
    }
    StepRegistry(const StepRegistry&) = delete;
    StepRegistry& operator=(const StepRegistry&) = delete;

    bool open(std::string& error) {
        if (cehost::device().running()) return true;
        offline_ = true;
        cehost::set_current_profile(session_.profile); // its factory registry, for a new image
        return cehost::load_registry_from(session_.image, error);
    }
    // Replaces the whole registry with TEXT, read from SOURCE (the device must be off).
    bool open_text(const std::string& text, const std::string& source, std::string& error) {
        offline_ = true;
        cehost::set_current_profile(session_.profile);
        return cehost::load_registry_text(text, source, error);
    }
    // After a change: off the device the image's file is written; a running device writes its
    // registry itself when it flushes, resets or shuts down.
    bool commit(std::string& error) { return !offline_ || cehost::save_registry_to(session_.image, error); }

  private:
    const Session& session_;
    bool offline_ = false;
};

StepStatus done_or(bool ok) {
    return ok ? StepStatus::Done : StepStatus::BadInput;
}

// A text value as REGEDIT4 prints it ("C:\\dir" in quotes) back to its text.
std::optional<std::string> unquote(const std::string& printable) {
    if (printable.size() < 2 || printable.front() != '"' || printable.back() != '"') return std::nullopt;
    std::string text;
    for (size_t i = 1; i + 1 < printable.size(); ++i) {
        if (printable[i] == '\\' && i + 2 < printable.size()) ++i;
        text += printable[i];
    }
    return text;
}

bool read_file(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool write_file(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

} // namespace

StepStatus run_reg_get(Session& session, const Step& step, std::string& error) {
    StepRegistry registry(session);
    std::string printable;
    if (!registry.open(error) ||
        !cehost::registry_get(step.args[0].text, step.args[1].text, printable, error))
        return StepStatus::BadInput;
    if (wants_json(step))
        print_json({{"key", step.args[0].text}, {"value", step.args[1].text}, {"data", printable}});
    else
        std::cout << printable << std::endl;
    return StepStatus::Done;
}

StepStatus run_reg_set(Session& session, const Step& step, std::string& error) {
    StepRegistry registry(session);
    const auto& a = step.args;
    return done_or(registry.open(error) &&
                   cehost::registry_set(a[0].text, a[1].text, a[2].text, a[3].text, error) &&
                   registry.commit(error));
}

StepStatus run_reg_delete(Session& session, const Step& step, std::string& error) {
    StepRegistry registry(session);
    std::optional<std::string> name;
    if (step.args.size() > 1) name = step.args[1].text;
    return done_or(registry.open(error) && cehost::registry_delete(step.args[0].text, name, error) &&
                   registry.commit(error));
}

StepStatus run_reg_export(Session& session, const Step& step, std::string& error) {
    StepRegistry registry(session);
    if (!registry.open(error)) return StepStatus::BadInput;
    std::string text = cehost::export_regedit();
    if (step.args.empty()) {
        std::cout << text << std::flush;
        return StepStatus::Done;
    }
    return done_or(write_file(step.args[0].text, text, error));
}

StepStatus run_reg_import(Session& session, const Step& step, std::string& error) {
    StepRegistry registry(session);
    std::string text;
    const std::string& file = step.args[0].text;
    return done_or(read_file(file, text, error) && registry.open_text(text, file, error) &&
                   registry.commit(error));
}

StepStatus run_expect_reg(Session& session, const Step& step, std::string& error) {
    StepRegistry registry(session);
    const std::string& expected = step.args[2].text;
    std::string printable;
    if (!registry.open(error)) return StepStatus::BadInput;
    if (!cehost::registry_get(step.args[0].text, step.args[1].text, printable, error)) {
        error = "expected " + expected + ", but " + error;
        return StepStatus::Failed;
    }
    auto text = unquote(printable);
    if (printable == expected || (text && *text == expected)) return StepStatus::Done;
    error = "expected " + expected + ", got " + printable;
    return StepStatus::Failed;
}

StepStatus run_expect_no_reg(Session& session, const Step& step, std::string& error) {
    StepRegistry registry(session);
    if (!registry.open(error)) return StepStatus::BadInput;
    std::optional<std::string> name;
    if (step.args.size() > 1) name = step.args[1].text;
    bool present = false;
    if (!cehost::registry_has(step.args[0].text, name, present, error)) return StepStatus::BadInput;
    if (!present) return StepStatus::Done;
    error = "expected no " + (name ? "value \"" + *name + "\" in " : std::string("key ")) +
            step.args[0].text + ", but it is there";
    return StepStatus::Failed;
}

} // namespace cesim
