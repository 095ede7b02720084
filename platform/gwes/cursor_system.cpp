// GWES's own system cursors (LoadCursorW with a null instance): small pictures drawn here, one
// character a pixel, doubled or more to the size asked for.
#include "cursor_system.h"

#include "gdi_state.h"
#include "icon_image.h"
#include "icon_object.h"

#include <ce/errors.h>
#include <ce/sync.h>

#include <map>
#include <utility>

namespace gwes {
namespace {

// Width and height of the pictures in characters. The hot spots use the same units, so scaling to
// another size divides by this.
constexpr int kSide = 16;

// One entry of the picture table below. A new entry needs kSide rows of kSide characters:
// pixels_of() reads each position without checking, and a left-out row would be a null pointer.
struct SystemCursor {
    WORD id;
    // In picture pixels from the top left, so each coordinate lies between 0 and 15.
    POINT hot_spot;
    const char* rows[kSide];
};

// Ties a picture character to its colour. A character other than '.' with no entry in kInks comes
// out opaque black, so a new letter in a picture needs its own entry there.
struct Ink {
    char c;
    ULONG colour; // 0x00RRGGBB
};
// '.' is transparent.
constexpr Ink kInks[] = {
    {'K', 0x000000}, {'W', 0xFFFFFF}, {'Y', 0xE0B020}, {'R', 0xD02020}, {'B', 0x2050B0},
};

// The pictures keep one row a line.
// clang-format off
constexpr SystemCursor kSystemCursors[] = {
    {32512, {1, 1}, // arrow
     {"................",
      ".K..............",
      "KWK.............",
      "KWWK............",
      "KWWWK...........",
      "KWWWWK..........",
      "KWWWWWK.........",
      "KWWWWWWK........",
      "KWWWWWWWK.......",
      "KWWWWWWWWK......",
      "KWWKWWKKK.......",
      "KWKKWWWK........",
      ".K..KWWK........",
      "....KWWWK.......",
      ".....KKK........",
      "................"}},
    {32513, {8, 8}, // I-beam
     {"................",
      ".....WWWWWW.....",
      "....WKKKKKKW....",
      ".....WWKKWW.....",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      ".....WWKKWW.....",
      "....WKKKKKKW....",
      ".....WWWWWW.....",
      "................"}},
    {32514, {8, 8}, // wait
     {"...KKKKKKKKKK...",
      "..KKKKKKKKKKKK..",
      "...KWWWWWWWWK...",
      "...KWWYYYYWWK...",
      "...KWWWYYWWWK...",
      "....KWWWWWWK....",
      ".....KWWWWK.....",
      "......KWWK......",
      "......KWWK......",
      ".....KWWWWK.....",
      "....KWWWWWWK....",
      "...KWWWYYWWWK...",
      "...KWWYYYYWWK...",
      "...KWWWWWWWWK...",
      "..KKKKKKKKKKKK..",
      "...KKKKKKKKKK..."}},
    {32515, {8, 8}, // cross
     {".......WW.......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      ".WWWWWWKKWWWWWW.",
      "WKKKKKKKKKKKKKKW",
      "WKKKKKKKKKKKKKKW",
      ".WWWWWWKKWWWWWW.",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      "......WKKW......",
      ".......WW......."}},
    {32516, {8, 1}, // up arrow
     {"................",
      ".......KK.......",
      "......KWWK......",
      ".....KWWWWK.....",
      "....KWWWWWWK....",
      "...KWWWWWWWWK...",
      "..KWWWWWWWWWWK..",
      ".KWWWWWWWWWWWWK.",
      "..KKKKWWWWKKKK..",
      ".....KWWWWK.....",
      ".....KWWWWK.....",
      ".....KWWWWK.....",
      ".....KWWWWK.....",
      ".....KWWWWK.....",
      ".....KWWWWK.....",
      "......KKKK......"}},
    {32642, {8, 8}, // size NW-SE
     {"................",
      "................",
      "...KKKKK........",
      "..KWWWWWK.......",
      "..KWWWWK........",
      "..KWWWWK........",
      "..KWWWWWK.......",
      "..KWKKWWWK..K...",
      "...K..KWWWKKWK..",
      ".......KWWWWWK..",
      "........KWWWWK..",
      "........KWWWWK..",
      ".......KWWWWWK..",
      "........KKKKK...",
      "................",
      "................"}},
    {32643, {8, 8}, // size NE-SW
     {"................",
      "................",
      "........KKKKK...",
      ".......KWWWWWK..",
      "........KWWWWK..",
      "........KWWWWK..",
      ".......KWWWWWK..",
      "...K..KWWWKKWK..",
      "..KWKKWWWK..K...",
      "..KWWWWWK.......",
      "..KWWWWK........",
      "..KWWWWK........",
      "..KWWWWWK.......",
      "...KKKKK........",
      "................",
      "................"}},
    {32644, {8, 8}, // size W-E
     {"................",
      "................",
      "................",
      "................",
      "....K......K....",
      "...KWK....KWK...",
      "..KWWKKKKKKWWK..",
      ".KWWWWWWWWWWWWK.",
      ".KWWWWWWWWWWWWK.",
      "..KWWKKKKKKWWK..",
      "...KWK....KWK...",
      "....K......K....",
      "................",
      "................",
      "................",
      "................"}},
    {32645, {8, 8}, // size N-S
     {"................",
      ".......KK.......",
      "......KWWK......",
      ".....KWWWWK.....",
      "....KWWWWWWK....",
      ".....KKWWKK.....",
      "......KWWK......",
      "......KWWK......",
      "......KWWK......",
      "......KWWK......",
      ".....KKWWKK.....",
      "....KWWWWWWK....",
      ".....KWWWWK.....",
      "......KWWK......",
      ".......KK.......",
      "................"}},
    {32646, {8, 8}, // size all
     {"......KWK.......",
      ".....KWWWK......",
      "....KWWWWWK.....",
      ".....KKWWK......",
      "..K...KWWK......",
      ".KWK..KWWK...K..",
      "KWWKKKKWWKKKKWK.",
      "WWWWWWWWWWWWWWWK",
      "WWWWWWWWWWWWWWWK",
      "KWWKKKKWWKKKKWK.",
      ".KWK..KWWK...K..",
      "..K...KWWK......",
      ".....KKWWK......",
      "....KWWWWWK.....",
      ".....KWWWK......",
      "......KWK......."}},
    {32648, {8, 8}, // no
     {".....KKKKKK.....",
      "...KKRRRRRRK....",
      "..KRRRRRRRRRK...",
      ".KRRRRRWWRRRRK..",
      ".KRRRRWWWWWRRRK.",
      "KRRRRRRWWWWWRRRK",
      "KRRRWRRRWWWWRRRK",
      "KRRWWWRRRWWWWRRK",
      "KRRWWWWRRRWWWRRK",
      "KRRRWWWWRRRWRRRK",
      "KRRRWWWWWRRRRRRK",
      ".KRRRWWWWWRRRRK.",
      "..KRRRRWWRRRRRK.",
      "...KRRRRRRRRRK..",
      "....KRRRRRRKK...",
      ".....KKKKKK....."}},
    {32649, {6, 1}, // hand
     {".....KKK........",
      "....KWWWK.......",
      "....KWWWK.......",
      "....KWWWK.......",
      "....KWWWKKK.....",
      "....KWWWWWWKK...",
      "...KKWWWWWWWWK..",
      "..KWKWWWWWWWWK..",
      ".KWWWWWWWWWWWK..",
      ".KWWWWWWWWWWWK..",
      "..KWWWWWWWWWWK..",
      "...KWWWWWWWWWK..",
      "....KWWWWWWWWK..",
      "....KWWWWWWWK...",
      ".....KWWWWWK....",
      "......KKKKK....."}},
    {32650, {1, 1}, // app starting
     {"................",
      ".K..............",
      "KWK.............",
      "KWWK............",
      "KWWWK...........",
      "KWWWWK..........",
      "KWWWWWK.........",
      "KWWWWK....KKKKK.",
      "KWKWWK...KKKKKKK",
      ".K.KWWK..KYYYYYK",
      "...KWWK...KYYYK.",
      "....KK.....KYK..",
      "..........KYYYK.",
      ".........KYYYYYK",
      ".........KKKKKKK",
      "..........KKKKK."}},
    {32651, {1, 1}, // help
     {"................",
      ".K..............",
      "KWK.......KKKK..",
      "KWWK.....KBBBBK.",
      "KWWWK...KBBBBBBK",
      "KWWWWK..KBKKKBBK",
      "KWWWWWK..K..KBBK",
      "KWWWWK.....KBBBK",
      "KWKWWK....KBBBK.",
      ".K.KWWK...KBBK..",
      "...KWWK...KBBK..",
      "....KK.....KK...",
      "..........KBBK..",
      "..........KBBK..",
      "...........KK...",
      "................"}},
};
// clang-format on

const SystemCursor* find_cursor(WORD id) {
    // The pointer returned refers to static data, so it stays valid after the call.
    for (const SystemCursor& c : kSystemCursors)
        if (c.id == id) return &c;
    // The ids have gaps: 32647, for one, lies between two entries and ends here.
    return nullptr;
}

// Turns the characters into two parallel arrays, colour and mask, row by row from the top, so that
// pixel (x, y) is at y * 16 + x and both have 256 entries.
IconPixels pixels_of(const SystemCursor& cursor) {
    IconPixels p;
    p.width = p.height = kSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            char c = cursor.rows[y][x];
            // '.' matches no ink and keeps this 0, which is also the colour of 'K'. Black and
            // transparent therefore differ by their mask alone.
            ULONG colour = 0;
            for (const Ink& ink : kInks)
                if (ink.c == c) colour = ink.colour;
            p.colour.push_back(colour);
            // 1 lets the screen through. The arrow's third row, "KWK.............", gives three
            // zeros and then thirteen ones, beside the colours 0, 0xFFFFFF, 0 and thirteen more
            // zeros.
            p.mask.push_back(c == '.' ? 1 : 0);
        }
    return p;
}

// Under the GDI lock: the cursors made so far, by id and size.
std::map<std::pair<WORD, std::pair<LONG, LONG>>, HCURSOR>& made() {
    // Allocated once and never deleted, so it is still there while other statics are destroyed at
    // exit. It holds handles, not objects, so an entry can outlast its icon and has to be checked
    // before use.
    static auto* cursors = new std::map<std::pair<WORD, std::pair<LONG, LONG>>, HCURSOR>;
    return *cursors;
}

} // namespace

