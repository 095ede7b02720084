/*
 * Encodes pictures as one looping GIF through giflib. write_gif puts the header and the loop
 * block, then put_frame reduces each picture to its own palette and writes its control block,
 * descriptor and lines. The handle carries state from call to call, so the calls must keep the
 * order of the blocks in the file. The bytes go to a temporary name, which becomes PATH after a
 * close that succeeded.
 */
#include "gif.h"

#include <gif_lib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace cesim {
namespace {

constexpr int kColours = 256;

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
    }
};

// The loop-for-ever block browsers honour ("NETSCAPE2.0", then a loop count of 0).
bool put_loop(GifFileType* gif) {
    // The terminating zero makes the array 12 bytes; the block is given 11 to leave it out.
    static const GifByteType kName[] = "NETSCAPE2.0";
    static const GifByteType kLoop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, kName) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool put_frame(GifFileType* gif, const Picture& frame, int delay_ms) {
    size_t count = frame.pixels.size();
    std::vector<GifByteType> red(count), green(count), blue(count), indices(count);
    for (size_t i = 0; i < count; ++i) {
        // The casts keep the low 8 bits: 0x00RRGGBB splits into RR, GG and BB.
        red[i] = GifByteType(frame.pixels[i] >> 16);
        green[i] = GifByteType(frame.pixels[i] >> 8);
        blue[i] = GifByteType(frame.pixels[i]);
    }
    int size = kColours;
    std::vector<GifColorType> colours(kColours);
    if (GifQuantizeBuffer(unsigned(frame.width), unsigned(frame.height), &size, red.data(), green.data(),
                          blue.data(), indices.data(), colours.data()) != GIF_OK)
        return false;
    // A GIF colour map needs a power of two as its size, so it has all 256 entries even when fewer
    // are used.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(kColours, colours.data()),
                                                                   GifFreeMapObject);
    int hundredths = delay_ms / 10;
    // The delay goes low byte first, in hundredths of a second: 1500 ms gives 150, bytes 150 and
    // 0; 60000 ms gives 6000, bytes 112 and 23.
    GifByteType control[4] = {0, GifByteType(hundredths & 0xFF), GifByteType(hundredths >> 8), 0};
    if (!map || EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_OK ||
        EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, map.get()) != GIF_OK)
        return false;
    for (int y = 0; y < frame.height; ++y)
        if (EGifPutLine(gif, &indices[size_t(y) * frame.width], frame.width) != GIF_OK) return false;
    return true;
}

} // namespace

bool write_gif(const std::string& path, const std::vector<Picture>& frames, int delay_ms,
               std::string& error) {
    std::string temporary = path + ".part";
    int code = 0;
    bool written = false;
    {
        // Opened here rather than by giflib, which makes the file readable by its owner alone.
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        std::unique_ptr<GifFileType, GifCloser> gif(fd < 0 ? nullptr : EGifOpenFileHandle(fd, &code));
        if (!gif) {
            if (fd >= 0) close(fd);
            error = path + ": cannot write (" + (fd < 0 ? std::strerror(errno) : GifErrorString(code)) + ")";
            return false;
        }
        // Extension blocks need GIF89a, and the screen descriptor writes the version out, so it is
        // set before that.
        EGifSetGifVersion(gif.get(), true);
        written = !frames.empty() &&
                  EGifPutScreenDesc(gif.get(), frames[0].width, frames[0].height, 8, 0, nullptr) == GIF_OK &&
                  put_loop(gif.get());
        for (size_t i = 0; written && i < frames.size(); ++i)
            written = put_frame(gif.get(), frames[i], delay_ms);
        // Taken before the close frees the handle.
        code = gif->Error;
        int closed = 0;
        // The close stands first so that it runs after a failed frame too.
        written = EGifCloseFile(gif.release(), &closed) == GIF_OK && written;
        if (!code) code = closed;
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temporary, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temporary, ec);
        error = path + ": cannot write (" + (code ? GifErrorString(code) : "rename failed") + ")";
        return false;
    }
    return true;
}

} // namespace cesim
