// Failure injection through the kernel: every allocation, mapping call and thread creation of the
// enable chain at boot and of a configuration change fails in turn, and the language library, a
// registry key and the registry's room go missing. For each step the device either succeeds,
// fails with its designed result or comes back on its own drivers in one reset; afterwards a
// drawing call and an escape complete on another thread, and the stored configuration is the one
// from before or the one from after, never a mixture. Each test prints the table it observed.
#include "whole_device.h"

#include "config/activation.h"
#include "config/apply.h"
#include "config/registry_places.h"
#include "config/validation.h"
#include "config/escape_codes.h"

#include <ce/escape.h>
#include <ce/gdi.h>
#include <ce/kernel.h>
#include <ce/registry.h>
#include <cehost/answers.h>
#include <cehost/faults.h>
#include <cehost/gwes.h>
#include <cehost/panel.h>
#include <cehost/system.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using cehost::FaultPoint;

// What the device did after one injected step.
enum Outcome : unsigned {
    kSucceeded = 1,  // the step worked as without the fault
    kFailed = 2,     // it failed with its designed result and left the device running as before
    kOwnDrivers = 4, // it asked for a reset, and one reset brought the device's own drivers up
    kBroken = 8,     // anything else: no display, a second reset, a wrong result
};

std::string outcome_names(unsigned outcomes) {
    static constexpr std::pair<unsigned, const char*> kNames[] = {
        {kSucceeded, "succeeded"},
        {kFailed, "failed"},
        {kOwnDrivers, "own drivers after one reset"},
        {kBroken, "BROKEN"}};
    std::string text;
    for (auto [bit, name] : kNames)
        if (outcomes & bit) text += (text.empty() ? "" : " or ") + std::string(name);
    return text;
}

enum class Scenario {
    Boot,          // the enable chain at boot with the product installed
    OnTheFly,      // LXSetConfiguration of a new size, applied to the running driver
    NeedsReset,    // LXSetConfiguration of a new density, saved for the next start
    Disable,       // LXSetConfiguration of the disable configuration (a null record)
    DisableRecord, // the same with the record given, as factory settings give it
    Reapply,       // escape 425001: the driver reads its record again and activates the screen anew
    SwitchOn,      // LXSetConfiguration of a virtual screen while the device's own driver runs
};

enum class Fault { Allocation, Mapping, Thread, NoStrings, ReadOnlyKey, ReadOnlyDrivers, FullRegistry };

constexpr const char* kScenarioNames[] = {"boot",           "on the fly", "needs a reset", "disable",
                                          "disable record", "reapply",    "switch on"};
constexpr const char* kFaultNames[] = {"allocation",           "mapping call",
                                       "thread creation",      "no HLXString.dll",
                                       "read-only driver key", "read-only GDI drivers key",
                                       "full registry"};

std::optional<FaultPoint> counted_point(Fault fault) {
    switch (fault) {
    case Fault::Allocation:
        return FaultPoint::Allocation;
    case Fault::Mapping:
        return FaultPoint::Mapping;
    case Fault::Thread:
        return FaultPoint::Thread;
    default:
        return std::nullopt;
    }
}

