// What the loader reads from a module file before handing it to the host's loader: whether it
// is a shared object of this target, and the names of the modules it links.
#pragma once

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace ce::kernel {

// The DT_NEEDED names of the shared object at HOST_PATH; nothing when it is no shared object of
// this target (not ELF, another class or machine, not ET_DYN, or malformed).
inline std::optional<std::vector<std::string>> read_needed(const std::string& host_path) {
    struct File {
        int fd;
        ~File() {
            if (fd >= 0) close(fd);
        }
        bool read(void* to, size_t size, off_t at) const {
            return pread(fd, to, size, at) == static_cast<ssize_t>(size);
        }
    } file{open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (file.fd < 0) return std::nullopt;

    ElfW(Ehdr) header;
    if (!file.read(&header, sizeof header, 0)) return std::nullopt;
    constexpr unsigned char kClass = sizeof(void*) == 4 ? ELFCLASS32 : ELFCLASS64;
    if (header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 ||
        header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3 ||
        header.e_ident[EI_CLASS] != kClass || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(ElfW(Phdr)))
        return std::nullopt;

    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!file.read(segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
        return std::nullopt;
    auto file_offset = [&](ElfW(Addr) address) -> std::optional<off_t> {
        for (const auto& s : segments)
            if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
                return static_cast<off_t>(s.p_offset + (address - s.p_vaddr));
        return std::nullopt;
    };

    std::vector<std::string> needed;
    for (const auto& s : segments) {
        if (s.p_type != PT_DYNAMIC) continue;
        std::vector<ElfW(Dyn)> entries(s.p_filesz / sizeof(ElfW(Dyn)));
        if (!file.read(entries.data(), entries.size() * sizeof(ElfW(Dyn)), s.p_offset)) return std::nullopt;
        ElfW(Addr) strtab = 0;
        size_t strsz = 0;
        std::vector<size_t> names;
        for (const auto& e : entries) {
            if (e.d_tag == DT_NULL) break;
            if (e.d_tag == DT_STRTAB) strtab = e.d_un.d_ptr;
            if (e.d_tag == DT_STRSZ) strsz = e.d_un.d_val;
            if (e.d_tag == DT_NEEDED) names.push_back(e.d_un.d_val);
        }
        if (names.empty()) break;
        auto at = file_offset(strtab);
        if (!at || strsz == 0) return std::nullopt;
        std::string table(strsz, '\0');
        if (!file.read(table.data(), strsz, *at)) return std::nullopt;
        for (size_t offset : names) {
            if (offset >= strsz) return std::nullopt;
            needed.emplace_back(table.c_str() + offset);
        }
        break;
    }
    return needed;
}

} // namespace ce::kernel
