// DrvEscape of a running virtual screen: a few calls per input, each with an arbitrary code,
// input and output size and input bytes, against the caller's buffers as heap blocks of exactly
// their size (so ASan catches a read or write past them). The screen is set back to its own
// configuration after each input.
#include "running_screen.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A little-endian reader over the input; zeros once it runs out.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint32_t take(size_t bytes) {
        uint32_t v = 0;
        for (size_t i = 0; i < bytes && at_ < size_; ++i)
            v |= uint32_t(data_[at_++]) << (8 * i);
        return v;
    }
    std::vector<BYTE> bytes(size_t n) {
        std::vector<BYTE> out(n);
        size_t have = std::min(n, size_ - std::min(at_, size_));
        if (have) std::memcpy(out.data(), data_ + at_, have);
        at_ += have;
        return out;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

constexpr int kCallsPerInput = 8;
constexpr uint32_t kMaxBuffer = 1024; // larger than any escape record

// The flags byte of a call: which buffers are absent although their size is not 0.
constexpr uint32_t kNoInput = 1;
constexpr uint32_t kNoOutput = 2;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lxfuzz::Screen& screen = lxfuzz::Screen::get();
    Input input(data, size);
    for (int call = 0; call < kCallsPerInput && !input.empty(); ++call) {
        ULONG code = input.take(4);
        uint32_t flags = input.take(1);
        ULONG in_size = input.take(2) % (kMaxBuffer + 1);
        ULONG out_size = input.take(2) % (kMaxBuffer + 1);
        std::vector<BYTE> in = input.bytes(in_size);
        // Separate heap blocks of exactly the sizes given; an empty one is a null pointer.
        auto* in_block = in_size ? new BYTE[in_size] : nullptr;
        auto* out_block = out_size ? new BYTE[out_size] : nullptr;
        if (in_size) std::memcpy(in_block, in.data(), in_size);
        if (out_size) std::memset(out_block, 0xA5, out_size);
        screen.escape(code, in_size, (flags & kNoInput) ? nullptr : in_block, out_size,
                      (flags & kNoOutput) ? nullptr : out_block);
        delete[] in_block;
        delete[] out_block;
    }
    screen.restore();
    return 0;
}