// The expected outcomes of each kind of step; a counted fault's row holds for its every call.
struct Expected {
    Scenario scenario;
    Fault fault;
    unsigned outcomes;
};
constexpr Expected kExpected[] = {
    // A failed enable chain deactivates the interposed drivers and resets; what the chain can do
    // without (the input thread) it does without.
    {Scenario::Boot, Fault::Allocation, kSucceeded | kOwnDrivers},
    {Scenario::Boot, Fault::Mapping, kOwnDrivers},
    {Scenario::Boot, Fault::Thread, kSucceeded | kOwnDrivers},
    {Scenario::Boot, Fault::NoStrings, kSucceeded},
    {Scenario::Boot, Fault::ReadOnlyKey, kSucceeded},
    {Scenario::Boot, Fault::ReadOnlyDrivers, kSucceeded},
    {Scenario::Boot, Fault::FullRegistry, kSucceeded},
    // A failed apply returns 0; a re-enable of the screen that fails inside the driver takes the
    // enable chain's way out.
    {Scenario::OnTheFly, Fault::Allocation, kSucceeded | kFailed | kOwnDrivers},
    {Scenario::OnTheFly, Fault::Mapping, kFailed | kOwnDrivers},
    {Scenario::OnTheFly, Fault::Thread, kSucceeded | kFailed | kOwnDrivers},
    {Scenario::OnTheFly, Fault::NoStrings, kSucceeded},
    {Scenario::OnTheFly, Fault::ReadOnlyKey, kFailed},
    {Scenario::OnTheFly, Fault::ReadOnlyDrivers, kSucceeded | kFailed},
    {Scenario::OnTheFly, Fault::FullRegistry, kSucceeded | kFailed},
    {Scenario::NeedsReset, Fault::Allocation, kSucceeded | kFailed},
    {Scenario::NeedsReset, Fault::Mapping, kFailed},
    {Scenario::NeedsReset, Fault::Thread, kSucceeded | kFailed},
    {Scenario::NeedsReset, Fault::NoStrings, kSucceeded},
    {Scenario::NeedsReset, Fault::ReadOnlyKey, kFailed},
    {Scenario::NeedsReset, Fault::ReadOnlyDrivers, kSucceeded | kFailed},
    {Scenario::NeedsReset, Fault::FullRegistry, kSucceeded | kFailed},
    // The disable configuration is never saved half-built nor with the virtual screen's drivers
    // registered for the next start.
    {Scenario::Disable, Fault::Allocation, kSucceeded | kFailed},
    {Scenario::Disable, Fault::Mapping, kFailed},
    {Scenario::Disable, Fault::Thread, kSucceeded | kFailed},
    {Scenario::Disable, Fault::NoStrings, kSucceeded},
    {Scenario::Disable, Fault::ReadOnlyKey, kFailed},
    {Scenario::Disable, Fault::ReadOnlyDrivers, kFailed},
    {Scenario::Disable, Fault::FullRegistry, kSucceeded | kFailed},
    // Validation compares a given disable record with a default it builds again; when that
    // default cannot be built the bit stays, so the record is never saved as an ordinary one.
    {Scenario::DisableRecord, Fault::Allocation, kSucceeded | kFailed},
    {Scenario::DisableRecord, Fault::NoStrings, kSucceeded},
    {Scenario::DisableRecord, Fault::ReadOnlyKey, kFailed},
    {Scenario::DisableRecord, Fault::ReadOnlyDrivers, kFailed},
    {Scenario::DisableRecord, Fault::FullRegistry, kSucceeded | kFailed},
    // The activation is the last step of the enable chain and fails the same way.
    {Scenario::Reapply, Fault::Allocation, kSucceeded | kFailed | kOwnDrivers},
    {Scenario::Reapply, Fault::Mapping, kSucceeded | kOwnDrivers},
    {Scenario::Reapply, Fault::Thread, kSucceeded | kOwnDrivers},
    {Scenario::Reapply, Fault::NoStrings, kSucceeded},
    {Scenario::Reapply, Fault::ReadOnlyKey, kSucceeded},
    {Scenario::Reapply, Fault::ReadOnlyDrivers, kSucceeded},
    {Scenario::Reapply, Fault::FullRegistry, kSucceeded},
    // A record saved for the next start has the interposer registered with it, or is not saved.
    {Scenario::SwitchOn, Fault::Allocation, kSucceeded | kFailed},
    {Scenario::SwitchOn, Fault::Mapping, kFailed},
    {Scenario::SwitchOn, Fault::Thread, kSucceeded | kFailed},
    {Scenario::SwitchOn, Fault::NoStrings, kSucceeded},
    {Scenario::SwitchOn, Fault::ReadOnlyKey, kFailed},
    {Scenario::SwitchOn, Fault::ReadOnlyDrivers, kFailed},
    {Scenario::SwitchOn, Fault::FullRegistry, kSucceeded | kFailed},
};

// The boot's counted fault is armed right before GWES starts and disarmed right after it, on the
// booting thread, so only the enable chain is counted.
struct BootWindow {
    bool armed = false;
    FaultPoint point = FaultPoint::Allocation;
    unsigned fail_at = 0;
    unsigned counted = 0;
};
BootWindow g_window;

