// Files of the device, copied, moved and deleted as a program on it does: through the device's
// own file API from a thread of the device, so that every rule of that API holds for the step.
#include "steps.h"
#include "text.h"

#include <ce/errors.h>
#include <ce/files.h>
#include <ce/kernel.h>

#include <iostream>

namespace cesim {
namespace {

constexpr DWORD kFileTimeoutMs = 60000;

enum class FileOp { Copy, Move, Delete };

struct FileJob {
    FileOp op;
    std::u16string from, to;
    BOOL done = FALSE;
    DWORD error = 0;
};

DWORD run_file_job(LPVOID parameter) {
    auto& job = *static_cast<FileJob*>(parameter);
    SetLastError(0);
    switch (job.op) {
    case FileOp::Copy:
        job.done = CopyFileW(job.from.c_str(), job.to.c_str(), FALSE);
        break;
    case FileOp::Move:
        job.done = MoveFileW(job.from.c_str(), job.to.c_str());
        break;
    case FileOp::Delete:
        job.done = DeleteFileW(job.from.c_str());
        break;
    }
    job.error = GetLastError();
    return 0;
}

// A device path: from the image's root, and never climbing out of it.
bool inside_image(const std::string& path) {
    if (path.empty() || path[0] != '\\') return false;
    size_t at = 0;
    while (at != std::string::npos) {
        size_t next = path.find('\\', at + 1);
        std::string part = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (part == "..") return false;
        at = next;
    }
    return true;
}

// What the device's refusal means for the step: the scenario asked for what cannot be.
struct Refusal {
    DWORD error;
    const char* reason;
};
constexpr Refusal kRefusals[] = {
    {ERROR_FILE_NOT_FOUND, "no such file"},         {ERROR_PATH_NOT_FOUND, "no such folder"},
    {ERROR_ACCESS_DENIED, "the device refuses it"}, {ERROR_ALREADY_EXISTS, "the destination exists"},
    {ERROR_FILE_EXISTS, "the destination exists"},  {ERROR_INVALID_NAME, "that is no file name"},
};

StepStatus run_file(const Step& step, FileOp op, std::string& error) {
    const std::string verb(step.verb->name);
    for (const Argument& a : step.args)
        if (!inside_image(a.text)) {
            error = verb + ": " + a.text + " is outside the image (a device path begins with \\)";
            return StepStatus::BadInput;
        }
    FileJob job{op, wide(step.args[0].text), step.args.size() > 1 ? wide(step.args[1].text) : u""};
    HANDLE thread = CreateThread(nullptr, 0, run_file_job, &job, 0, nullptr);
    if (!thread) {
        error = verb + ": cannot start a device thread (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    DWORD waited = WaitForSingleObject(thread, kFileTimeoutMs);
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0) {
        error = verb + ": the device's file API did not answer";
        return StepStatus::Failed;
    }
    if (!job.done) {
        error = verb + ": " + step.args[0].text + ": ";
        for (const Refusal& r : kRefusals)
            if (r.error == job.error) {
                error += r.reason;
                return StepStatus::BadInput;
            }
        error += "failed (error " + std::to_string(job.error) + ")";
        return StepStatus::Failed;
    }
    std::cout << verb << " " << step.args[0].text;
    if (step.args.size() > 1) std::cout << " " << step.args[1].text;
    std::cout << ": done" << std::endl;
    return StepStatus::Done;
}

} // namespace

StepStatus run_file_copy(Session&, const Step& step, std::string& error) {
    return run_file(step, FileOp::Copy, error);
}
StepStatus run_file_move(Session&, const Step& step, std::string& error) {
    return run_file(step, FileOp::Move, error);
}
StepStatus run_file_delete(Session&, const Step& step, std::string& error) {
    return run_file(step, FileOp::Delete, error);
}

} // namespace cesim
