// The log of the escapes GWES handed to display drivers, for tests and scenarios.
#include <cehost/gwes.h>

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace cehost {
namespace {

struct EscapeLog {
    std::mutex lock;
    std::deque<EscapeSent> entries;
};

EscapeLog& escape_log() {
    static EscapeLog* log = new EscapeLog; // device threads may escape while the host exits
    return *log;
}

// Some escapes carry a value in the input pointer rather than an address (a cursor id): the words
// are read only where the pointer leads to memory.
bool copy_if_readable(void* to, const void* from, size_t bytes) {
    iovec local{to, bytes}, remote{const_cast<void*>(from), bytes};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == ssize_t(bytes);
}

} // namespace

void record_escape(ULONG code, int in_size, const void* in, int result) {
    EscapeSent e{code, {}, result};
    if (in && in_size > 0) {
        size_t words = std::min(size_t(in_size) / sizeof(ULONG), kEscapeWordsKept);
        e.in.resize(words);
        if (!copy_if_readable(e.in.data(), in, words * sizeof(ULONG))) e.in.clear();
    }
    EscapeLog& log = escape_log();
    std::lock_guard guard(log.lock);
    log.entries.push_back(std::move(e));
    if (log.entries.size() > kEscapesKept) log.entries.pop_front();
}

std::vector<EscapeSent> escapes_sent() {
    EscapeLog& log = escape_log();
    std::lock_guard guard(log.lock);
    return {log.entries.begin(), log.entries.end()};
}

void clear_escapes_sent() {
    EscapeLog& log = escape_log();
    std::lock_guard guard(log.lock);
    log.entries.clear();
}

} // namespace cehost
