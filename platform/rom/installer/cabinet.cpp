/*
 * Reads a whole cabinet from memory and hands back its files with their contents, or a reason for
 * refusing it. The header leads to the folders; each folder's blocks are checked and expanded into
 * one run of bytes, and the file entries are then cut out of those runs by offset and size. Reads
 * of the cabinet are checked against its end, and a failed check throws Refused, which
 * read_cabinet turns into the error text. One bad block or entry refuses the whole cabinet.
 */
#include "cabinet.h"

#include <zlib.h>

#include <cstring>

namespace installer {
namespace {

constexpr uint8_t kSignature[4] = {'M', 'S', 'C', 'F'};
constexpr size_t kHeaderBytes = 36;
constexpr size_t kFolderBytes = 8;
constexpr size_t kFileBytes = 16;
constexpr size_t kDataBytes = 8;
constexpr uint16_t kFlagPrevious = 0x1, kFlagNext = 0x2, kFlagReserve = 0x4;
constexpr uint16_t kStored = 0, kMszip = 1;
// A data block never holds more than this once expanded; MSZIP's window is as large.
constexpr size_t kBlockLimit = 32768;
constexpr uint8_t kMszipSignature[2] = {'C', 'K'};

struct Refused {
    std::string why;
};

// Little-endian fields read at offsets checked against the cabinet's end.
class Bytes {
  public:
    explicit Bytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    size_t size() const { return bytes_.size(); }
    void need(size_t at, size_t count, const char* what) const {
        // Written as a subtraction so that a huge offset or count cannot wrap around: with 12
        // bytes, 4 at offset 10 is refused because 4 > 2.
        if (at > bytes_.size() || count > bytes_.size() - at)
            throw Refused{std::string(what) + " past the end"};
    }
    uint8_t u8(size_t at, const char* what) const {
        need(at, 1, what);
        return bytes_[at];
    }
    uint16_t u16(size_t at, const char* what) const {
        need(at, 2, what);
        return uint16_t(bytes_[at] | bytes_[at + 1] << 8);
    }
    uint32_t u32(size_t at, const char* what) const {
        need(at, 4, what);
        return uint32_t(bytes_[at]) | uint32_t(bytes_[at + 1]) << 8 | uint32_t(bytes_[at + 2]) << 16 |
               uint32_t(bytes_[at + 3]) << 24;
    }
    // A zero-terminated text at AT; AT moves past the terminator.
    std::string text(size_t& at, const char* what) const {
        // A text without a terminator runs into the cabinet's end, where u8 throws.
        std::string out;
        for (;; ++at) {
            uint8_t c = u8(at, what);
            if (c == 0) break;
            out += char(c);
        }
        ++at;
        return out;
    }
    // Checks nothing itself; callers have the range checked by need or by a field read first.
    const uint8_t* at(size_t offset) const { return bytes_.data() + offset; }