bool is_system_cursor(LPCWSTR name) {
    // The integer test must come first: cutting a string's address to 16 bits could match an id by
    // chance. Null counts as integer 0, which is in no entry, and gives false.
    return IS_INTRESOURCE(name) && find_cursor(WORD(reinterpret_cast<ULONG_PTR>(name)));
}

// Looks the id up, returns the remembered handle for this size if its icon still exists, and
// otherwise scales the picture, registers the icon and stores its handle. Repeated calls with the
// same name and size thus give the same handle while the icon lives.
HCURSOR system_cursor(LPCWSTR name, LONG cx, LONG cy) {
    const SystemCursor* cursor =
        IS_INTRESOURCE(name) ? find_cursor(WORD(reinterpret_cast<ULONG_PTR>(name))) : nullptr;
    if (!cursor) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Held from the search to the store, so two threads cannot both make the same cursor.
    GdiLock lock;
    // The size is part of the key: the arrow at 32 by 32 and at 64 by 64 are two cursors with two
    // handles.
    auto key = std::make_pair(cursor->id, std::make_pair(cx, cy));
    auto it = made().find(key);
    // A cursor made before the display went is made again.
    if (it != made().end() && gdi().objects.find_as<Icon>(it->second, kIconKind)) return it->second;
    // Multiplied before dividing, so that truncation happens once, at the end. The hand's (6, 1)
    // at 24 by 24 becomes (9, 1): 6 * 24 / 16 is 9, and 1 * 24 / 16 is 1.5, cut to 1.
    POINT hot{cursor->hot_spot.x * cx / kSide, cursor->hot_spot.y * cy / kSide};
    auto icon = make_icon(stretch_nearest(pixels_of(*cursor), cx, cy), false, hot);
    // Nothing has been stored yet, so a later call tries again.
    if (!icon) return nullptr;
    // The same handle goes to later callers too, so it has no single owner.
    icon->shared = true;
    HCURSOR handle = static_cast<HCURSOR>(gdi().objects.add(icon));
    // Replaces the entry of a vanished cursor as well as adding a new one.
    made()[key] = handle;
    return handle;
}

} // namespace gwes
