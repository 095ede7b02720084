/*
 * Turns the command line into a Request, or into nothing at the first word or number it cannot
 * use. The first word is taken as the library whatever it says; the others are looked up in a
 * table of flags or read as options with numbers. The check of hold against frames waits until all
 * words are read, so their order does not matter.
 */
#include "game_args.h"

#include "../programs/command_words.h"

#include <vector>

namespace gxgame {
namespace {

std::optional<DWORD> number(const std::u16string& word) {
    // Nine digits at most keep the value at or below 999999999, which a DWORD holds without
    // overflow.
    if (word.empty() || word.size() > 9) return std::nullopt;
    DWORD value = 0;
    for (char16_t c : word) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + DWORD(c - u'0');
    }
    return value;
}

struct Switch {
    const char16_t* word;
    bool Request::*flag;
};
constexpr Switch kSwitches[] = {
    {u"virtual", &Request::virtual_mode}, {u"hold", &Request::hold},
    {u"suspend", &Request::suspend},      {u"keys", &Request::keys},
    {u"noclose", &Request::noclose},
};

} // namespace

std::optional<Request> parse_request(const WCHAR* command_line) {
    std::vector<std::u16string> words = rom::command_words(command_line);
    Request r;
    size_t i = 0;
    if (i < words.size()) r.library = words[i++];
    while (i < words.size()) {
        const std::u16string& w = words[i++];
        bool known = false;
        for (const Switch& s : kSwitches)
            if (w == s.word) known = r.*s.flag = true;
        if (known) continue;
        // A "frames" without a word after it falls through to the refusal below.
        if (w == u"frames" && i < words.size()) {
            auto n = number(words[i++]);
            if (!n || *n == 0 || *n > 1000) return std::nullopt;
            r.frames = int(*n);
        } else if (w == u"viewport" && i + 1 < words.size()) {
            auto top = number(words[i]), height = number(words[i + 1]);
            if (!top || !height) return std::nullopt;
            r.viewport = true;
            r.viewport_top = *top;
            r.viewport_height = *height;
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    if (r.hold && r.frames != 1) return std::nullopt;
    return r;
}

} // namespace gxgame