  private:
    const std::vector<uint8_t>& bytes_;
};

struct Folder {
    uint32_t first_block;
    uint16_t blocks;
    uint16_t compression;
};

// MSZIP: each block is a raw deflate stream after "CK", with the block before as its dictionary.
void inflate_block(const uint8_t* data, size_t size, size_t expanded, std::vector<uint8_t>& out,
                   size_t previous_start) {
    if (size < 2 || std::memcmp(data, kMszipSignature, 2) != 0)
        throw Refused{"an MSZIP block without its signature"};
    z_stream z{};
    // The negative window size tells zlib that the stream is raw deflate, without a zlib header or
    // trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw Refused{"no inflater"};
    size_t start = out.size();
    // The first block of a folder has nothing before it, as both offsets are 0, and gets no
    // dictionary.
    if (start > previous_start)
        inflateSetDictionary(&z, out.data() + previous_start, uInt(start - previous_start));
    // Growing the vector may move it, so the output pointer is taken only afterwards, and the
    // earlier block is passed as an offset rather than a pointer.
    out.resize(start + expanded);
    z.next_in = const_cast<Bytef*>(data + 2);
    z.avail_in = uInt(size - 2);
    z.next_out = out.data() + start;
    z.avail_out = uInt(expanded);
    int result = inflate(&z, Z_FINISH);
    // Both conditions are needed: a stream that is too short leaves room in the output, and one
    // that is too long does not reach its end.
    bool whole = result == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    if (!whole) throw Refused{"an MSZIP block that does not expand to its size"};
}

// The cabinet's checksum: the little-endian words XORed, the last one to three bytes in its own
// order.
uint32_t checksum(const uint8_t* data, size_t size, uint32_t seed) {
    uint32_t sum = seed;
    size_t words = size / 4;
    for (size_t i = 0; i < words; ++i, data += 4)
        sum ^= uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    // Leftover bytes go in with the first one highest: three bytes A, B, C make A << 16 | B << 8 |
    // C, the reverse of the full words above.
    uint32_t last = 0;
    for (size_t left = size % 4; left > 0; --left)
        last |= uint32_t(*data++) << (8 * (left - 1));
    return sum ^ last;
}

// A folder's data, expanded, checked block by block.
std::vector<uint8_t> folder_data(const Bytes& bytes, const Folder& folder, size_t data_reserve) {
    std::vector<uint8_t> out;
    size_t at = folder.first_block;
    size_t previous_start = 0;
    for (uint16_t i = 0; i < folder.blocks; ++i) {
        uint16_t size = bytes.u16(at + 4, "a data block");
        uint16_t expanded = bytes.u16(at + 6, "a data block");
        // A block's header is its checksum, its stored size at 4 and its expanded size at 6; the
        // reserve that the cabinet's header announced lies between that and the payload.
        size_t payload = at + kDataBytes + data_reserve;
        bytes.need(payload, size, "a data block's bytes");
        if (expanded > kBlockLimit) throw Refused{"a data block larger than 32768 bytes"};
        // A block's checksum covers its bytes and then its two sizes; 0 means none was written.
        uint32_t sum = bytes.u32(at, "a data block");
        // The inner call's result seeds the outer one. The payload is summed by itself because its
        // leftover bytes are folded in before the sizes start a new word.
        if (sum != 0 && checksum(bytes.at(at + 4), 4, checksum(bytes.at(payload), size, 0)) != sum)
            throw Refused{"a data block whose checksum does not match"};
        size_t start = out.size();
        if (folder.compression == kStored) {
            if (size != expanded) throw Refused{"a stored block whose sizes differ"};
            out.insert(out.end(), bytes.at(payload), bytes.at(payload) + size);
        } else {
            inflate_block(bytes.at(payload), size, expanded, out, previous_start);
        }
        // The next block's dictionary begins where this block's output began, and so covers this
        // block alone.
        previous_start = start;
        at = payload + size;
    }
    return out;
}

// Accepts a name only if it is a single path component, without separators, a drive colon or a
// step to a parent folder.
bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

std::vector<CabinetFile> read(const std::vector<uint8_t>& raw) {
    Bytes bytes(raw);
    bytes.need(0, kHeaderBytes, "the header");
    if (std::memcmp(bytes.at(0), kSignature, 4) != 0) throw Refused{"not a cabinet"};
    uint32_t total = bytes.u32(8, "the header");
    // The size must match exactly, so bytes appended after the cabinet are refused as well as
    // missing ones.
    if (total != raw.size()) throw Refused{total > raw.size() ? "truncated" : "longer than its header says"};
    uint32_t files_at = bytes.u32(16, "the header");
    if (bytes.u8(25, "the header") != 1) throw Refused{"an unknown cabinet version"};
    uint16_t folder_count = bytes.u16(26, "the header");
    uint16_t file_count = bytes.u16(28, "the header");
    uint16_t flags = bytes.u16(30, "the header");
    if (flags & (kFlagPrevious | kFlagNext)) throw Refused{"one part of a set of cabinets"};
    size_t at = kHeaderBytes;
    size_t folder_reserve = 0, data_reserve = 0;
    if (flags & kFlagReserve) {
        uint16_t header_reserve = bytes.u16(at, "the header's reserve");
        folder_reserve = bytes.u8(at + 2, "the header's reserve");
        data_reserve = bytes.u8(at + 3, "the header's reserve");
        // Skips the four bytes of reserve sizes and the header's own reserve: with 20 reserved
        // bytes the folders start at 36 + 4 + 20 = 60.
        at += 4 + header_reserve;
    }
    if (folder_count == 0 && file_count != 0) throw Refused{"files without a folder"};

    std::vector<Folder> folders;
    for (uint16_t i = 0; i < folder_count; ++i, at += kFolderBytes + folder_reserve) {
        Folder f{bytes.u32(at, "a folder"), bytes.u16(at + 4, "a folder"), bytes.u16(at + 6, "a folder")};
        // Only the low four bits name the method; the rest of the field is dropped before the
        // comparison.
        f.compression &= 0xF;
        if (f.compression != kStored && f.compression != kMszip)
            throw Refused{"a compression it cannot read"};
        folders.push_back(f);
    }
    // All folders are expanded before the entries are read, and in the same order, so that an
    // entry's folder number is an index into this list.
    std::vector<std::vector<uint8_t>> expanded;
    for (const Folder& f : folders)
        expanded.push_back(folder_data(bytes, f, data_reserve));

    std::vector<CabinetFile> files;
    at = files_at;
    for (uint16_t i = 0; i < file_count; ++i) {
        uint32_t size = bytes.u32(at, "a file entry");
        uint32_t offset = bytes.u32(at + 4, "a file entry");
        uint16_t folder = bytes.u16(at + 8, "a file entry");
        at += kFileBytes;
        std::string name = bytes.text(at, "a file name");
        if (!plain_name(name)) throw Refused{"a file name with a folder: \"" + name + "\""};
        if (folder >= expanded.size()) throw Refused{"\"" + name + "\" in a folder the cabinet lacks"};
        const std::vector<uint8_t>& data = expanded[folder];
        // The offset is tested first, so the subtraction cannot go below zero.
        if (offset > data.size() || size > data.size() - offset)
            throw Refused{"\"" + name + "\" past the end of its folder"};
        files.push_back({name, std::vector<uint8_t>(data.begin() + offset, data.begin() + offset + size)});
    }
    return files;
}

} // namespace

// The error text is set only on a refusal. Other exceptions, such as running out of memory, pass
// through to the caller.
std::optional<std::vector<CabinetFile>> read_cabinet(const std::vector<uint8_t>& bytes, std::string& error) {
    try {
        return read(bytes);
    } catch (const Refused& refused) {
        error = refused.why;
        return std::nullopt;
    }
}

} // namespace installer
