// cesim view: boots the device (or runs a scenario first), then shows its glass in a window at a
// steady rate with the device clock on the wall clock, feeding the mouse and keys to the device.
#include "client_api.h"
#include "commands.h"
#include "image_folder.h"
#include "png.h"
#include "scenario.h"
#include "step_loop.h"
#include "steps.h"
#include "text.h"
#include "typing.h"
#include "verbs.h"
#include "view.h"
#include "view_keys.h"
#include "view_layout.h"
#include "view_options.h"
#include "view_record.h"
#include "view_status.h"
#include "view_window.h"

#include <cehost/hardware.h>
#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/device.h>
#include <cehost/input.h>
#include <cehost/monitor.h>
#include <cehost/panel.h>
#include <cehost/subsystems.h>

#include <ce/kernel.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <filesystem>
#include <set>
#include <utility>
#include <fstream>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace cesim {
namespace {

constexpr Uint32 kFrameMs = 33;    // about 30 pictures a second
constexpr Uint32 kStatusMs = 1000; // how often the status line asks the device
constexpr int kMostShots = 10000;  // view-1.png .. : a folder this full is a mistake
constexpr const char* kHelp = "F5 reset \u00B7 F12 screenshot \u00B7 Esc off";

void complain(const std::string& line) {
    std::cerr << "cesim: view: " << line << std::endl;
}

void say(const std::string& line) {
    std::cout << "view: " << line << std::endl;
}

std::string point_text(GlassPoint p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The window's life: events in, pictures out, until the person closes it.
class ViewLoop {
  public:
    ViewLoop(const ViewLayout& layout, bool turn, Recorder& recorder)
        : layout_(layout), turn_(turn), recorder_(recorder) {}

    int run() {
        std::string error;
        if (!window_.open(layout_.width(), layout_.height(), "cesim view: " + cehost::current_profile().name,
                          error)) {
            complain(error);
            return kExitDeviceFailed;
        }
        cehost::clear_deliveries();
        refresh_status();
        if (!draw(error)) {
            complain(error);
            return kExitDeviceFailed;
        }
        say_window();
        Uint32 next_frame = SDL_GetTicks() + kFrameMs, next_status = SDL_GetTicks() + kStatusMs;
        while (!quit_) {
            Uint32 now = SDL_GetTicks();
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, next_frame > now ? static_cast<int>(next_frame - now) : 0)) {
                handle(event);
                while (!quit_ && SDL_PollEvent(&event))
                    handle(event);
            }
            if (status_ != kExitDone) return status_;
            if (!cehost::device().poll_reset(error))
                return failed("the reset the device asked for failed: " + error);
            record_answers();
            now = SDL_GetTicks();
            if (now >= next_status) {
                refresh_status();
                next_status = now + kStatusMs;
            }
            if (now >= next_frame) {
                if (!draw(error)) return failed(error);
                next_frame += kFrameMs;
                if (next_frame <= now)
                    next_frame = now + kFrameMs; // fell behind: keep the pace, skip the rest
            }
        }
        say("shut down");
        return kExitDone;
    }