constexpr int kArmOrder = 39;    // GWES starts at 40
constexpr int kDisarmOrder = 41; // the input host at 45
constexpr const char* kArm = "faults-arm";
constexpr const char* kDisarm = "faults-disarm";

bool arm_window(std::string&) {
    if (!g_window.armed) return true;
    cehost::count_only_this_thread(true);
    cehost::reset_fault_counts();
    cehost::fail_next(g_window.point, g_window.fail_at);
    return true;
}

bool disarm_window(std::string&) {
    if (!g_window.armed) return true;
    g_window.counted = cehost::fault_count(g_window.point);
    cehost::fail_next(g_window.point, 0);
    cehost::count_only_this_thread(false);
    g_window.armed = false;
    return true;
}

bool same(const LXConfiguration& a, const LXConfiguration& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// HKLM "CurrentConfiguration" as stored, or nothing.
std::optional<LXConfiguration> stored_current() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    LXConfiguration record{};
    DWORD bytes = sizeof record;
    LONG e = RegQueryValueExW(key, LX_VALUE_CURRENT_CONFIGURATION, nullptr, nullptr,
                              reinterpret_cast<BYTE*>(&record), &bytes);
    RegCloseKey(key);
    if (e != ERROR_SUCCESS || bytes != sizeof record) return std::nullopt;
    return record;
}

// The driver's running record (escape 425130), when the product drives the screen.
std::optional<LXConfiguration> running_record() {
    HDC screen = GetDC(nullptr);
    if (!screen) return std::nullopt;
    LXConfiguration record{};
    int answer = ExtEscape(screen, int(LX_ESC_CONFIGURATION), 0, nullptr, sizeof record,
                           reinterpret_cast<LPSTR>(&record));
    ReleaseDC(nullptr, screen);
    if (answer != 1) return std::nullopt;
    return record;
}

constexpr COLORREF kProbeColour = RGB(255, 0, 0);
constexpr uint32_t kProbeGlass = 0xFF0000;

// On a thread of its own, so a lock the step left held stops it: a fill on the screen that reaches
// the glass and a rotation query through the driver.
std::string probe_locks() {
    auto probe = std::async(std::launch::async, []() -> std::string {
        HDC screen = GetDC(nullptr);
        if (!screen) return "no screen DC";
        RECT corner{0, 0, 16, 16};
        HBRUSH brush = CreateSolidBrush(kProbeColour);
        int filled = FillRect(screen, &corner, brush);
        DeleteObject(brush);
        DWORD rotation = 0xFFFF;
        int answer = ExtEscape(screen, DRVESC_GETSCREENROTATION, 0, nullptr, sizeof rotation,
                               reinterpret_cast<LPSTR>(&rotation));
        ReleaseDC(nullptr, screen);
        if (!filled) return "the fill failed";
        // DISP_CHANGE_SUCCESSFUL (0) with the rotation code written.
        if (answer != 0 || rotation == 0xFFFF) return "the rotation escape failed";
        int width = 0, height = 0;
        std::vector<uint32_t> glass = cehost::panel_rgb(width, height);
        if (glass.empty() || (glass[0] & 0xFFFFFF) != kProbeGlass) return "the fill did not reach the glass";
        return "";
    });
    // A held lock never lets go: report the step instead of hanging until CTest's timeout.
    if (probe.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        std::fprintf(stderr, "a drawing call or an escape did not complete: a lock was left held\n");
        std::fflush(stderr);
        std::_Exit(3);
    }
    return probe.get();
}

struct Observed {
    std::string step;
    unsigned outcome = kBroken;
    std::string why; // what was wrong, for a broken step or a failed check
};

