/*
 * Reads REGEDIT4 text line by line and passes each key, value and deletion to a sink as soon as it
 * is understood. parse_regedit runs the Reader over the text and turns a thrown Refusal into an
 * error with source and line; read_regedit does the same with a sink that changes a Tree. A value
 * belongs to the key line before it, so both the Reader and the tree sink remember the current key
 * between lines. Nothing is undone on failure: what came before the bad line has already reached
 * the sink.
 */
#include "regedit.h"
#include "storage_text.h"

#include <ce/registry.h>
#include <cehost/registry.h>

#include <optional>
#include <string_view>

namespace ce::kernel::reg {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Thrown while reading; becomes "SOURCE:LINE: reason".
struct Refusal {
    std::string reason;
};

[[noreturn]] void refuse(std::string reason) {
    throw Refusal{std::move(reason)};
}

std::string too_deep() {
    return "a key deeper than " + std::to_string(kMaxKeyDepth) + " levels";
}

// Removes spaces and tabs only. The result is a view into the same characters, so it lasts no
// longer than they do.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One to eight hex digits.
DWORD hex_number(std::string_view digits, const char* what) {
    // The limit of eight digits makes the number fit a 32-bit DWORD, so the shifts below never
    // push a digit out.
    if (digits.empty() || digits.size() > 8)
        refuse(std::string("bad ") + what + " \"" + std::string(digits) + "\"");
    DWORD n = 0;
    for (char c : digits) {
        int d = hex_digit(c);
        if (d < 0) refuse(std::string("bad ") + what + " \"" + std::string(digits) + "\"");
        n = n << 4 | DWORD(d);
    }
    return n;
}

// Bytes of two hex digits each, separated by commas; an empty list is no bytes.
std::vector<BYTE> hex_bytes(std::string_view list) {
    // "01, ff" gives the bytes 1 and 255. Each item must have exactly two digits, so a trailing
    // comma is refused for the empty item it leaves.
    std::vector<BYTE> out;
    list = trim(list);
    if (list.empty()) return out;
    for (;;) {
        size_t comma = list.find(',');
        auto item = trim(list.substr(0, comma));
        if (item.size() != 2 || hex_digit(item[0]) < 0 || hex_digit(item[1]) < 0)
            refuse("bad hex byte \"" + std::string(item) + "\"");
        out.push_back(BYTE(hex_digit(item[0]) << 4 | hex_digit(item[1])));
        if (comma == list.npos) return out;
        list.remove_prefix(comma + 1);
    }
}

// A quoted string at the start of REST (which it then leaves after the closing quote), with
// \\ and \" unescaped.
std::u16string quoted(std::string_view& rest) {
    std::string out;
    // Starts at 1 to skip the opening quote, which the caller must have seen already. Given
    // "a\"b"=1 it returns a"b and leaves =1 in REST.
    for (size_t i = 1; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '"') {
            rest.remove_prefix(i + 1);
            return from_utf8(out);
        }
        if (c == '\\') {
            // A backslash as the last character has nothing to escape, so it ends as an
            // unterminated string.
            if (i + 1 >= rest.size()) break;
            char next = rest[++i];
            if (next != '\\' && next != '"') refuse(std::string("unknown escape \\") + next);
            c = next;
        }
        out += c;
    }
    refuse("unterminated string");
}

