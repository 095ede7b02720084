// Open files of the object store, shared by the file and the mapping code.
#pragma once

#include "object.h"

#include <ce/types.h>

#include <memory>

namespace ce::kernel {

class FileObject : public Object {
  public:
    FileObject(int fd, DWORD access) : fd(fd), access(access) {}
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;
    ObjectKind kind() const override { return ObjectKind::File; }

    const int fd;
    const DWORD access; // GENERIC_READ and GENERIC_WRITE, GENERIC_ALL already spread into both
};

// The file behind HANDLE; null with ERROR_INVALID_HANDLE when it is none.
std::shared_ptr<FileObject> file_from(HANDLE handle);

} // namespace ce::kernel
