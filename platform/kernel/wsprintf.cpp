// wsprintfW: the device's small printf, with its 1024-character output limit.
#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/wstring.h>

#include <cstring>
#include <type_traits>

namespace {

// Expands a format string into a caller's buffer in one pass. Plain characters go straight to
// Output; each '%' is parsed into a Spec, which then steers how one argument is fetched and
// padded. All text passes through Output::put, so the limit is enforced in that one place and the
// formatting code need not check for space. The caller's buffer size is not known here, so it must
// have room for the result up to that limit.
constexpr int kMaxOutput = 1024; // characters, the terminator included

class Output {
  public:
    explicit Output(LPWSTR dst) : dst_(dst) {}
    void put(char16_t c) {
        // Further characters are dropped and not counted, so count_ stops at 1023 and finish still
        // has index 1023 for the terminator.
        if (count_ < kMaxOutput - 1) dst_[count_++] = c;
    }
    void repeat(char16_t c, int n) {
        for (int i = 0; i < n; ++i)
            put(c);
    }
    int finish() {
        dst_[count_] = 0;
        return count_;
    }

  private:
    LPWSTR dst_;
    int count_ = 0;
};

enum class Size { Default, Short, Long, Long64 };

struct Spec {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    // Kept apart from 0 because an explicit zero precision has its own meaning for both numbers
    // and text.
    int precision = -1; // none
    Size size = Size::Default;
    char16_t type = 0;
};

bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int read_number(LPCWSTR& p) {
    int n = 0;
    // Digits are consumed even once the value has stopped growing, so p ends after the whole
    // number. The value cannot overflow: "99999" stops at 9999, and the largest possible result is
    // 10239.
    for (; is_digit(*p); ++p)
        if (n < kMaxOutput) n = n * 10 + (*p - u'0');
    return n;
}

// Reads the part of a conversion after '%'; P ends on the type character (or the terminator).
Spec read_spec(LPCWSTR& p) {
    Spec s;
    for (;; ++p) {
        if (*p == u'-')
            s.left = true;
        else if (*p == u'0')
            s.zero = true;
        else if (*p == u'#')
            s.alternate = true;
        else
            break;
    }
    s.width = read_number(p);
    if (*p == u'.') {
        ++p;
        // A '.' without digits gives precision 0, not "none".
        s.precision = read_number(p);
    }
    if (*p == u'l') {
        s.size = Size::Long;
        ++p;
    } else if (*p == u'h') {
        s.size = Size::Short;
        ++p;
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
        s.size = Size::Long64;
        p += 3;
    }
    s.type = *p;
    return s;
}

void pad(Output& out, const Spec& s, int length, char16_t fill) {
    if (length < s.width) out.repeat(fill, s.width - length);
}

void put_integer(Output& out, const Spec& s, ULONGLONG magnitude, bool negative) {
    static constexpr char kLower[] = "0123456789abcdef";
    static constexpr char kUpper[] = "0123456789ABCDEF";
    bool hex = s.type == u'x' || s.type == u'X';
    const char* digits_of = s.type == u'X' ? kUpper : kLower;
    // Digits are collected lowest first and written out in reverse. The longest 64-bit value has
    // 20 decimal digits, so 24 places are enough.
    char16_t digits[24];
    int n = 0;
    for (ULONGLONG v = magnitude; v != 0; v /= hex ? 16 : 10)
        digits[n++] = digits_of[v % (hex ? 16 : 10)];
    // Zero produces no digits in the loop above. The default minimum of one turns it into "0",
    // while an explicit precision of 0 prints nothing for it.
    int wanted = s.precision < 0 ? 1 : s.precision;
    int zeros = n < wanted ? wanted - n : 0;
    char16_t prefix[3];
    int prefix_length = 0;
    if (negative) prefix[prefix_length++] = u'-';
    if (hex && s.alternate && magnitude != 0) {
        prefix[prefix_length++] = u'0';
        prefix[prefix_length++] = s.type;
    }
    int length = prefix_length + zeros + n;
    // Zero fill goes between the sign or prefix and the digits, space fill before both. With -42,
    // "%05d" gives "-0042", but "%05.3d" gives " -042" because a precision turns zero fill off.
    bool zero_fill = s.zero && !s.left && s.precision < 0;
    if (!s.left && !zero_fill) pad(out, s, length, u' ');
    for (int i = 0; i < prefix_length; ++i)
        out.put(prefix[i]);
    if (zero_fill) pad(out, s, length, u'0');
    out.repeat(u'0', zeros);
    while (n > 0)
        out.put(digits[--n]);
    if (s.left) pad(out, s, length, u' ');
}

template <class Char> void put_text(Output& out, const Spec& s, const Char* text, int length) {
    // The cut comes before padding, so the width applies to what is really printed: "%5.3s" with
    // "device" gives two spaces and "dev".
    if (s.precision >= 0 && s.precision < length) length = s.precision;
    char16_t fill = s.zero && !s.left ? u'0' : u' ';
    if (!s.left) pad(out, s, length, fill);
    // Going through the unsigned type stops sign extension: a narrow byte 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    for (int i = 0; i < length; ++i)
        out.put(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(text[i])));
    if (s.left) pad(out, s, length, u' ');
}