class Reader {
  public:
    // The lines are views into TEXT, which must therefore outlive the Reader. Both LF and CRLF
    // endings are taken, and a final line break adds no empty line.
    Reader(const std::string& text, cehost::RegeditSink& sink) : sink_(sink) {
        std::string_view rest = text;
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            auto line = rest.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines_.push_back(line);
            rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
        }
    }

    // The line being read when it throws.
    size_t line_number() const { return at_ + 1; }

    void run() {
        std::string_view first = lines_.empty() ? std::string_view() : lines_[0];
        if (first.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            first.remove_prefix(kByteOrderMark.size());
        if (trim(first) != kHeader) refuse("the first line must be REGEDIT4");
        // The index is a member so that line_number() can tell where a refusal happened, and so
        // that value_line can move it past continuation lines.
        for (at_ = 1; at_ < lines_.size(); ++at_) {
            bool invalid = false;
            // Called only for its flag. The check comes before comments are skipped, so a comment
            // must be valid UTF-8 too.
            from_utf8(lines_[at_], &invalid);
            if (invalid) refuse("not UTF-8 text");
            auto line = trim(lines_[at_]);
            if (line.empty() || line.front() == ';') continue;
            if (line.front() == '[')
                key_line(line);
            else if (line.front() == '"' || line.front() == '@')
                value_line(line);
            else
                refuse("expected [KEY] or a value");
        }
    }

  private:
    void key_line(std::string_view line) {
        // This also refuses a lone "[", so the line has at least two characters when the brackets
        // are cut off below.
        if (line.back() != ']') refuse("missing ] at the end of the key");
        auto inner = line.substr(1, line.size() - 2);
        bool deleting = !inner.empty() && inner.front() == '-';
        if (deleting) inner.remove_prefix(1);
        std::u16string full = from_utf8(inner);
        size_t slash = full.find(u'\\');
        std::u16string_view root_name = std::u16string_view(full).substr(0, slash);
        const RootName* root = find_root(root_name);
        if (!root) refuse("unknown root key \"" + to_utf8(root_name) + "\"");
        std::u16string path = slash == full.npos ? std::u16string() : full.substr(slash + 1);
        std::vector<std::u16string_view> names;
        // A root on its own is a valid key, but a root followed by a backslash and nothing more is
        // not.
        if ((slash != full.npos && path.empty()) || !split_path(path, names))
            refuse("bad key name \"" + std::string(inner) + "\"");
        if (names.size() > kMaxKeyDepth) refuse(too_deep());
        HKEY handle = reinterpret_cast<HKEY>(root->handle);
        if (deleting) {
            // Sinks may count on at least one name in the path of a deletion: TreeSink takes the
            // last one without checking.
            if (path.empty()) refuse("a predefined key cannot be deleted");
            sink_.delete_key(handle, path);
            state_ = State::Deleted;
        } else {
            sink_.key(handle, path);
            state_ = State::InKey;
        }
    }

    void value_line(std::string_view rest) {
        if (state_ == State::None) refuse("a value before any [KEY]");
        if (state_ == State::Deleted) refuse("a value under a deleted key");
        // Stays empty for @, the key's default value. An empty quoted name is refused below, so
        // the default has only one spelling.
        std::u16string name;
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else {
            name = quoted(rest);
            if (name.empty() || !valid_value_name(name)) refuse("bad value name");
        }
        rest = trim(rest);
        if (rest.empty() || rest.front() != '=') refuse("expected = after the value name");
        rest = trim(rest.substr(1));

        if (rest == "-") {
            sink_.delete_value(name);
            return;
        }
        DWORD type = REG_SZ;
        std::vector<BYTE> data;
        if (!rest.empty() && rest.front() == '"') {
            data = string_data(quoted(rest));
            // quoted() has moved REST past the closing quote, so whatever is left besides blanks
            // does not belong there.
            if (!trim(rest).empty()) refuse("unexpected text after the value");
        } else if (rest.starts_with("dword:")) {
            DWORD d = hex_number(trim(rest.substr(6)), "dword");
            type = REG_DWORD;
            // The data is stored with the lowest byte first: dword:00000102 becomes 02 01 00 00.
            data = {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)};
        } else if (rest.starts_with("hex:") || rest.starts_with("hex(")) {
            std::string_view list;
            if (rest.starts_with("hex:")) {
                type = REG_BINARY;
                list = rest.substr(4);
            } else {
                size_t close = rest.find("):");
                if (close == rest.npos) refuse("expected hex(TYPE):");
                // The type is written in hex as well, so hex(10): means type 16. Empty parentheses
                // are refused by hex_number.
                type = hex_number(rest.substr(4, close - 4), "value type");
                list = rest.substr(close + 2);
            }
            size_t extra = 0;
            data = hex_bytes(continued(list, extra));
            at_ += extra; // errors above name the line the value starts on
        } else {
            refuse("unknown value data \"" + std::string(rest) + "\"");
        }
        sink_.value(name, type, data);
    }

    // LIST with the lines it continues onto (each line but the last ends with a backslash);
    // EXTRA tells how many lines those are.
    std::string continued(std::string_view list, size_t& extra) const {
        // Joined into a string of its own, since the parts lie on separate lines. "01,02,\"
        // followed by "  03" becomes "01,02,03". at_ is left alone here; the caller moves it once
        // the bytes have been read.
        std::string joined(trim(list));
        extra = 0;
        while (!joined.empty() && joined.back() == '\\') {
            joined.pop_back();
            if (at_ + extra + 1 >= lines_.size()) refuse("the value continues past the end of the text");
            ++extra;
            joined += trim(lines_[at_ + extra]);
        }
        return joined;
    }

    // None until the first key line, then set by each key line. Values are accepted only in InKey.
    enum class State { None, InKey, Deleted };

    cehost::RegeditSink& sink_;
    std::vector<std::string_view> lines_;
    size_t at_ = 0;
    State state_ = State::None;
};

// Builds a tree from what the reader finds.
class TreeSink : public cehost::RegeditSink {
  public:
    explicit TreeSink(Tree& tree) : tree_(tree) {}

    void key(HKEY root, const std::u16string& path) override {
        std::vector<std::u16string_view> names;
        // The result is not tested because the Reader has already put the same path through
        // split_path. The names are views into PATH and are used only during this call.
        split_path(path, names);
        bool created = false;
        current_ = create_key(*tree_.root(root), names, created);
    }
    void delete_key(HKEY root, const std::u16string& path) override {
        std::vector<std::u16string_view> names;
        split_path(path, names);
        auto last = names.back();
        names.pop_back();
        // If the parent does not exist there is nothing to delete, and that is not an error.
        if (Key* parent = find_key(*tree_.root(root), names)) parent->remove_child(last);
        // The key remembered from before may be the one just removed or lie beneath it, so the
        // pointer must not be kept.
        current_ = nullptr;
    }
    void value(const std::u16string& name, DWORD type, const std::vector<BYTE>& data) override {
        if (current_) current_->set_value(name, type, data);
    }
    void delete_value(const std::u16string& name) override {
        if (current_) current_->remove_value(name);
    }

  private:
    Tree& tree_;
    // Points into the tree and does not own the key; null before the first key and after a
    // deletion, when values are ignored.
    Key* current_ = nullptr;
};

} // namespace

bool read_regedit(const std::string& text, const std::string& source, Tree& tree, std::string& error) {
    TreeSink sink(tree);
    return cehost::parse_regedit(text, source, sink, error);
}

} // namespace ce::kernel::reg

namespace cehost {

bool parse_regedit(const std::string& text, const std::string& source, RegeditSink& sink,
                   std::string& error) {
    // Made outside the try block so that the handler can still ask it for the line it stopped at.
    ce::kernel::reg::Reader reader(text, sink);
    try {
        reader.run();
        return true;
    } catch (const ce::kernel::reg::Refusal& r) {
        error = source + ":" + std::to_string(reader.line_number()) + ": " + r.reason;
        return false;
    }
}

} // namespace cehost