  private:
    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) stylus_down(event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (stroke_) stylus_move(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && stroke_) stylus_up(event.button.x, event.button.y);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(event.key);
            break;
        case SDL_TEXTINPUT: // characters no device key made go as the input panel sends them
            if (std::exchange(typed_by_key_, false)) break;
            type_as_input_panel(wide(event.text.text));
            record_typed(event.text.text);
            break;
        }
    }

    void stylus_down(int x, int y) {
        auto point = layout_.glass_point(x, y);
        if (!point) return; // on the bezel: nothing touches the glass
        stroke_ = true;
        at_ = down_at_ = *point;
        cehost::stylus_press(at_.x, at_.y);
        record("press " + std::to_string(at_.x) + " " + std::to_string(at_.y), true);
    }

    void stylus_move(int x, int y) {
        GlassPoint point = layout_.clamped_glass_point(x, y);
        if (point == at_) return;
        at_ = point;
        cehost::stylus_move(at_.x, at_.y);
        record("move " + std::to_string(at_.x) + " " + std::to_string(at_.y));
    }

    void stylus_up(int x, int y) {
        stylus_move(x, y);
        stroke_ = false;
        cehost::stylus_release();
        record("release");
        // One line a touch; what GWES delivered the device's log says.
        say(at_ == down_at_ ? "tap at " + point_text(at_)
                            : "stroke from " + point_text(down_at_) + " to " + point_text(at_));
    }

    void key(const SDL_KeyboardEvent& event) {
        bool down = event.type == SDL_KEYDOWN;
        ViewKey key = view_key(event.keysym.sym);
        // A printable key goes as the keyboard driver sends it, Shift too (its character comes
        // of it on the device); with another modifier held its character goes as the input
        // panel sends it instead, since the device's keys make no other characters.
        bool modified = event.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE);
        if (key.action == ViewAction::DeviceKey && key.printable && down && modified) return;
        if (key.action == ViewAction::DeviceKey && !down && !keys_down_.erase(key.virtual_key)) return;
        if (key.action == ViewAction::DeviceKey) {
            if (key.printable && down) typed_by_key_ = true; // SDL's text event for it follows
            if (event.repeat) return;                        // the device's keyboard repeats by itself
            if (down) keys_down_.insert(key.virtual_key);
            cehost::key_press(key.virtual_key, down);
            record("key " + key_name(key.virtual_key) + (down ? " down" : " up"), true);
            say("key " + std::string(SDL_GetKeyName(event.keysym.sym)) + (down ? " down" : " up"));
            return;
        }
        if (!down) return;
        switch (key.action) {
        case ViewAction::Reset:
            reset();
            break;
        case ViewAction::Shot:
            shot();
            break;
        case ViewAction::Quit:
            quit_ = true;
            break;
        default:
            break;
        }
    }

    void reset() {
        if (stroke_) {
            cehost::stylus_release();
            record("release");
            stroke_ = false;
        }
        record("reset");
        set_message("resetting...");
        std::string error;
        draw(error);
        say("reset");
        if (!cehost::device().reset(error)) {
            status_ = failed("reset failed: " + error);
            return;
        }
        recorder_.reset_done();
        refresh_status();
        set_message("reset, boot " + std::to_string(cehost::device().boot_count()));
    }

    // The glass as the window shows it, into the first free view-N.png of the current folder.
    void shot() {
        std::string file;
        for (int n = 1; n <= kMostShots && file.empty(); ++n) {
            std::string name = "view-" + std::to_string(n) + ".png";
            std::error_code ec;
            if (!fs::exists(name, ec)) file = name;
        }
        Picture shown = window_.shown();
        std::string error;
        if (file.empty() || shown.width < layout_.width() || shown.height < layout_.height()) {
            set_message(file.empty() ? "screenshot: no free view-N.png name"
                                     : "screenshot: the window shows nothing");
            return;
        }
        Picture glass = glass_of_view(layout_, shown);
        if (!write_png(file, glass, error)) {
            set_message("screenshot failed: " + error);
            say("screenshot failed: " + error);
            return;
        }
        record("shot panel " + scenario_word(file) + " --scale " + std::to_string(layout_.scale) + " --lit");
        set_message("screenshot " + file);
        say("screenshot " + std::to_string(glass.width) + " x " + std::to_string(glass.height) + " into " +
            file);
    }

    void say_window() {
        say("window " + std::to_string(layout_.width()) + " x " + std::to_string(layout_.height()) +
            ", the glass at (" + std::to_string(ViewLayout::kFrame) + ", " +
            std::to_string(ViewLayout::kFrame) + "), scale " + std::to_string(layout_.scale) + ", turned " +
            std::to_string(layout_.turn) + "\u00B0" +
            (layout_.monitors.empty() ? "" : ", monitor panes at x " + std::to_string(layout_.pane_left())));
    }

    // With --turn the window follows the running screen's orientation, so that it stands upright.
    void follow_turn() {
        if (!turn_) return;
        int turn = screen_turn();
        if (turn == layout_.turn) return;
        layout_.turn = turn;
        window_.resize(layout_.width(), layout_.height());
        frame_ = view_frame(layout_, status_line_, message_);
        say_window();
    }

    void record(const std::string& line, bool input = false) { recorder_.step(line, GetTickCount(), input); }

    // Typed text as the type verb sends it; a quote mark, which no scenario word can hold, alone.
    void record_typed(const std::string& text) {
        std::string word;
        for (char c : text) {
            if (c != '"') {
                word += c;
                continue;
            }
            if (!word.empty()) record("type " + scenario_word(word), true);
            word.clear();
            record("# a quote mark was typed here, which a scenario line cannot hold", true);
        }
        if (!word.empty()) record("type " + scenario_word(word), true);
    }

    // The menus kept open for the person and the message boxes answered since the last look.
    void record_answers() {
        if (!recorder_.active()) return;
        auto menus = cehost::menus_shown();
        for (; menus_seen_ < menus.size(); ++menus_seen_)
            if (menus[menus_seen_].path.empty()) recorder_.answered("answer menu --open");
        auto boxes = cehost::message_boxes();
        for (; boxes_seen_ < boxes.size(); ++boxes_seen_) {
            std::string word = answer_word(boxes[boxes_seen_].answer);
            recorder_.answered(word.empty()
                                   ? "# a message box answered " + std::to_string(boxes[boxes_seen_].answer)
                                   : "answer msgbox " + word);
        }
    }

    void refresh_status() {
        follow_turn();
        std::string status = cehost::device().running() ? device_status() : "device off";
        if (status == status_line_ && !frame_.pixels.empty()) return;
        status_line_ = status;
        frame_ = view_frame(layout_, status_line_, message_);
        say("status " + status_line_);
    }

    void set_message(const std::string& message) {
        message_ = message;
        frame_ = view_frame(layout_, status_line_, message_);
    }

    bool draw(std::string& error) {
        Picture glass;
        glass.pixels = cehost::panel_rgb(glass.width, glass.height);
        put_glass(layout_, backlit(glass, cehost::backlight_on(), cehost::backlight_level()), frame_);
        for (size_t i = 0; i < layout_.monitors.size(); ++i) {
            Picture monitor;
            monitor.pixels = cehost::monitor_rgb(int(i), monitor.width, monitor.height);
            put_monitor(layout_, i, monitor, frame_);
        }
        return window_.show(frame_, error);
    }

    int failed(const std::string& error) {
        complain(error);
        return kExitDeviceFailed;
    }

    ViewLayout layout_;
    bool turn_;
    Recorder& recorder_;
    bool typed_by_key_ = false;
    std::set<UINT> keys_down_;
    GlassPoint down_at_;
    size_t menus_seen_ = cehost::menus_shown().size();
    size_t boxes_seen_ = cehost::message_boxes().size();
    ViewWindow window_;
    Picture frame_;
    std::string status_line_;
    std::string message_ = kHelp;
    bool quit_ = false;
    int status_ = kExitDone;
    bool stroke_ = false;
    GlassPoint at_;
};

