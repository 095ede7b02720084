// Text: glyph masks from the font rasteriser, blitted through the mask with the text colour as
// a solid brush (mask 1: the brush, mask 0: the target as it was).
#include "drawn_texts.h"
#include "driver_calls.h"
#include "font_raster.h"
#include "gdi_state.h"

#include <ce/errors.h>
#include <ce/gdi.h>
#include <ce/sync.h>
#include <ce/wstring.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using namespace gwes;

namespace {

// Measures and draws text for the GDI text calls. ExtTextOutW and DrawTextW turn their string into
// one or more TextLines, give each its advances and width, convert the position to surface
// coordinates and pass the line to draw_line(), which builds the mask and blits it. The advances
// must be filled before that, since draw_line() sizes the mask and places underlines from them.
// GetTextExtentPoint32W stops after measuring. Each entry point holds the GDI lock from start to
// end.
constexpr BYTE kPatCopy = rop3_of(PATCOPY);
constexpr BYTE kKeep = 0xAA; // the target as it is
// The low byte applies where the mask is 1, the high byte where it is 0. With PATCOPY's 0xF0 this
// makes 0xAAF0.
constexpr ROP4 kTextRop4 = ROP4(kPatCopy) | ROP4(kKeep) << 8;
constexpr WCHAR kPrefix = u'&';

// DrawTextW returns this too, as its 0 for failure.
BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The reference points into the DC's selected font, or into a static filled on the first call, so
// use it only while that font stays selected.
const LOGFONTW& font_of(const DeviceContext& dc) {
    static const LOGFONTW system = system_logfont();
    return dc.font.get() ? dc.font->logfont : system;
}

// One line as drawn: its characters without prefix marks, and which of them are underlined.
struct TextLine {
    std::u16string text;
    // Indexes into TEXT after the marks are gone, in UTF-16 units.
    std::vector<size_t> underlined;
    // One entry for each unit of TEXT; draw_line() relies on the equal length.
    std::vector<LONG> advances;
    LONG width = 0;
};

// With prefixes, "A&Bc&&d&" becomes "ABc&d&" with index 1 (the B) underlined. The last "&" has
// nothing after it, so it stays as a plain character.
TextLine plain_line(std::u16string text, bool prefixes) {
    TextLine line;
    if (!prefixes) {
        line.text = std::move(text);
        return line;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kPrefix && i + 1 < text.size()) {
            ++i; // "&&" is an ampersand; "&x" underlines x
            // The character is appended below, so the current length is the index it is about to
            // get.
            if (text[i] != kPrefix) line.underlined.push_back(line.text.size());
        }
        line.text.push_back(text[i]);
    }
    return line;
}

bool measure(const LOGFONTW& font, TextLine& line) {
    if (!text_advances(font, line.text.data(), line.text.size(), line.advances)) return false;
    line.width = std::accumulate(line.advances.begin(), line.advances.end(), LONG(0));
    return true;
}

// Draws LINE with its cell's top-left corner at (X, Y), within LIMIT when given; with OPAQUE,
// the cell's background first.
BOOL draw_line(Drawing& d, LONG x, LONG y, const TextLine& line, const RECTL* limit, bool opaque) {
    const LOGFONTW& font = font_of(*d.dc);
    TextMetrics metrics;
    if (!text_metrics(font, metrics)) return FALSE;
    // Checked after the metrics, so missing fonts fail even for an empty line. A line with no
    // width succeeds without painting its background.
    if (line.width <= 0 || line.text.empty()) return TRUE;
    RECTL cell{x, y, x + line.width, y + metrics.height};
    if (opaque) {
        auto back = solid_brush(d.canvas, d.dc->back_colour);
        if (!fill(d, cell, back->get(), kPatCopy, limit)) return FALSE;
    }
    // Glyphs may reach past their cell (overhangs); the mask leaves room for that.
    LONG margin = metrics.height / 2;
    // For a height of 20 and a width of 50 the margin is 10 and the mask 70 wide: the text starts
    // in column 10, and the blit's target starts 10 pixels left of X to match.
    auto mask =
        EngineSurface::create(line.width + 2 * margin, metrics.height, PixelFormat::standard(1), true, 4);
    if (!mask) return FALSE;
    mask->bind(d.canvas.display->pdev(), d.canvas.display->handle());
    if (!draw_text_mask(font, line.text.data(), line.text.size(), line.advances.data(), *mask, margin, 0))
        return FALSE;
    // One row below the baseline's edge, but kept inside the mask: ascent 15 and height 20 give
    // row 16, while height 16 gives row 15.
    LONG underline_row = std::min(metrics.ascent + 1, metrics.height - 1);
    for (size_t index : line.underlined) {
        // The advances before the character give its start: with 8, 6, 7, index 2 and margin 10,
        // it is column 24.
        LONG from =
            margin + std::accumulate(line.advances.begin(), line.advances.begin() + LONG(index), LONG(0));
        BYTE* row = mask->row(underline_row);
        // The leftmost pixel is a byte's top bit, so column 24 is 0x80 of byte 3 and column 30 is
        // 0x02. OR keeps glyph ink already there.
        for (LONG mx = from; mx < from + line.advances[index]; ++mx)
            row[mx / 8] |= BYTE(0x80 >> (mx % 8));
    }
    auto ink = solid_brush(d.canvas, d.dc->text_colour);
    Blit blit;
    // Exactly as large as the mask, so ink maps one to one. Only this blit reaches into the
    // margins; the opaque background covers the cell alone.
    blit.target = RECTL{x - margin, y, x + line.width + margin, y + metrics.height};
    blit.mask = mask->get();
    blit.mask_point = POINTL{0, 0};
    blit.brush = ink->get();
    blit.rop4 = kTextRop4;
    return any_blt(d, blit, limit);
}

