// EnumFontFamiliesW: the rasteriser's families as TrueType fonts, or, where the profile gives
// raster heights, as raster fonts of those heights.
#include "device_context.h"
#include "font_metrics.h"
#include "font_raster.h"
#include "gdi_state.h"

#include <ce/errors.h>
#include <ce/wstring.h>
#include <cehost/profile.h>

#include <algorithm>
#include <vector>

using namespace gwes;

namespace {

constexpr LONG kTrueTypeHeight = -12; // the em a TrueType family is listed at
constexpr LONG kWeights[] = {FW_NORMAL, FW_BOLD};

struct Listed {
    ENUMLOGFONTW font{};
    TEXTMETRICW metrics{};
    DWORD type = 0;
};

template <size_t N> void copy_text(WCHAR (&to)[N], const std::u16string& text) {
    size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), n, to);
    to[n] = 0;
}

bool list(const std::u16string& face, LONG height, LONG weight, bool italic, DWORD type, LONG aspect_x,
          LONG aspect_y, std::vector<Listed>& out) {
    Listed l;
    LOGFONTW& f = l.font.elfLogFont;
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfItalic = italic ? 1 : 0;
    copy_text(f.lfFaceName, face);
    std::u16string full, style;
    if (!font_names(f, full, style) || !font_text_metrics(f, aspect_x, aspect_y, l.metrics)) return false;
    copy_text(l.font.elfFullName, full);
    copy_text(l.font.elfStyle, style);
    // A raster font is its cell height, whatever the outline it is drawn from gives.
    if (type == RASTER_FONTTYPE) l.metrics.tmHeight = height;
    l.type = type;
    out.push_back(l);
    return true;
}

// What the enumeration reports for FAMILY (all families when null); false when a font file
// cannot be read.
bool fonts_of(LPCWSTR family, LONG aspect_x, LONG aspect_y, std::vector<Listed>& out) {
    const std::vector<int>& heights = cehost::current_profile().system.raster_fonts;
    DWORD type = heights.empty() ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    for (const std::u16string& face : font_families()) {
        if (family && ce_wcsicmp(family, face.c_str()) != 0) continue;
        if (!family) {
            LONG height = heights.empty() ? kTrueTypeHeight : heights.front();
            if (!list(face, height, FW_NORMAL, false, type, aspect_x, aspect_y, out)) return false;
        } else if (heights.empty()) {
            for (bool italic : {false, true})
                for (LONG weight : kWeights)
                    if (!list(face, kTrueTypeHeight, weight, italic, type, aspect_x, aspect_y, out))
                        return false;
        } else {
            for (int height : heights)
                if (!list(face, height, FW_NORMAL, false, type, aspect_x, aspect_y, out)) return false;
        }
    }
    return true;
}

} // namespace

CEAPI int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    LONG aspect_x, aspect_y;
    {
        GdiLock lock;
        if (!find_dc(hdc)) return 0;
        screen_aspect(aspect_x, aspect_y);
    }
    std::vector<Listed> fonts;
    if (!fonts_of(family, aspect_x, aspect_y, fonts)) return 0;
    // The procedure runs without GDI's lock: it may draw and measure.
    int result = 1;
    for (const Listed& l : fonts) {
        result = proc(&l.font.elfLogFont, &l.metrics, l.type, param);
        if (!result) break;
    }
    return result;
}
