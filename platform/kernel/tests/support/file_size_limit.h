// While it lives, no file of this process grows past a few bytes: writes fail as on a full disk
// (EFBIG, with SIGXFSZ ignored), without filling any real one.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace cetest {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes = 16) {
        getrlimit(RLIMIT_FSIZE, &before_);
        handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = before_;
        tiny.rlim_cur = bytes;
        armed_ = setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool armed() const { return armed_; }

  private:
    rlimit before_{};
    sighandler_t handler_ = SIG_DFL;
    bool armed_ = false;
};

} // namespace cetest
