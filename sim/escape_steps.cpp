// An escape to the running display driver, sent as any program on the device sends it: ExtEscape
// on the screen's device context, from a thread of the device, which then reads its last error.
#include "json_out.h"
#include "steps.h"
#include "text.h"

#include <config/escape_codes.h>

#include <ce/escape.h>
#include <ce/gdi.h>
#include <ce/kernel.h>
#include <cehost/system.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace cesim {
namespace {

// How long, in device time, an escape may take before the step gives up on it.
constexpr DWORD kEscapeTimeoutMs = 60000;
// The largest output a step asks for.
constexpr DWORD kMostOutputBytes = 4096;

// Two codes carry their one input word in an argument rather than in an input buffer: the
// rotation code as the input size, the cursor id as the input pointer (with a size of 4).
enum class InputForm { Buffer, AsSize, AsPointer };
struct InputFormRow {
    ULONG code;
    InputForm form;
};
constexpr InputFormRow kInputForms[] = {
    {DRVESC_SETSCREENROTATION, InputForm::AsSize},
    {LX_ESC_SET_CURSOR, InputForm::AsPointer},
};

InputForm input_form(ULONG code) {
    for (const InputFormRow& row : kInputForms)
        if (row.code == code) return row.form;
    return InputForm::Buffer;
}

// Output words that are bit fields, codes or addresses print in hex; the rest are numbers.
constexpr uint64_t kAllWords = ~uint64_t(0);
struct OutputStyle {
    ULONG code;
    uint64_t hex_words; // bit N: word N
};
constexpr OutputStyle kOutputStyles[] = {
    {LX_ESC_FRAME_BUFFER_GEOMETRY, 1u << 5}, // format flags
    {GETGXINFO, (1u << 1) | (1u << 6)},      // address, format flags
    {LX_ESC_CONFIGURATION, 1u << 8},         // option bits
    {DRVESC_GETSCREENROTATION, kAllWords},   // rotation word
    {LX_ESC_DEVICE_ROTATION, kAllWords},
    {LX_ESC_DRIVER_OBJECT, kAllWords}, // an address
    {LX_ESC_CURSOR, kAllWords},        // a handle
};

uint64_t hex_words(ULONG code) {
    for (const OutputStyle& row : kOutputStyles)
        if (row.code == code) return row.hex_words;
    return 0;
}

// What the device thread does and what it finds.
struct EscapeJob {
    ULONG code = 0;
    std::vector<ULONG> in;
    std::vector<BYTE> out;
    bool out_given = false;
    bool has_screen = false;
    bool answered = false; // false when the driver reset the device instead of coming back
    int result = 0;
    DWORD error = 0;
};

DWORD run_escape_job(LPVOID parameter) {
    auto& job = *static_cast<EscapeJob*>(parameter);
    HDC screen = GetDC(nullptr);
    job.has_screen = screen != nullptr;
    if (!screen) {
        job.error = GetLastError();
        return 0;
    }
    int in_size = int(job.in.size() * sizeof(ULONG));
    LPCSTR in = job.in.empty() ? nullptr : reinterpret_cast<LPCSTR>(job.in.data());
    switch (input_form(job.code)) {
    case InputForm::Buffer:
        break;
    case InputForm::AsSize:
        in_size = job.in.empty() ? 0 : int(job.in[0]);
        in = nullptr;
        break;
    case InputForm::AsPointer:
        in = job.in.empty() ? nullptr : reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(job.in[0]));
        in_size = job.in.empty() ? 0 : int(sizeof(ULONG));
        break;
    }
    LPSTR out = job.out_given ? reinterpret_cast<LPSTR>(job.out.data()) : nullptr;
    SetLastError(0);
    job.result = ExtEscape(screen, int(job.code), in_size, in, int(job.out.size()), out);
    job.error = GetLastError();
    job.answered = true;
    ReleaseDC(nullptr, screen);
    return 0;
}

// The output's words, the last one filled from what bytes there are.
std::vector<ULONG> out_words(const EscapeJob& job) {
    std::vector<ULONG> words;
    for (size_t at = 0; at < job.out.size(); at += 4) {
        ULONG word = 0;
        std::memcpy(&word, job.out.data() + at, job.out.size() - at < 4 ? job.out.size() - at : 4);
        words.push_back(word);
    }
    return words;
}

std::string output_words(const EscapeJob& job) {
    std::ostringstream text;
    uint64_t hex = hex_words(job.code);
    std::vector<ULONG> words = out_words(job);
    for (size_t index = 0; index < words.size(); ++index) {
        ULONG word = words[index];
        if (index) text << ", ";
        if (index < 64 && (hex >> index & 1))
            text << "0x" << std::uppercase << std::hex << word << std::dec << std::nouppercase;
        else
            text << word;
    }
    return text.str();
}

