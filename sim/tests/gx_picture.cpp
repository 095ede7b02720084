// gx_picture WIDTH HEIGHT FRAME OUT.png: gxgame.exe's picture of that frame on a 16-bit screen of
// WIDTH x HEIGHT as a shot shows it, for the scenario test to compare with the virtual screen.
#include "platform/rom/gx/game_picture.h"
#include "sim/png.h"

#include <platform/hardware/pixels.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: gx_picture WIDTH HEIGHT FRAME OUT.png\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), frame = std::atoi(argv[3]);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return 2;
    std::vector<uint16_t> memory(size_t(width) * size_t(height));
    GXDisplayProperties p{DWORD(width), DWORD(height), 2, LONG(width * 2), 16, gx_format_of(16)};
    gxgame::draw_picture(reinterpret_cast<BYTE*>(memory.data()), p, frame);
    cesim::Picture out{width, height, std::vector<uint32_t>(memory.size())};
    for (size_t i = 0; i < memory.size(); ++i)
        out.pixels[i] = cehw::rgb_of_565(memory[i]);
    std::string error;
    if (!cesim::write_png(argv[4], out, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