// A negative COUNT means the text ends at its null, so TEXT must not be null here; DrawTextW
// checks that first.
std::u16string text_of(LPCWSTR text, int count) {
    if (count < 0) count = lstrlenW(text);
    return std::u16string(text, size_t(count));
}

// There is always at least one line, and a final newline adds an empty one: "a\r\nb\n" gives "a",
// "b" and "". In single-line mode the line breaks stay in the text.
std::vector<std::u16string> split_lines(const std::u16string& text, bool single) {
    std::vector<std::u16string> lines;
    if (single) {
        lines.push_back(text);
        return lines;
    }
    std::u16string current;
    for (WCHAR c : text) {
        if (c == u'\n') {
            lines.push_back(current);
            current.clear();
        } else if (c != u'\r') {
            current.push_back(c);
        }
    }
    lines.push_back(current);
    return lines;
}

} // namespace

CEAPI BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                       const int* advances) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return FALSE;
    // Null text is fine with a count of 0, which lets a caller just fill the rectangle with
    // ETO_OPAQUE.
    if ((count && !text) || ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect))
        return fail(ERROR_INVALID_PARAMETER);
    RECTL box =
        rect ? d->canvas.on_surface(RECTL{rect->left, rect->top, rect->right, rect->bottom}) : RECTL{};
    const RECTL* limit = (options & ETO_CLIPPED) ? &box : nullptr;
    // Fills the whole rectangle whatever the background mode; draw_line() may still paint the text
    // cell over it when the mode is OPAQUE.
    if (options & ETO_OPAQUE) {
        auto back = solid_brush(d->canvas, d->dc->back_colour);
        if (!rect_empty(box) && !fill(*d, box, back->get(), kPatCopy)) return FALSE;
    }
    if (count == 0) return TRUE;
    TextLine line;
    line.text.assign(text, count);
    // The caller's advances replace the font's, one for each UTF-16 unit, and set the width of the
    // mask and background too.
    if (advances) {
        line.advances.assign(advances, advances + count);
        line.width = std::accumulate(line.advances.begin(), line.advances.end(), LONG(0));
    } else if (!measure(font_of(*d->dc), line)) {
        return FALSE;
    }
    POINTL at = d->canvas.on_surface(x, y);
    note_drawn_text(d->dc->window, line.text, font_of(*d->dc), d->dc->text_colour);
    return draw_line(*d, at.x, at.y, line, limit, d->dc->bk_mode == OPAQUE);
}

CEAPI BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    GdiLock lock;
    auto dc = find_dc(hdc);
    if (!dc) return FALSE;
    if (!size || count < 0 || (count && !text)) return fail(ERROR_INVALID_PARAMETER);
    TextMetrics metrics;
    TextLine line;
    line.text.assign(text ? text : u"", size_t(count));
    // SIZE is written only when both steps succeed. The text counts as one line with no prefix
    // handling, and an empty string still has the full cell height.
    if (!text_metrics(font_of(*dc), metrics) || !measure(font_of(*dc), line)) return FALSE;
    *size = SIZE{line.width, metrics.height};
    return TRUE;
}

CEAPI int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    GdiLock lock;
    auto d = begin_drawing(hdc);
    if (!d) return 0;
    if (!rect || (!text && count != 0)) return fail(ERROR_INVALID_PARAMETER);
    const LOGFONTW& font = font_of(*d->dc);
    TextMetrics metrics;
    if (!text_metrics(font, metrics)) return 0;
    bool single = format & DT_SINGLELINE;
    std::vector<TextLine> lines;
    // Every line is measured before any is drawn, so a font failure here leaves the target
    // untouched, and DT_CALCRECT has all the widths.
    for (std::u16string& raw : split_lines(text ? text_of(text, count) : std::u16string(), single)) {
        lines.push_back(plain_line(std::move(raw), !(format & DT_NOPREFIX)));
        if (!measure(font, lines.back())) return 0;
    }
    LONG total = metrics.height * LONG(lines.size());
    if (format & DT_CALCRECT) {
        LONG widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return int(total);
    }
    LONG y = rect->top;
    // Vertical placement applies to single lines only, and DT_BOTTOM wins over DT_VCENTER.
    if (single && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - metrics.height) / 2;
    if (single && (format & DT_BOTTOM)) y = rect->bottom - metrics.height;
    RECTL box = d->canvas.on_surface(RECTL{rect->left, rect->top, rect->right, rect->bottom});
    const RECTL* limit = (format & DT_NOCLIP) ? nullptr : &box;
    for (const TextLine& line : lines) {
        LONG x = rect->left;
        // Each line is placed by its own width: 40 in a rectangle 100 wide starts 30 in. DT_RIGHT
        // wins over DT_CENTER.
        if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - line.width) / 2;
        if (format & DT_RIGHT) x = rect->right - line.width;
        POINTL at = d->canvas.on_surface(x, y);
        note_drawn_text(d->dc->window, line.text, font, d->dc->text_colour);
        if (!draw_line(*d, at.x, at.y, line, limit, d->dc->bk_mode == OPAQUE)) return 0;
        y += metrics.height;
    }
    // Counted from the rectangle's top, so a centring offset is included: an offset of 7 and a
    // height of 16 return 23.
    return int(y - rect->top);
}
