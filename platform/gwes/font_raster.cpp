/*
 * Turns text into glyph metrics and 1-bit masks with FreeType, from a fixed set of font files. The
 * public functions take the one Rasterizer's lock, ask it for a face, then measure or draw while
 * still holding the lock. Faces are opened on first use and shared by all sizes, so the size is
 * set again on each request that needs one. Rendered glyphs are cached by face file, em size and
 * code point. A font that cannot be opened makes the functions that need it return false, with the
 * last error set.
 */
#include "font_raster.h"

#include <ce/errors.h>
#include <ce/sync.h>
#include <cehost/device.h>

#include <ce/wstring.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace gwes {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// The files of each family by style (regular, bold, italic, bold italic): the regular and bold
// ones come with Debian's fonts-dejavu-core, the slanted ones with fonts-dejavu-extra.
struct FamilyFiles {
    const char16_t* face;
    // The position is part of the face file number: 1 is added for bold and 2 for italic, so the
    // order must stay.
    const char* files[4];
};
// The first family also serves for names not found here, so another one put in front changes the
// fallback.
constexpr FamilyFiles kFamilies[] = {
    {u"DejaVu Sans",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {u"DejaVu Serif",
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
    {u"DejaVu Sans Mono",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
};
constexpr size_t kStyles = 4;
constexpr size_t kFaceFiles = std::size(kFamilies) * kStyles;
constexpr LONG kSystemFontHeight = -12; // 12-pixel em, the size of the device's system font
constexpr const char16_t kSystemFontFace[] = u"DejaVu Sans";
constexpr LONG kNormalWeight = 400; // FW_NORMAL
constexpr LONG kBoldFrom = 600;     // FW_SEMIBOLD and heavier take the bold face

struct Glyph {
    LONG advance = 0;
    LONG left = 0; // from the pen to the bitmap's left edge
    LONG top = 0;  // from the baseline up to the bitmap's top edge
    LONG width = 0;
    LONG rows = 0;
    LONG pitch = 0;
    std::vector<uint8_t> bits; // 1 bit a pixel, most significant first
};

// Its methods do not lock. The caller holds the lock from asking for the face until it has
// finished with it, since the face's size, its glyph slot and file_ are shared.
class Rasterizer {
  public:
    std::mutex lock;

    // The face file of FONT's family and style, unsized; null with the last error set.
    FT_Face face_file(const LOGFONTW& font) {
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // DejaVu Serif in bold italic is 1 * 4 + 1 + 2 = 7; dividing by 4 gives back family 1 and
        // style 3.
        size_t file =
            family_of(font) * kStyles + (font.lfWeight >= kBoldFrom ? 1 : 0) + (font.lfItalic ? 2 : 0);
        if (!faces_[file]) {
            std::string path = std::string(kFontFolder) + kFamilies[file / kStyles].files[file % kStyles];
            if (FT_New_Face(library_, path.c_str(), 0, &faces_[file]) != 0) {
                faces_[file] = nullptr;
                // A face that failed to open is tried again on the next request, but logged once,
                // or every piece of text would add a line.
                if (!reported_[file]) {
                    reported_[file] = true;
                    cehost::device().log(
                        "gwes: cannot read the font " + path +
                        " (install fonts-dejavu-core and fonts-dejavu-extra); text is not drawn");
                }
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
        }
        // glyph() uses this as part of its key, so it must be called for the face asked for last.
        file_ = file;
        return faces_[file];
    }

    // The face of FONT at its em size; null with the last error set.
    FT_Face face_for(const LOGFONTW& font, LONG& em) {
        FT_Face face = face_file(font);
        if (!face) return nullptr;
        em = em_size(face, font.lfHeight);
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return face;
    }

    // FACE must already be set to EM by face_for(); a wrong size would stay in the cache under
    // this key. The pointer remains good while other glyphs are added, because map entries do not
    // move.
    const Glyph* glyph(FT_Face face, LONG em, char32_t code) {
        auto key = std::make_tuple(file_, em, code);
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return &it->second;
        Glyph g;
        // A glyph that fails to load is cached empty, with advance 0, and not tried again.
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
            FT_GlyphSlot slot = face->glyph;
            // FreeType advances are in 64ths of a pixel; adding 32 rounds to the nearest: 500
            // becomes 532 >> 6 = 8.
            g.advance = LONG((slot->advance.x + 32) >> 6);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = LONG(slot->bitmap.width);
            g.rows = LONG(slot->bitmap.rows);
            g.pitch = (g.width + 7) / 8;
            g.bits.resize(size_t(g.pitch) * size_t(g.rows));
            // Copied row by row since FreeType's rows may be longer than the packed ones here, and
            // the slot is overwritten by the next load.
            for (LONG y = 0; y < g.rows; ++y)
                for (LONG b = 0; b < g.pitch; ++b)
                    g.bits[size_t(y * g.pitch + b)] = slot->bitmap.buffer[y * slot->bitmap.pitch + b];
        }
        return &glyphs_.emplace(key, std::move(g)).first->second;
    }

  private:
    // The family FONT names; an unknown or empty face is Sans.
    static size_t family_of(const LOGFONTW& font) {
        for (size_t i = 0; i < std::size(kFamilies); ++i)
            if (ce_wcsicmp(font.lfFaceName, kFamilies[i].face) == 0) return i;
        return 0;
    }

    static LONG em_size(FT_Face face, LONG height) {
        if (height == 0) height = kSystemFontHeight;
        // A negative height is the em itself: -12 is 12 pixels.
        if (height < 0) return -height;
        // A positive height is the whole cell: ascender to descender.
        LONG cell = LONG(face->ascender - face->descender);
        // The descender is negative, so the cell is the sum of both parts. With 2048 units an em
        // and a cell of 2384, height 20 gives (40960 + 1192) / 2384 = 17.
        LONG em = cell > 0 ? LONG((int64_t(height) * face->units_per_EM + cell / 2) / cell) : height;
        return em > 0 ? em : 1;
    }

    FT_Library library_ = nullptr;
    FT_Face faces_[kFaceFiles] = {};
    bool reported_[kFaceFiles] = {};
    size_t file_ = 0; // the face file face_file() gave last
    std::map<std::tuple<size_t, LONG, char32_t>, Glyph> glyphs_;
};

Rasterizer& rasterizer() {
    // Never deleted, so threads still drawing while the process exits do not lose it.
    static auto* r = new Rasterizer;
    return *r;
}

bool is_high_surrogate(WCHAR c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool is_low_surrogate(WCHAR c) {
    return c >= 0xDC00 && c < 0xE000;
}

// The code point starting at TEXT[I] and how many units it takes.
char32_t code_at(const WCHAR* text, size_t count, size_t i, size_t& units) {
    units = 1;
    if (is_high_surrogate(text[i]) && i + 1 < count && is_low_surrogate(text[i + 1])) {
        units = 2;
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner is
        // returned as it stands, as one unit.
        return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    return text[i];
}

bool is_control(char32_t code) {
    return code < 0x20 || code == 0x7F;
}

} // namespace

LOGFONTW system_logfont() {
    LOGFONTW f{};
    f.lfHeight = kSystemFontHeight;
    f.lfWeight = kNormalWeight;
    // Copies no terminator; the zeroed record supplies it.
    for (size_t i = 0; i + 1 < std::size(kSystemFontFace) && i + 1 < LF_FACESIZE; ++i)
        f.lfFaceName[i] = kSystemFontFace[i];
    return f;
}

std::vector<std::u16string> font_families() {
    std::vector<std::u16string> faces;
    for (const FamilyFiles& f : kFamilies)
        faces.emplace_back(f.face);
    return faces;
}

bool font_names(const LOGFONTW& font, std::u16string& full, std::u16string& style) {
    Rasterizer& r = rasterizer();
    std::lock_guard g(r.lock);
    // The names do not depend on the size, so the unsized face is enough.
    FT_Face face = r.face_file(font);
    if (!face) return false;
    style.clear();
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended.
    for (const char* c = face->style_name ? face->style_name : ""; *c; ++c)
        style += char16_t(static_cast<unsigned char>(*c));
    full.clear();
    // The name table's full name in its Windows (UTF-16 big-endian) record.
    for (FT_UInt i = 0, n = FT_Get_Sfnt_Name_Count(face); i < n && full.empty(); ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FULL_NAME ||
            name.platform_id != TT_PLATFORM_MICROSOFT || name.encoding_id != TT_MS_ID_UNICODE_CS)
            continue;
        // The length is in bytes and there is no terminator: 00 44 becomes 'D', and an odd last
        // byte is ignored.
        for (FT_UInt b = 0; b + 1 < name.string_len; b += 2)
            full += char16_t(name.string[b] << 8 | name.string[b + 1]);
    }
    if (full.empty())
        for (const char* c = face->family_name ? face->family_name : ""; *c; ++c)
            full += char16_t(static_cast<unsigned char>(*c));
    return true;
}

bool text_metrics(const LOGFONTW& font, TextMetrics& metrics) {
    Rasterizer& r = rasterizer();
    std::lock_guard g(r.lock);
    LONG em;
    FT_Face face = r.face_for(font, em);
    if (!face) return false;
    // Rounds up from 64ths so that no part of a row is lost: 700 becomes 763 >> 6 = 11. The height
    // is the sum of the rounded parts.
    metrics.ascent = LONG((face->size->metrics.ascender + 63) >> 6);
    metrics.descent = LONG((-face->size->metrics.descender + 63) >> 6);
    metrics.height = metrics.ascent + metrics.descent;
    return true;
}

bool text_advances(const LOGFONTW& font, const WCHAR* text, size_t count, std::vector<LONG>& advances) {
    Rasterizer& r = rasterizer();
    std::lock_guard g(r.lock);
    LONG em;
    FT_Face face = r.face_for(font, em);
    if (!face) return false;
    // One entry for each UTF-16 unit. Control characters and the second unit of a surrogate pair
    // keep 0, so the sum is still the text's width.
    advances.assign(count, 0);
    for (size_t i = 0; i < count;) {
        size_t units;
        char32_t code = code_at(text, count, i, units);
        if (!is_control(code)) advances[i] = r.glyph(face, em, code)->advance;
        i += units;
    }
    return true;
}

bool draw_text_mask(const LOGFONTW& font, const WCHAR* text, size_t count, const LONG* advances,
                    EngineSurface& mask, LONG x, LONG y) {
    Rasterizer& r = rasterizer();
    std::lock_guard g(r.lock);
    LONG em;
    FT_Face face = r.face_for(font, em);
    if (!face) return false;
    // Y is the top of the cell. The ascent is rounded as in text_metrics(), so the drawn baseline
    // agrees with the reported one.
    LONG baseline = y + LONG((face->size->metrics.ascender + 63) >> 6);
    LONG pen = x;
    for (size_t i = 0; i < count;) {
        size_t units;
        char32_t code = code_at(text, count, i, units);
        if (!is_control(code)) {
            const Glyph* glyph = r.glyph(face, em, code);
            for (LONG gy = 0; gy < glyph->rows; ++gy) {
                // The glyph's top counts upwards from the baseline: baseline 11 and top 9 start at
                // row 2. Rows and pixels outside the mask are skipped.
                LONG my = baseline - glyph->top + gy;
                if (my < 0 || my >= mask.height()) continue;
                BYTE* row = mask.row(my);
                for (LONG gx = 0; gx < glyph->width; ++gx) {
                    if (!(glyph->bits[size_t(gy * glyph->pitch + gx / 8)] & (0x80 >> (gx % 8)))) continue;
                    LONG mx = pen + glyph->left + gx;
                    if (mx < 0 || mx >= mask.width()) continue;
                    // Only sets bits, so overlapping glyphs keep each other's pixels and the
                    // caller must supply a cleared mask. Pixel 10 is bit 0x20 of byte 1.
                    row[mx / 8] |= BYTE(0x80 >> (mx % 8));
                }
            }
        }
        // The pen moves by the caller's advances, not the glyph's own, and over every unit, so a
        // width given to a control character or second surrogate counts too.
        for (size_t k = 0; k < units; ++k)
            pen += advances[i + k];
        i += units;
    }
    mask.touch();
    return true;
}

} // namespace gwes
