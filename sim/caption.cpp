/*
 * Draws one line of text into a picture, or measures it, with glyphs that FreeType renders. Both
 * public functions open the font anew for each call and run the same layout, which decodes the
 * UTF-8 and moves a pen along; drawing blends each glyph into the picture, while measuring ignores
 * the glyphs and keeps the pen's end. No state outlives a call.
 */
#include "caption.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace cesim {
namespace {

// Debian's fonts-dejavu-core, as the device's own text uses.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The face goes before the library that made it. Either may still be null when opening failed
// partway.
struct Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Font() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::unique_ptr<Font> open_font(int pixels, std::string& error) {
    auto font = std::make_unique<Font>();
    // Each call returns nonzero on failure and stops the chain; what was opened by then is
    // released with the Font.
    if (FT_Init_FreeType(&font->library) || FT_New_Face(font->library, kFontFile, 0, &font->face) ||
        FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(pixels))) {
        error = std::string(kFontFile) + ": cannot load the caption font (install fonts-dejavu-core)";
        return nullptr;
    }
    return font;
}

// Code points of UTF-8 TEXT; a broken sequence reads as '?'.
std::u32string code_points(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading bits give the number of bytes that follow: 110 one, 1110 two, 11110 three. A
        // byte that cannot start a sequence gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text counts as broken too. Only its first byte is
        // passed over.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
            out += U'?';
            ++i;
            continue;
        }
        // Keeps the lead byte's own bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, "é".
        char32_t point = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        out += point;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

uint32_t blend(uint32_t under, uint32_t over, unsigned coverage) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        // Adding 127 rounds to nearest; coverage 0 keeps UNDER and 255 gives exactly OVER.
        result |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    return result;
}

// Runs DRAW(bitmap, left, top) for each glyph of TEXT, advancing the pen; returns the width.
template <typename Draw> int lay_out(Font& font, const std::string& text, Draw draw) {
    int pen = 0;
    for (char32_t point : code_points(text)) {
        if (FT_Load_Char(font.face, point, FT_LOAD_RENDER)) continue;
        // FreeType reuses this slot for the next character, so DRAW must finish with the bitmap
        // before it returns.
        FT_GlyphSlot glyph = font.face->glyph;
        draw(glyph->bitmap, pen + glyph->bitmap_left, glyph->bitmap_top);
        // The advance is in 64ths of a pixel.
        pen += static_cast<int>(glyph->advance.x >> 6);
    }
    return pen;
}

} // namespace

bool draw_caption(Picture& picture, int x, int y, int pixels, const std::string& text, uint32_t colour,
                  std::string& error) {
    std::unique_ptr<Font> font = open_font(pixels, error);
    if (!font) return false;
    // Glyphs are placed from the baseline, so the font's ascent is added to make Y the top of the
    // line.
    int baseline = y + static_cast<int>(font->face->size->metrics.ascender >> 6);
    lay_out(*font, text, [&](const FT_Bitmap& bitmap, int left, int top) {
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                int px = x + left + static_cast<int>(column), py = baseline - top + static_cast<int>(row);
                // Rows are pitch bytes apart, which may be more than the width.
                unsigned coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
                if (coverage == 0 || !picture.contains(px, py)) continue;
                uint32_t& pixel = picture.pixels[static_cast<size_t>(py) * picture.width + px];
                pixel = blend(pixel, colour, coverage);
            }
    });
    return true;
}

int caption_width(int pixels, const std::string& text) {
    std::string error;
    std::unique_ptr<Font> font = open_font(pixels, error);
    return font ? lay_out(*font, text, [](const FT_Bitmap&, int, int) {}) : 0;
}

} // namespace cesim