class FailureInjection : public lxtest::WholeDevice, public testing::WithParamInterface<Expected> {
  protected:
    void SetUp() override {
        WholeDevice::SetUp();
        cehost::clear_faults();
        g_window = {};
        ASSERT_TRUE(device_.add_subsystem(kArmOrder, kArm, arm_window, {}));
        ASSERT_TRUE(device_.add_subsystem(kDisarmOrder, kDisarm, disarm_window, {}));
        ASSERT_TRUE(boot()) << error_;
        // Scaled onto the panel, so every drawing goes through the refresh path and its lock.
        before_ = screen_record(480, 640, 50);
        switch (GetParam().scenario) {
        case Scenario::Boot:
            break;
        case Scenario::OnTheFly:
            after_ = screen_record(240, 320, 100);
            break;
        case Scenario::NeedsReset:
            after_ = before_;
            after_.LogicalPixelsX = after_.LogicalPixelsY = 128;
            break;
        case Scenario::Disable:
        case Scenario::DisableRecord:
            ASSERT_TRUE(LXGetDisableConfiguration(LX_DISPLAY_GWES, &after_));
            break;
        case Scenario::Reapply:
            after_ = before_;
            break;
        case Scenario::SwitchOn:
            after_ = before_;
            ASSERT_TRUE(LXGetDisableConfiguration(LX_DISPLAY_GWES, &before_));
            break;
        }
    }
    void TearDown() override {
        WholeDevice::TearDown();
        device_.remove_subsystem(kArm);
        device_.remove_subsystem(kDisarm);
        cehost::clear_faults();
        g_window = {};
    }

    // A validated record over the panel that stays across soft resets, so every start runs it.
    static LXConfiguration screen_record(DWORD width, DWORD height, LONG zoom) {
        LXConfiguration record = configuration(width, height, 0, 16);
        record.ZoomX = record.ZoomY = zoom;
        record.Options = LX_OPTION_PRESERVEONSOFTRESET;
        LXValidateConfiguration(LX_DISPLAY_INTERNAL, &record);
        return record;
    }

    // Every step starts from BEFORE_: run by the product, or for SwitchOn stored while the device's
    // own driver runs.
    bool start(std::string& why) {
        return GetParam().scenario == Scenario::SwitchOn ? start_own(why) : start_product(why);
    }

    // The device's own driver running with the disable configuration stored, as deactivation
    // leaves it.
    bool start_own(std::string& why) {
        cehost::clear_faults();
        if (!LXSaveConfiguration(LX_DISPLAY_GWES, LXSpecialName(LX_NAME_CURRENT), &before_))
            return why = "the disable configuration could not be stored", false;
        LXDeactivateDrivers(FALSE);
        cehost::clear_reset_request();
        if (!device_.reset(error_)) return why = error_, false;
        cehost::DisplayInfo info = cehost::display_info();
        if (!info.up || info.driver != u"DDI.DLL")
            return why = "the device's own driver did not start", false;
        return true;
    }

    bool start_product(std::string& why) {
        cehost::clear_faults();
        activate(before_);
        cehost::clear_reset_request();
        if (!device_.reset(error_)) return why = error_, false;
        cehost::DisplayInfo info = cehost::display_info();
        if (!info.up || info.driver != u"HLXDDI.dll") return why = "the product did not start", false;
        std::optional<LXConfiguration> running = running_record();
        if (!running || !same(*running, before_)) return why = "the product runs another record", false;
        return true;
    }

    void set_fault(Fault fault) {
        switch (fault) {
        case Fault::NoStrings:
            cehost::remove_module_from_image(u"HLXString.dll");
            break;
        case Fault::ReadOnlyKey:
            cehost::set_read_only_key(HKEY_LOCAL_MACHINE, LX_KEY_DRIVER);
            break;
        case Fault::ReadOnlyDrivers:
            cehost::set_read_only_key(HKEY_LOCAL_MACHINE, lxtest::kDriversKey);
            break;
        case Fault::FullRegistry:
            cehost::set_registry_room(0);
            break;
        default:
            break;
        }
    }

