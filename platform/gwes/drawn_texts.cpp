#include "drawn_texts.h"

#include <cehost/gwes.h>

#include <map>
#include <mutex>

namespace gwes {
namespace {

// A leaf lock: taken under GDI's, never the other way.
std::mutex g_mutex;
// A window that draws outside painting keeps only its latest texts.
constexpr size_t kKept = 64;
std::map<HWND, std::vector<cehost::DrawnText>> g_texts;

} // namespace

void forget_drawn_texts(HWND window) {
    std::lock_guard lock(g_mutex);
    g_texts.erase(window);
}

void note_drawn_text(HWND window, const std::u16string& text, const LOGFONTW& font, COLORREF colour) {
    if (!window || text.empty()) return;
    std::lock_guard lock(g_mutex);
    LONG height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    auto& texts = g_texts[window];
    if (texts.size() == kKept) texts.erase(texts.begin());
    texts.push_back(cehost::DrawnText{text, int(height), int(font.lfWeight), colour});
}

} // namespace gwes

namespace cehost {

std::vector<DrawnText> texts_drawn(HWND window) {
    std::lock_guard lock(gwes::g_mutex);
    auto it = gwes::g_texts.find(window);
    return it == gwes::g_texts.end() ? std::vector<DrawnText>{} : it->second;
}

} // namespace cehost
