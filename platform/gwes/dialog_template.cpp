/*
 * Turns the raw bytes of a dialog template, in the plain or the extended form, into a
 * DialogTemplate with its items. Reader keeps a position that moves on with the reads, so their
 * order is the layout of the template, and values that are not kept still have to be read. A read
 * past the end yields zero and leaves the Reader marked as failed. The parsing therefore does not
 * test each field, and the whole result is dropped at the end if the mark is set.
 */
#include "dialog_template.h"

#include <cstring>

namespace gwes {
namespace {

constexpr WORD kOrdinalMark = 0xFFFF;
constexpr WORD kExtendedSignature = 0xFFFF;
constexpr size_t kUnknownSize = size_t(1) << 20; // a template given in memory without its size

// The system's control classes by the ordinal a template names them with.
struct OrdinalClass {
    WORD ordinal;
    const char16_t* name;
};
constexpr OrdinalClass kOrdinalClasses[] = {
    {0x0080, u"BUTTON"},  {0x0081, u"EDIT"},      {0x0082, u"STATIC"},
    {0x0083, u"LISTBOX"}, {0x0084, u"SCROLLBAR"}, {0x0085, u"COMBOBOX"},
};

class Reader {
  public:
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    template <class T> T take() {
        T value{};
        if (at_ + sizeof(T) > size_) {
            ok_ = false;
            return value;
        }
        // Copied bytewise because a DWORD may follow a string at an address that does not suit it.
        std::memcpy(&value, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    std::u16string string() {
        std::u16string out;
        for (WORD c = take<WORD>(); ok_ && c; c = take<WORD>())
            out += char16_t(c);
        return out;
    }
    // A string, or an ordinal (0xFFFF then the number) when ORDINAL is given.
    std::u16string string_or_ordinal(WORD* ordinal) {
        size_t start = at_;
        WORD first = take<WORD>();
        if (first == kOrdinalMark) {
            WORD number = take<WORD>();
            if (ordinal) *ordinal = number;
            return u"#" + to_text(number);
        }
        // Without the mark, the word just read belongs to the string, so the position goes back.
        // With it, FFFF 0080 gives "#128" and the ordinal 0x80.
        at_ = start;
        return string();
    }
    // Counts from the start of the template, not from the memory address: position 30 becomes 32,
    // and 32 stays.
    void align(size_t to) {
        while (at_ % to)
            ++at_;
    }
    void skip(size_t bytes) {
        if (at_ + bytes > size_) ok_ = false;
        at_ += bytes;
    }
    const BYTE* here() const { return data_ + at_; }

  private:
    static std::u16string to_text(WORD n) {
        std::u16string out;
        do {
            // Digits come out lowest first, so each goes in front: 8, 28, 128. The do loop lets 0
            // give "0".
            out.insert(out.begin(), char16_t(u'0' + n % 10));
            n /= 10;
        } while (n);
        return out;
    }
    const BYTE* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// An ordinal outside the table keeps its number as the name, such as "#144" for 0x0090.
std::u16string class_of(Reader& r) {
    WORD ordinal = 0;
    std::u16string name = r.string_or_ordinal(&ordinal);
    if (!ordinal) return name;
    for (const OrdinalClass& c : kOrdinalClasses)
        if (c.ordinal == ordinal) return c.name;
    return name;
}

} // namespace

std::optional<DialogTemplate> read_dialog_template(const void* data, size_t size) {
    if (!data) return std::nullopt;
    Reader r(static_cast<const BYTE*>(data), size ? size : kUnknownSize);
    DialogTemplate t;
    WORD version = r.take<WORD>(), signature = r.take<WORD>();
    bool extended = version == 1 && signature == kExtendedSignature;
    // In the plain form those four bytes are already the style, so reading starts over.
    if (!extended) r = Reader(static_cast<const BYTE*>(data), size ? size : kUnknownSize);
    WORD count;
    if (extended) {
        r.take<DWORD>(); // help id
        t.ex_style = r.take<DWORD>();
        t.style = r.take<DWORD>();
    } else {
        t.style = r.take<DWORD>();
        t.ex_style = r.take<DWORD>();
    }
    count = r.take<WORD>();
    t.x = r.take<short>();
    t.y = r.take<short>();
    t.cx = r.take<short>();
    t.cy = r.take<short>();
    t.menu = r.string_or_ordinal(nullptr);
    t.class_name = r.string_or_ordinal(nullptr);
    t.title = r.string();
    if (t.style & DS_SETFONT) {
        t.point_size = r.take<WORD>();
        if (extended) {
            r.take<WORD>(); // weight
            r.take<BYTE>(); // italic
            r.take<BYTE>(); // character set
        }
        t.face = r.string();
    }
    for (WORD i = 0; i < count && r.ok(); ++i) {
        r.align(4);
        DialogItem item;
        if (extended) {
            r.take<DWORD>(); // help id
            item.ex_style = r.take<DWORD>();
            item.style = r.take<DWORD>();
        } else {
            item.style = r.take<DWORD>();
            item.ex_style = r.take<DWORD>();
        }
        item.x = r.take<short>();
        item.y = r.take<short>();
        item.cx = r.take<short>();
        item.cy = r.take<short>();
        // The extended form stores 32 bits, of which the low 16 are kept.
        item.id = extended ? WORD(r.take<DWORD>()) : r.take<WORD>();
        item.class_name = class_of(r);
        item.text = r.string_or_ordinal(&item.text_ordinal);
        // Drops the "#n" spelling, so a nonzero ordinal goes with an empty text.
        if (item.text_ordinal) item.text.clear();
        WORD extra = r.take<WORD>();
        if (extra && r.ok()) {
            // Noted before skip moves the position; the bytes are copied only once skip has found
            // them within the size.
            const BYTE* from = r.here();
            r.skip(extra);
            if (r.ok()) item.data.assign(from, from + extra);
        }
        t.items.push_back(std::move(item));
    }
    if (!r.ok()) return std::nullopt;
    return t;
}

} // namespace gwes