    // The step: POINT's call FAIL_AT fails (0: none fails), or FAULT holds throughout.
    BOOL run_step(Fault fault, unsigned fail_at, unsigned& counted, BOOL& reset) {
        std::optional<FaultPoint> point = counted_point(fault);
        if (!point) set_fault(fault);
        if (GetParam().scenario == Scenario::Boot) {
            if (point) g_window = {true, *point, fail_at, 0};
            BOOL booted = device_.reset(error_);
            counted = g_window.counted;
            g_window = {};
            return booted;
        }
        LXConfiguration record = after_;
        if (point) {
            cehost::count_only_this_thread(true);
            cehost::reset_fault_counts();
            cehost::fail_next(*point, fail_at);
        }
        BOOL result = FALSE;
        if (GetParam().scenario == Scenario::Reapply) {
            HDC screen = GetDC(nullptr);
            result =
                screen && ExtEscape(screen, int(LX_ESC_APPLY_CONFIGURATION), 0, nullptr, 0, nullptr) == 1;
            if (screen) ReleaseDC(nullptr, screen);
        } else {
            LXConfiguration* given = GetParam().scenario == Scenario::Disable ? nullptr : &record;
            // Without the language library every warning check passes and no box is shown.
            DWORD warnings = fault == Fault::NoStrings ? LX_WARN_ALL : 0;
            cehost::clear_message_boxes();
            result = LXSetConfiguration(LX_DISPLAY_GWES, given, warnings, FALSE, &reset);
            if (!cehost::message_boxes().empty()) step_note_ = "a message box was shown";
        }
        if (point) {
            counted = cehost::fault_count(*point);
            cehost::fail_next(*point, 0);
            cehost::count_only_this_thread(false);
        }
        return result;
    }

    bool is_before_or_after(const LXConfiguration& record) const {
        return same(record, before_) || (GetParam().scenario != Scenario::Boot && same(record, after_));
    }

    // What the device did after the step returned RESULT.
    Observed observe(BOOL result, BOOL reset) {
        Observed o;
        if (!step_note_.empty()) return o.why = step_note_, o;
        const Scenario scenario = GetParam().scenario;
        std::optional<LXConfiguration> stored = stored_current();
        if (!stored || !is_before_or_after(*stored)) return o.why = "the stored record is a mixture", o;
        if (cehost::reset_requested()) {
            if (!device_.poll_reset(error_)) return o.why = "the reset failed: " + error_, o;
            cehost::DisplayInfo info = cehost::display_info();
            if (!info.up || info.driver != u"DDI.DLL") return o.why = "no own driver after the reset", o;
            if (cehost::reset_requested()) return o.why = "a second reset", o;
            o.outcome = kOwnDrivers;
            return o;
        }
        cehost::DisplayInfo info = cehost::display_info();
        if (!info.up) return o.why = "no display and no reset", o;
        if (scenario == Scenario::SwitchOn) {
            if (info.driver != u"DDI.DLL") return o.why = "another driver without a reset", o;
            bool interposed = driver_value(u"Display") == u"HLXDDI.dll";
            if (result && reset && same(*stored, after_) && interposed)
                o.outcome = kSucceeded;
            else if (!result && same(*stored, before_) && !interposed)
                o.outcome = kFailed;
            else
                o.why = "result, store and the next start's driver disagree";
            return o;
        }
        if (info.driver != u"HLXDDI.dll") return o.why = "another driver without a reset", o;
        std::optional<LXConfiguration> running = running_record();
        if (!running || !is_before_or_after(*running)) return o.why = "the running record is a mixture", o;
        switch (scenario) {
        case Scenario::Boot:
            o.outcome = result ? kSucceeded : kBroken;
            break;
        case Scenario::Reapply:
            o.outcome = result ? kSucceeded : kFailed;
            break;
        case Scenario::SwitchOn:
            break;
        case Scenario::OnTheFly:
            if (result && !reset && same(*stored, after_) && same(*running, after_))
                o.outcome = kSucceeded;
            else if (!result && same(*running, before_))
                o.outcome = kFailed;
            else
                o.why = "result and running record disagree";
            break;
        case Scenario::NeedsReset:
        case Scenario::Disable:
        case Scenario::DisableRecord:
            if (result && reset && same(*stored, after_) && same(*running, before_))
                o.outcome = kSucceeded;
            else if (!result && same(*stored, before_) && same(*running, before_))
                o.outcome = kFailed;
            else
                o.why = "result, store and running record disagree";
            break;
        }
        return o;
    }

