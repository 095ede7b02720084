// Files the host reads and writes in a device image, each reached from an open folder of the
// image without following a link, so that nothing planted in the image sends them outside it.
#pragma once

#include <string>

namespace ce::kernel {

// An open descriptor, closed with the object.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();

  private:
    int fd_;
};

// "SHOWN: reason": ELOOP says that the image's files must lie inside it.
std::string image_error(const std::string& shown, int err);

// The folder NAME of AT, made first when MAKE and missing. Empty with ERROR (about SHOWN, its
// path as the user knows it) when it is missing, a link or no folder.
Fd open_image_folder(int at, const std::string& name, const std::string& shown, bool make,
                     std::string& error);

// AT/NAME becomes a copy of the host file FROM unless it holds the same bytes: a new file renamed
// over it, so a module mapped from the old one keeps its bytes. COPIED says whether it was
// needed. A link or anything but a file at NAME is refused.
bool lay_image_file(const std::string& from, int at, const std::string& name, const std::string& shown,
                    bool& copied, std::string& error);

// TEXT replaces AT/NAME whole (a new file renamed over it).
bool write_image_file(int at, const std::string& name, const std::string& text, const std::string& shown,
                      std::string& error);

// The whole of AT/NAME; MISSING (and true) when there is none.
bool read_image_file(int at, const std::string& name, std::string& text, bool& missing,
                     const std::string& shown, std::string& error);

// The temporary files of lay_image_file and write_image_file that a killed host left in AT.
void remove_image_leftovers(int at);

} // namespace ce::kernel