// Sends the step's escape from a device thread into JOB; Done when the driver answered.
StepStatus send_escape(const Step& step, std::unique_ptr<EscapeJob>& job, std::string& error) {
    const std::string verb(step.verb->name);
    job = std::make_unique<EscapeJob>();
    if (!read_word(step.args[0].text, job->code)) {
        error = verb + ": CODE is a number (decimal or 0x hex), not \"" + step.args[0].text + "\"";
        return StepStatus::BadInput;
    }
    if (const FlagValue* in = step.flag("--in")) {
        for (const Argument& word : in->values) {
            ULONG value = 0;
            if (!read_word(word.text, value)) {
                error = verb + ": --in takes 32-bit words, not \"" + word.text + "\"";
                return StepStatus::BadInput;
            }
            job->in.push_back(value);
        }
    }
    if (const FlagValue* out = step.flag("--out")) {
        DWORD bytes = out->values[0].number;
        if (bytes > kMostOutputBytes) {
            error = verb + ": --out takes at most " + std::to_string(kMostOutputBytes) + " bytes";
            return StepStatus::BadInput;
        }
        job->out.assign(bytes, 0);
        job->out_given = bytes > 0;
    }
    HANDLE thread = CreateThread(nullptr, 0, run_escape_job, job.get(), 0, nullptr);
    if (!thread) {
        error = verb + ": cannot start a device thread (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    DWORD waited = WaitForSingleObject(thread, kEscapeTimeoutMs);
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0) {
        // The thread may still write into the job: it is left to it.
        job.release();
        error = verb + ": the driver did not answer " + step.args[0].text + " within " +
                std::to_string(kEscapeTimeoutMs) + " ms";
        return StepStatus::Failed;
    }
    if (!job->has_screen) {
        error = verb + ": the device has no screen (GetDC failed, error " + std::to_string(job->error) + ")";
        return StepStatus::Failed;
    }
    if (!job->answered && !cehost::reset_requested()) {
        error = verb + ": the thread sending " + step.args[0].text + " ended without an answer";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

// The escape's thread never came back from a reset it asked for: the step ends with the reset.
bool said_reset(const Step& step, const EscapeJob& job) {
    if (job.answered) return false;
    std::cout << step.verb->name << " " << step.args[0].text << ": the device resets" << std::endl;
    return true;
}

} // namespace

StepStatus run_escape(Session&, const Step& step, std::string& error) {
    std::unique_ptr<EscapeJob> job;
    if (StepStatus sent = send_escape(step, job, error); sent != StepStatus::Done) return sent;
    if (said_reset(step, *job)) return StepStatus::Done;
    if (wants_json(step)) {
        print_json({{"code", job->code},
                    {"result", job->result},
                    {"last_error", job->error},
                    {"out", out_words(*job)}});
        return StepStatus::Done;
    }
    std::cout << "escape " << step.args[0].text << ": result " << job->result << ", last error "
              << job->error;
    if (!job->out.empty()) std::cout << ", out " << output_words(*job);
    std::cout << std::endl;
    return StepStatus::Done;
}

StepStatus run_expect_escape(Session&, const Step& step, std::string& error) {
    std::vector<ULONG> expected;
    for (const Argument& word : step.expected) {
        ULONG value = 0;
        if (!read_word(word.text, value)) {
            error = "expect escape: after \"=\" come 32-bit words, not \"" + word.text + "\"";
            return StepStatus::BadInput;
        }
        expected.push_back(value);
    }
    std::unique_ptr<EscapeJob> job;
    if (StepStatus sent = send_escape(step, job, error); sent != StepStatus::Done) return sent;
    if (said_reset(step, *job)) return StepStatus::Done;
    std::vector<ULONG> got{ULONG(job->result)};
    for (size_t at = 0; at < job->out.size() && got.size() < expected.size(); at += 4) {
        ULONG word = 0;
        std::memcpy(&word, job->out.data() + at, job->out.size() - at < 4 ? job->out.size() - at : 4);
        got.push_back(word);
    }
    if (got == expected) return StepStatus::Done;
    error = "expected result " + std::to_string(LONG(expected[0]));
    if (expected.size() > 1) {
        error += " with";
        for (size_t i = 1; i < expected.size(); ++i)
            error += " " + std::to_string(expected[i]);
    }
    error +=
        ", got result " + std::to_string(job->result) + " (last error " + std::to_string(job->error) + ")";
    if (!job->out.empty()) error += ", out " + output_words(*job);
    return StepStatus::Failed;
}

} // namespace cesim