// How to replay a recording: the profile and shell of this view.
std::string replay_command(const Options& options, const std::string& record) {
    std::string profile = options.profile.empty() ? cehost::current_profile().name : options.profile;
    return "cesim run --profile " + scenario_word(profile) + (cehost::shell_at_boot() ? "" : " --no-shell") +
           " " + scenario_word(record);
}

// The steps before the view: the scenario's lines as written, or the boot.
std::vector<std::string> prelude(const std::string& scenario) {
    if (scenario.empty()) return {"boot"};
    std::vector<std::string> lines{"# The steps of " + scenario + ":"};
    std::ifstream in(scenario, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    return lines;
}

} // namespace

int view_command(const Options& options) {
    std::string error;
    auto flags = parse_view_options(options.words, error);
    std::optional<Scenario> scenario;
    if (flags && !flags->scenario.empty()) scenario = load_scenario(flags->scenario, error);
    if (!flags || (!flags->scenario.empty() && !scenario)) {
        std::cerr << "cesim: " << error << std::endl;
        return kExitBadInput;
    }
    Recorder recorder;
    if (!recorder.open(flags->record, error)) {
        std::cerr << "cesim: " << error << std::endl;
        return kExitBadInput;
    }
    ImageFolder image;
    auto profile = image.open(options, false, error);
    if (!profile) {
        std::cerr << "cesim: " << error << std::endl;
        return kExitBadInput;
    }
    Session session;
    session.profile = *profile;
    session.image = image.path();
    auto& device = cehost::device();
    device.set_log([](const std::string& line) { std::cout << "device: " << line << std::endl; });

    VideoStart video; // before any device thread runs
    // The kernel's record of this thread first: participate_in_clock holds the lock making it takes.
    GetCurrentThreadId();
    cehost::participate_in_clock(true);
    std::optional<int> failed = scenario ? run_steps(*scenario, session, true) : std::nullopt;
    if (!failed && !device.running() && !device.boot(session.profile, session.image, error)) {
        complain("boot failed: " + error);
        failed = kExitDeviceFailed;
    }
    int status = failed.value_or(kExitDone);
    if (!failed) {
        // From here a person watches: device time is real time, for this boot and every reset.
        cehost::participate_in_clock(false);
        device.set_clock(cehost::ClockMode::Wall);
        cehost::set_clock_mode(cehost::ClockMode::Wall);
        cehost::keep_unanswered_menus_open(true); // a menu waits for the person's stylus and keys
        const auto& panel = session.profile.panel;
        int scale = flags->scale ? flags->scale : default_view_scale(panel.width, panel.height);
        ViewLayout layout{panel.width, panel.height, scale, flags->turn ? screen_turn() : 0, {}};
        for (const cehost::MonitorProfile& monitor : session.profile.monitors)
            layout.monitors.push_back(monitor_pane(monitor.width, monitor.height));
        recorder.begin(replay_command(options, flags->record), prelude(flags->scenario), GetTickCount());
        status = ViewLoop(layout, flags->turn, recorder).run();
    }
    if (!device.shutdown(error)) {
        complain(error);
        if (status == kExitDone) status = kExitDeviceFailed;
    }
    cehost::participate_in_clock(false);
    return status;
}

} // namespace cesim