void put_wide(Output& out, const Spec& s, LPCWSTR text) {
    if (!text) text = u"(null)";
    put_text(out, s, text, lstrlenW(text));
}

void put_narrow(Output& out, const Spec& s, LPCSTR text) {
    if (!text) text = "(null)";
    put_text(out, s, text, static_cast<int>(std::strlen(text)));
}

// The argument list is taken by reference so that the caller's loop continues after the argument
// fetched here.
void put_signed(Output& out, const Spec& s, va_list& args) {
    // Short arguments arrive promoted to int and are cut back to 16 bits, so 65535 with "%hd"
    // prints -1.
    LONGLONG v;
    if (s.size == Size::Long64)
        v = va_arg(args, LONGLONG);
    else if (s.size == Size::Short)
        v = static_cast<SHORT>(va_arg(args, int));
    else
        v = va_arg(args, int);
    // Negating in unsigned arithmetic also works for the lowest LONGLONG, whose magnitude does not
    // fit the signed type.
    ULONGLONG magnitude = v < 0 ? 0 - static_cast<ULONGLONG>(v) : static_cast<ULONGLONG>(v);
    put_integer(out, s, magnitude, v < 0);
}

void put_unsigned(Output& out, const Spec& s, va_list& args) {
    ULONGLONG v;
    if (s.size == Size::Long64)
        v = va_arg(args, ULONGLONG);
    else if (s.size == Size::Short)
        v = static_cast<USHORT>(va_arg(args, unsigned));
    else
        v = va_arg(args, unsigned);
    put_integer(out, s, v, false);
}

} // namespace

CEAPI int wvsprintfW(LPWSTR dst, LPCWSTR format, va_list args) {
    if (!dst || !format) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    va_list ap;
    // The helpers need a real va_list to bind their reference to; where the type is an array, a
    // parameter has decayed to a pointer.
    va_copy(ap, args);
    Output out(dst);
    for (LPCWSTR p = format; *p; ++p) {
        if (*p != u'%') {
            out.put(*p);
            continue;
        }
        ++p;
        // This leaves p on the type character, and the loop's own increment then steps past it.
        Spec s = read_spec(p);
        // %s and %c are wide unless "h" makes them narrow; %S and %C the other way round.
        bool wide_text = (s.type == u's' || s.type == u'c') ? s.size != Size::Short : s.size == Size::Long;
        switch (s.type) {
        case u'\0':
            // Stepping back lets the loop's increment land on the terminator again instead of
            // running beyond it.
            --p; // a lone '%' at the end
            break;
        case u'd':
        case u'i':
            put_signed(out, s, ap);
            break;
        case u'u':
        case u'x':
        case u'X':
            put_unsigned(out, s, ap);
            break;
        case u's':
        case u'S':
            if (wide_text)
                put_wide(out, s, va_arg(ap, LPCWSTR));
            else
                put_narrow(out, s, va_arg(ap, LPCSTR));
            break;
        case u'c':
        case u'C': {
            int c = va_arg(ap, int);
            char16_t ch =
                wide_text ? static_cast<char16_t>(c) : static_cast<char16_t>(static_cast<unsigned char>(c));
            put_text(out, s, &ch, 1);
            break;
        }
        default: // "%%" and anything unknown stand for themselves
            out.put(s.type);
            break;
        }
    }
    va_end(ap);
    return out.finish();
}

CEAPI int wsprintfW(LPWSTR dst, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(dst, format, args);
    va_end(args);
    return n;
}
