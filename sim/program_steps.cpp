// Programs of the image started as a person taps them, and the menu items a person picks in them.
#include "json_out.h"
#include "menu_steps.h"
#include "steps.h"
#include "text.h"

#include <cehost/answers.h>
#include <cehost/clock.h>
#include <cehost/modules.h>

#include <ce/errors.h>
#include <ce/kernel.h>
#include <ce/process.h>

#include <iostream>
#include <string>

namespace cesim {
namespace {

// One row for each start error that has a plain wording. Codes without a row are reported by
// number in refused().
struct StartFailure {
    DWORD error;
    bool bad_input; // the scenario named something that cannot run (else the device failed)
    const char* reason;
};
constexpr StartFailure kStartFailures[] = {
    {ERROR_FILE_NOT_FOUND, true, "the image has no such file"},
    {ERROR_PATH_NOT_FOUND, true, "the image has no such folder"},
    {ERROR_BAD_FORMAT, true, "the file is not a program"},
    {ERROR_INVALID_PARAMETER, true, "that is no program name"},
};

// Turns a start error into the step's message and status. A missing module is handled ahead of the
// table because its text is not fixed: it names the dependency. Every table row is marked as bad
// input, so Failed comes only from codes that have no row.
StepStatus refused(const std::string& program, DWORD error, std::string& message) {
    if (error == ERROR_MOD_NOT_FOUND) {
        message = "run: cannot start " + program + ": it needs " + cehost::missing_dependency();
        return StepStatus::BadInput;
    }
    for (const StartFailure& f : kStartFailures) {
        if (f.error != error) continue;
        message = "run: cannot start " + program + ": " + f.reason;
        return f.bad_input ? StepStatus::BadInput : StepStatus::Failed;
    }
    message = "run: cannot start " + program + " (error " + std::to_string(error) + ")";
    return StepStatus::Failed;
}

} // namespace

StepStatus run_program(Session&, const Step& step, std::string& error) {
    const std::string& program = step.args[0].text;
    // The command line the program gets: its words, a "quoted" one in quotes again.
    std::string words;
    for (size_t i = 1; i < step.args.size(); ++i) {
        const std::string& word = step.args[i].text;
        // An empty word needs the quotes as well, or it would vanish from the line. The words a b
        // (quoted in the step), c and "" give the line "a b" c "".
        bool quote = word.empty() || word.find_first_of(" \t") != std::string::npos;
        words += (i > 1 ? " " : "") + (quote ? "\"" + word + "\"" : word);
    }
    std::u16string image = wide(program), line = wide(words);
    // Counted before the start, so that the loops below report only the menus added after it.
    size_t menus_before = cehost::menus_shown().size();
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into its command line, hence the mutable buffer. An empty program
    // name skips the call, so its error code is supplied by hand instead of read from
    // GetLastError.
    if (image.empty() || !CreateProcessW(image.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                         nullptr, nullptr, &started))
        return refused(program, image.empty() ? DWORD(ERROR_INVALID_PARAMETER) : GetLastError(), error);
    // The process handle stays open longer than the thread's, because the exit code is read
    // through it once the device has settled.
    CloseHandle(started.hThread);
    bool settled = settle_device();
    // Starts as STILL_ACTIVE, so a failed query reads as a program that still runs.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    // Tested only now, so that the process handle is closed on this path too.
    if (!settled) {
        error = "run: " + program + " kept the device busy for " + std::to_string(kSettleMs / 1000) + " s";
        return StepStatus::Failed;
    }
    auto menus = cehost::menus_shown();
    if (wants_json(step)) {
        nlohmann::ordered_json shown = nlohmann::ordered_json::array();
        for (size_t i = menus_before; i < menus.size(); ++i)
            shown.push_back(menu_text(menus[i]));
        // The exit_code member is present in both cases, and is null while the program runs.
        print_json({{"program", program},
                    {"running", code == STILL_ACTIVE},
                    {"exit_code",
                     code == STILL_ACTIVE ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(code)},
                    {"menus", shown}});
        return StepStatus::Done;
    }
    std::cout << "run: " << program << " "
              << (code == STILL_ACTIVE ? "runs, waiting" : "ended with exit code " + std::to_string(code))
              << std::endl;
    for (size_t i = menus_before; i < menus.size(); ++i)
        std::cout << menu_text(menus[i]) << std::endl;
    return StepStatus::Done;
}

StepStatus run_answer_menu(Session&, const Step& step, std::string& error) {
    const std::string& path = step.args[0].text;
    // Each part between slashes must be a caption, so "/File", "File/" and "File//Open" are
    // refused along with an empty path.
    bool empty_part =
        path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != path.npos;
    if (empty_part) {
        error = "answer menu: the captions from the menu to the item, as File/Open, not \"" + path + "\"";
        return StepStatus::BadInput;
    }
    cehost::push_menu_answer(wide(path));
    return StepStatus::Done;
}

} // namespace cesim