    // After the step: the locks are free, and the next start runs the stored record: the product
    // for one kept across resets, the device's own driver for the disable configuration or when
    // the step put the own drivers back (OUTCOME).
    std::string check_after(unsigned outcome) {
        if (std::string why = probe_locks(); !why.empty()) return why;
        cehost::clear_faults();
        std::optional<LXConfiguration> stored = stored_current();
        if (!device_.reset(error_)) return "the next start failed: " + error_;
        cehost::DisplayInfo info = cehost::display_info();
        if (!info.up) return "no display at the next start";
        // The disable configuration starts the device's own drivers.
        bool disabled = stored && (stored->Options & LX_OPTION_DISABLED);
        if (disabled && info.driver != u"DDI.DLL") return "the disable configuration starts the product";
        bool kept = stored && !disabled && (stored->Options & LX_OPTION_PRESERVEONSOFTRESET);
        if (kept && outcome != kOwnDrivers && info.driver != u"HLXDDI.dll")
            return "the record kept for the next start does not start the product";
        if (info.driver == u"DDI.DLL") return "";
        std::optional<LXConfiguration> running = running_record();
        if (!running || !stored || !same(*running, *stored)) return "the next start runs another record";
        return "";
    }

    // One step: FAIL_AT of the counted fault (or the fault itself), observed and checked.
    Observed step(Fault fault, unsigned fail_at, unsigned& counted) {
        Observed o;
        step_note_.clear();
        if (!start(o.why)) return o;
        BOOL reset = FALSE;
        BOOL result = run_step(fault, fail_at, counted, reset);
        o = observe(result, reset);
        if (o.outcome != kBroken)
            if (std::string why = check_after(o.outcome); !why.empty()) o.why = why;
        return o;
    }

    LXConfiguration before_{}, after_{};
    std::string step_note_; // what the step itself did wrong
};

// gtest shows a row by its scenario and fault.
void PrintTo(const Expected& e, std::ostream* out) {
    *out << kScenarioNames[int(e.scenario)] << ", " << kFaultNames[int(e.fault)];
}

std::string step_name(const Expected& e, unsigned fail_at, unsigned of) {
    std::string name = std::string(kScenarioNames[int(e.scenario)]) + ", " + kFaultNames[int(e.fault)];
    if (counted_point(e.fault)) name += " " + std::to_string(fail_at) + " of " + std::to_string(of);
    return name;
}

TEST_P(FailureInjection, EveryStepEndsAsDesigned) {
    const Expected& expected = GetParam();
    std::vector<Observed> table;
    unsigned calls = 0;
    if (counted_point(expected.fault)) {
        // A run without a failure counts the calls of the step.
        Observed clean = step(expected.fault, 0, calls);
        ASSERT_EQ(clean.outcome, kSucceeded) << clean.why;
        ASSERT_TRUE(clean.why.empty()) << clean.why;
        for (unsigned k = 1; k <= calls; ++k) {
            unsigned ignored = 0;
            Observed o = step(expected.fault, k, ignored);
            o.step = step_name(expected, k, calls);
            table.push_back(o);
        }
    } else {
        Observed o = step(expected.fault, 0, calls);
        o.step = step_name(expected, 0, 0);
        table.push_back(o);
    }

    std::printf("%-48s | %-30s | %s\n", "step", "observed", "expected");
    if (table.empty()) std::printf("%-48s | %-30s |\n", step_name(expected, 0, 0).c_str(), "no such call");
    for (const Observed& o : table) {
        std::printf("%-48s | %-30s | %s%s%s\n", o.step.c_str(), outcome_names(o.outcome).c_str(),
                    outcome_names(expected.outcomes).c_str(), o.why.empty() ? "" : "  -- ", o.why.c_str());
        EXPECT_TRUE(o.outcome & expected.outcomes)
            << o.step << ": " << outcome_names(o.outcome) << " " << o.why;
        EXPECT_TRUE(o.why.empty()) << o.step << ": " << o.why;
    }
}

std::string row_name(const testing::TestParamInfo<Expected>& info) {
    static constexpr const char* kScenarios[] = {"Boot",          "OnTheFly", "NeedsReset", "Disable",
                                                 "DisableRecord", "Reapply",  "SwitchOn"};
    static constexpr const char* kFaults[] = {"Allocation",  "Mapping",         "Thread",      "NoStrings",
                                              "ReadOnlyKey", "ReadOnlyDrivers", "FullRegistry"};
    return std::string(kScenarios[int(info.param.scenario)]) + kFaults[int(info.param.fault)];
}

INSTANTIATE_TEST_SUITE_P(Table, FailureInjection, testing::ValuesIn(kExpected), row_name);

} // namespace
