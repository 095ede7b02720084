// Installing and removing packages as a person does on the handheld: the package copied onto the
// device and the device's installer run on it; host files put into the image for fixtures; the
// files of the image listed and checked; the message boxes of the last step checked.
#include "client_api.h"
#include "steps.h"
#include "text.h"

#include <cehost/answers.h>
#include <cehost/device.h>
#include <cehost/device_image.h>
#include <cehost/system.h>

#include <ce/files.h>
#include <ce/kernel.h>
#include <ce/process.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;

namespace cesim {
namespace {

// A box's answer by its word, or its number for another.
std::string answer_name(int id) {
    std::string word = answer_word(id);
    return word.empty() ? std::to_string(id) : word;
}

// This is passed as the application name, so the command lines built below hold only the
// arguments: a quoted package path, or /u and a name.
constexpr const char16_t* kInstaller = u"\\Windows\\installer.exe";
constexpr DWORD kFileTimeoutMs = 60000;

// WORK on a thread of the device, so that every rule of its file API holds.
bool on_device(const std::function<void()>& work, const std::string& verb, std::string& error) {
    // The lambda captures nothing, so it converts to the plain function pointer CreateThread
    // takes. The work travels through the void parameter instead, and the const that the call has
    // to cast away is put back here.
    auto body = [](LPVOID parameter) -> DWORD {
        (*static_cast<const std::function<void()>*>(parameter))();
        return 0;
    };
    // The work is passed by address, not copied. It writes its results into the caller's locals
    // through references, so a caller may read them only once this function has returned true.
    HANDLE thread = CreateThread(nullptr, 0, body, const_cast<std::function<void()>*>(&work), 0, nullptr);
    if (!thread) {
        error = verb + ": cannot start a device thread (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // WAIT_OBJECT_0 means the thread has ended, so a true result says the work ran to its end, not
    // that the file operation in it succeeded. The callers check that through their own variables.
    DWORD waited = WaitForSingleObject(thread, kFileTimeoutMs);
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0) error = verb + ": the device's file API did not answer";
    return waited == WAIT_OBJECT_0;
}

// Accepts "\Temp\a.txt" and the root "\" alone; refuses an empty path, "Temp\a.txt" and
// "\Temp\..\a.txt". The search is for a backslash followed by two dots, so a name that merely
// begins with two dots is refused too.
bool device_path(const std::string& verb, const std::string& path, std::string& error) {
    if (!path.empty() && path[0] == '\\' && path.find("\\..") == std::string::npos) return true;
    error = verb + ": " + path + " is no device path (one begins with \\ and stays in the image)";
    return false;
}

// Each carriage return and each line feed becomes its own space, so "a\r\nb" prints with two
// spaces between the letters and a box takes one line of output.
std::string one_line(const std::u16string& text) {
    std::string line = narrow(text);
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// Stops the image's refresh from laying the product's files: the installer owns them now.
void hand_product_to_installer(const Session& session) {
    // The stream is a temporary, so the marker is written and closed by the end of this statement,
    // before run_installer starts the process. A second install just rewrites the same text.
    std::ofstream(fs::path(session.image) / cehost::kImageNoProductFile) << "installer\n";
}

// Runs the device's installer with COMMAND_LINE and prints how it ended and what it asked.
StepStatus run_installer(Session& session, const Step& step, const std::u16string& command_line,
                         std::string& error) {
    std::string verb(step.verb->name);
    // The answers must be queued before the process starts, because its first box may come up as
    // soon as the device runs.
    if (!queue_answers(step, error)) return StepStatus::BadInput;
    // The record of boxes also holds those of earlier steps. With 3 recorded here and 2 shown by
    // the installer, the loop below prints indexes 3 and 4.
    size_t boxes = cehost::message_boxes().size();
    // CreateProcessW takes a writable command line, so it gets this copy rather than the caller's
    // const string.
    std::u16string line = command_line;
    PROCESS_INFORMATION started{};
    hand_product_to_installer(session);
    if (!CreateProcessW(kInstaller, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &started)) {
        error = verb + ": cannot start the installer (error " + std::to_string(GetLastError()) + ")";
        return StepStatus::Failed;
    }
    // Only the process handle is needed further on, for the exit code, which is read after the
    // device has settled.
    CloseHandle(started.hThread);
    bool settled = settle_device();
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    // Answers the installer did not use are dropped before either outcome is reported, so that
    // they cannot answer a box of a later step.
    cehost::clear_message_box_answers();
    if (!settled) {
        error = verb + ": the installer kept the device busy for " + std::to_string(kSettleMs / 1000) + " s";
        return StepStatus::Failed;
    }
    auto shown = cehost::message_boxes();
    for (size_t i = boxes; i < shown.size(); ++i)
        std::cout << verb << ": message box \"" << narrow(shown[i].caption)
                  << "\": " << one_line(shown[i].text) << " -> " << answer_name(shown[i].answer) << std::endl;
    // A requested reset is reported in place of the exit code, and the step still counts as done.
    if (cehost::reset_requested())
        std::cout << verb << ": the device resets" << std::endl;
    else
        std::cout << verb << ": the installer ended with exit code " << code << std::endl;
    return StepStatus::Done;
}

// The last step's boxes that have CAPTION (all of them for an empty one).
size_t boxes_of_last_step(const Session& session, const std::string& caption, std::string& shown) {
    // The session gives a half-open range of indexes, from 3 to 5 meaning boxes 3 and 4. The check
    // against the size keeps the loop inside the record if it is now shorter than that range.
    auto boxes = cehost::message_boxes();
    size_t count = 0;
    for (size_t i = session.last_boxes_from; i < session.last_boxes_to && i < boxes.size(); ++i) {
        std::string name = narrow(boxes[i].caption);
        // Every caption in the range goes into the list, matching or not, because the callers
        // print it to say what was there when the expectation fails.
        shown += (shown.empty() ? "\"" : ", \"") + name + "\"";
        count += caption.empty() || name == caption;
    }
    return count;
}

// Walks the tree depth first. The folder is the path given to the device and the second argument
// is the same path as printed; both come in without a trailing backslash, so the root is passed as
// empty and its search pattern becomes "\*".
void list_folder(const std::u16string& folder, const std::string& shown, std::vector<std::string>& lines) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::u16string name = found.cFileName;
        // In a do-while loop, continue goes to the condition, so FindNextFileW still advances.
        // Without this skip the "." entry would make the recursion enter the same folder again and
        // again.
        if (name == u"." || name == u"..") continue;
        std::string path = shown + "\\" + narrow(name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder is marked by a trailing backslash and has no size, which tells it apart
            // from a file's line.
            lines.push_back(path + "\\");
            list_folder(folder + u"\\" + name, path, lines);
        } else {
            lines.push_back(path + " " + std::to_string(found.nFileSizeLow));
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// Returns false when the file cannot be opened; an empty file gives true with no text added. It
// uses the device's file API, so it is called from work given to on_device.
bool read_device_file(const std::u16string& path, std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[4096];
    DWORD got = 0;
    // A successful read of 0 bytes is the end of the file, hence the second condition.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return true;
}

// Makes every missing folder above PATH.
void make_parents(const std::u16string& path) {
    // The search starts at 1 to pass over the leading backslash. For "\A\B\c.txt" it makes "\A"
    // and then "\A\B", parents first, and never the last part. A folder that already exists makes
    // its call fail, which does no harm, so the results are ignored.
    for (size_t at = path.find(u'\\', 1); at != std::u16string::npos; at = path.find(u'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

// A relative PACKAGE is looked for from the current folder, then from the folder above the build
// (a repository's root: "build/package/Lumaxis.cab"), then from the build folder.
fs::path find_package(const fs::path& package) {
    std::error_code ec;
    if (package.is_absolute() || fs::exists(package, ec)) return package;
    fs::path build = cehost::build_dir();
    for (const fs::path& base : {build.parent_path(), build})
        if (fs::exists(base / package, ec)) return base / package;
    // A package found nowhere comes back as it was given, so the error in run_install names the
    // path the user typed.
    return package;
}

} // namespace

// Copies the package into the image's Temp folder, hands the installer the device path of that
// copy, and removes the copy whether or not the installer succeeded.
StepStatus run_install(Session& session, const Step& step, std::string& error) {
    fs::path package = find_package(step.args[0].text);
    std::error_code ec;
    if (!fs::exists(package, ec)) {
        error = "install: " + package.string() + ": no such file";
        return StepStatus::BadInput;
    }
    // The package comes onto the device as a person copies it there, and goes when installed.
    fs::path copy = fs::path(session.image) / "Temp" / package.filename();
    // What an earlier run left under this name must go first: fs::copy without an overwrite option
    // reports an error for a file that already exists, and a folder would be merged with the old
    // one.
    fs::remove_all(copy, ec);
    // The recursive option lets the package be a folder as well as a single file.
    fs::copy(package, copy, fs::copy_options::recursive, ec);
    if (ec) {
        error = "install: cannot copy " + package.string() + " into the image (" + ec.message() + ")";
        return StepStatus::Failed;
    }
    // "\Temp" on the device is the image's Temp folder, so this names the copy just made. The
    // quotes keep a name such as "My App.cab" one argument.
    StepStatus status =
        run_installer(session, step, u"\"\\Temp\\" + wide(package.filename().string()) + u"\"", error);
    // The installer's status is already held, and a failure to remove the copy does not change it.
    fs::remove_all(copy, ec);
    return status;
}

// Nothing is copied here: the name goes to the installer after /u, in quotes so that blanks in it
// do not split it.
StepStatus run_uninstall(Session& session, const Step& step, std::string& error) {
    return run_installer(session, step, u"/u \"" + wide(step.args[0].text) + u"\"", error);
}

// Reads the host file whole before the device is involved, then makes the folders and writes the
// bytes in one piece of work on a device thread.
StepStatus run_put(Session&, const Step& step, std::string& error) {
    const std::string& host = step.args[0].text;
    const std::string& target = step.args[1].text;
    if (!device_path("put", target, error)) return StepStatus::BadInput;
    std::ifstream in(host, std::ios::binary);
    if (!in) {
        error = "put: " + host + ": no such file";
        return StepStatus::BadInput;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BOOL written = FALSE;
    DWORD failure = 0;
    std::u16string path = wide(target);
    if (!on_device(
            [&] {
                make_parents(path);
                // CREATE_ALWAYS replaces a file already there, so putting a fixture twice leaves
                // the second content only.
                HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file == INVALID_HANDLE_VALUE) {
                    // The last error belongs to the thread that made the call, so it is fetched
                    // here; the scenario's own thread would not see it.
                    failure = GetLastError();
                    return;
                }
                DWORD put = 0;
                // A write that reports success but stores fewer bytes than asked counts as failed.
                written = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                          put == bytes.size();
                // Taken before CloseHandle, which could set another error.
                failure = GetLastError();
                CloseHandle(file);
            },
            "put", error))
        return StepStatus::Failed;
    if (!written) {
        error = "put: cannot write " + target + " (error " + std::to_string(failure) + ")";
        return StepStatus::BadInput;
    }
    std::cout << "put " << host << " " << target << ": " << bytes.size() << " bytes" << std::endl;
    return StepStatus::Done;
}

StepStatus run_file_list(Session&, const Step& step, std::string& error) {
    const std::string& folder = step.args[0].text;
    if (!device_path("file list", folder, error)) return StepStatus::BadInput;
    std::vector<std::string> lines;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    // The root becomes an empty string because list_folder adds the backslash itself; "\Temp"
    // stays as it is.
    std::u16string path = wide(folder == "\\" ? "" : folder);
    if (!on_device(
            [&] {
                // The empty path of the root cannot be asked for its attributes, so it is taken to
                // be a folder.
                attributes = path.empty() ? FILE_ATTRIBUTE_DIRECTORY : GetFileAttributesW(path.c_str());
                if (attributes != INVALID_FILE_ATTRIBUTES)
                    list_folder(path, folder == "\\" ? "" : folder, lines);
            },
            "file list", error))
        return StepStatus::Failed;
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "file list: " + folder + ": no such folder";
        return StepStatus::BadInput;
    }
    // The find calls promise no order, so sorting keeps the output comparable between runs. A
    // folder's line is a prefix of the lines below it and so comes before them.
    std::sort(lines.begin(), lines.end());
    std::cout << "file list " << folder << ": " << lines.size() << " entries" << std::endl;
    for (const std::string& line : lines)
        std::cout << "  " << line << std::endl;
    return StepStatus::Done;
}

StepStatus run_expect_file(Session&, const Step& step, std::string& error) {
    const std::string& target = step.args[0].text;
    if (!device_path("expect file", target, error)) return StepStatus::BadInput;
    bool found = false;
    std::string text;
    if (!on_device([&] { found = read_device_file(wide(target), text); }, "expect file", error))
        return StepStatus::Failed;
    if (!found) {
        error = "expected the file " + target + ", but the device has none";
        return StepStatus::Failed;
    }
    // Without a second argument the file only has to exist. With one, the whole content must match
    // exactly, so a line break at the end of the file counts as a difference.
    if (step.args.size() > 1 && text != step.args[1].text) {
        error = "expected " + target + " to hold \"" + step.args[1].text + "\", it holds \"" + text + "\"";
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

// Passes when the device gives no attributes for the path. A folder of that name fails the step
// just as a file does.
StepStatus run_expect_no_file(Session&, const Step& step, std::string& error) {
    const std::string& target = step.args[0].text;
    if (!device_path("expect no file", target, error)) return StepStatus::BadInput;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (!on_device([&] { attributes = GetFileAttributesW(wide(target).c_str()); }, "expect no file", error))
        return StepStatus::Failed;
    if (attributes == INVALID_FILE_ATTRIBUTES) return StepStatus::Done;
    error = "expected no " + target + ", but the device has it";
    return StepStatus::Failed;
}

// One box with exactly this caption is enough, whatever others came with it. An empty caption
// accepts any box.
StepStatus run_expect_msgbox(Session& session, const Step& step, std::string& error) {
    std::string shown;
    if (boxes_of_last_step(session, step.args[0].text, shown) > 0) return StepStatus::Done;
    error = "expected a message box \"" + step.args[0].text + "\", the last step showed " +
            (shown.empty() ? "none" : shown);
    return StepStatus::Failed;
}

// The empty caption makes the helper count every box of the last step, so a single one fails the
// check.
StepStatus run_expect_no_msgbox(Session& session, const Step&, std::string& error) {
    std::string shown;
    if (boxes_of_last_step(session, "", shown) == 0) return StepStatus::Done;
    error = "expected no message box, the last step showed " + shown;
    return StepStatus::Failed;
}

} // namespace cesim
